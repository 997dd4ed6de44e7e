#pragma once
#include <QPoint>
#include <QString>
#include <QVector>
#include <functional>

#include "engine/file/FileError.h"
#include "engine/text/TextFileFormat.h"
#include "engine/file/FileStamp.h"
#include "engine/text/ColourRuns.h"
#include "engine/text/ColourSpan.h"
#include "engine/text/TextReplacement.h"

// Callbacks the editing area raises. Each may be left empty.
struct EditorEvents {
    // After every change of the content (typing, Text, SelText, LoadFile),
    // run to its end before the write that caused it returns.
    std::function<void()> change;
    std::function<void()> selChange;
    // keyCode uses the classic virtual-key numbering (A = 65, '1' = 49,
    // Enter = 13, Space = 32, F6 = 117); shift: 1 Shift, 2 Ctrl, 4 Alt.
    // Setting keyCode to 0 cancels the key.
    std::function<void(int &keyCode, int shift)> keyDown;
    // The character about to be inserted (Enter = 13, Backspace = 8);
    // setting it to 0 drops the key, another code inserts that character.
    std::function<void(int &keyAscii)> keyPress;
    // button: 1 left, 2 right, 4 middle; pos in widget coordinates.
    std::function<void(int button, int shift, QPoint globalPos)> mouseDown;
};

// The editing area as every command sees it. Offsets are 0-based and count a
// line break as the two characters CR LF, whatever the widget stores.
class IEditor {
public:
    virtual ~IEditor() = default;

    virtual QString text() const = 0;                 // whole content, CR LF breaks
    virtual void setText(const QString &text) = 0;
    virtual int length() const = 0;                   // == text().length(), without building it
    virtual QString textRange(int start, int length) const = 0;  // == text().mid(start, length)
    virtual QChar charAt(int offset) const = 0;       // QChar() outside the text
    // Grows with every change of the text and with nothing else: a document
    // whose revision is the one it had when saved holds the saved text.
    virtual quint64 textRevision() const = 0;
    // Offset of the first case-blind match of `needle` starting at or after
    // `from`, as QStringMatcher(needle, Qt::CaseInsensitive) finds it in
    // text(); -1 for none. The default reads the text in slices through
    // textRange; an editing area may search its own storage faster.
    virtual int findText(const QString &needle, int from) const;

    virtual int selStart() const = 0;
    virtual void setSelStart(int offset) = 0;         // moves the caret, nothing selected
    virtual int selLength() const = 0;
    virtual void setSelLength(int length) = 0;        // selects forward from selStart
    virtual QString selText() const = 0;
    virtual void setSelText(const QString &text) = 0; // replaces the selection, caret after it
    // Replaces many stretches (in order, none overlapping or empty; a
    // stretch breaking that order is left out, an offset inside a line
    // break or a surrogate pair moves past it) as one change of the text
    // and one undo step; each new text takes the colour of the last
    // character it replaces. The caret goes to the first stretch's start.
    virtual void replaceStretches(const QVector<TextReplacement> &stretches) = 0;

    // Colours the selection; with nothing selected, the next inserted
    // character takes the colour. Never an undo step of its own.
    virtual void setSelColor(quint32 colour) = 0;
    void setSelColor(const QString &decimal) { setSelColor(decimal.toUInt()); }
    // Colours many stretches at once, in order (a later span wins where they
    // overlap); the caret and selection are left as they were.
    virtual void colourSpans(const QVector<ColourSpan> &spans) = 0;
    // The colours of the stretch from `from` on replaced by runs that tile
    // it in order, neighbours of different colours (a colourer's final
    // colours, stored as they come).
    virtual void colourRuns(int from, const ColourRuns::Runs &runs);
    // Appends the UTF-8 bytes of the text ('\n' for a line break) from
    // `offset` on until at least `minBytes` are added or the text ends, and
    // returns the offset after them; -1 when the editor holds no such bytes
    // or `offset` falls inside a character. Lets a scanner read the text
    // without converting it.
    virtual int appendUtf8(int offset, int minBytes, QByteArray &out) const;
    // The stored UTF-8 bytes of the text from `offset` on, shared rather
    // than copied, as far as they lie in one unbroken block (as right
    // after a load) and at least `minBytes` of them where they do: `count`
    // bytes from `byte`, `end` the offset after them. Empty when the text
    // at `offset` is not such bytes.
    virtual QByteArray storedRun(int offset, int minBytes, qsizetype &byte, qsizetype &count, int &end) const;
    // The colours from `from` on replaced by a stretch of runs coloured
    // elsewhere (for instance on another thread); false when this editor
    // cannot take one.
    virtual bool colourStretch(int from, const ColourRuns::Stretch &stretch);
    // Gives the colours places in the editor's palette of colours in use
    // (in order) and returns that palette; runs coloured elsewhere with
    // the same palette go in without being decoded. Empty when unknown.
    virtual std::vector<quint32> reserveColours(const std::vector<quint32> &colours);
    // Colour of the character at offset (for tests and diagnostics).
    virtual quint32 colourAt(int offset) const = 0;

    virtual FileError loadFile(const QString &path) = 0;
    virtual FileError saveFile(const QString &path) = 0;
    // The next saves write UTF-8 (used when the file's own encoding cannot
    // hold the text and the user agreed to switch).
    virtual void useUtf8ForSaving() = 0;
    // Forgets the format of the file last loaded: the text is written as a
    // new document is (UTF-8 without byte-order mark, CR LF breaks).
    virtual void useNewDocumentFormat() = 0;
    // Whether the encoding is settled: read from a loaded file (one that is
    // not plain ASCII) or chosen by the user. A new document's is not.
    virtual bool encodingSettled() const = 0;
    // The encoding the next saves write, for a document whose encoding is
    // not settled; the line breaks stay as they are.
    virtual void setSaveEncoding(TextFileFormat::Encoding encoding) = 0;
    // How the file at `path` looked when this editor last read or wrote it
    // (invalid when it has not touched that file).
    virtual FileStamp diskStamp(const QString &path) const
    {
        Q_UNUSED(path);
        return FileStamp();
    }

    virtual void setFont(const QString &name, double pointSize) = 0;
    virtual QString fontName() const = 0;
    virtual double fontSize() const = 0;

    virtual void setFocus() = 0;
    virtual void refresh() = 0;

    // Placement in twips (a widget's own x(), width() and height() count
    // pixels).
    virtual int leftTwips() const = 0;
    virtual void setLeftTwips(int twips) = 0;
    virtual int widthTwips() const = 0;
    virtual void setWidthTwips(int twips) = 0;
    virtual int heightTwips() const = 0;
    virtual void setHeightTwips(int twips) = 0;

    // Zero-based line of the offset; -1 asks for the caret's line.
    virtual int lineFromChar(int index) const = 0;

    // Groups every edit between the two calls into one undo step. Nests.
    virtual void beginCommand() = 0;
    virtual void endCommand() = 0;

    virtual EditorEvents &events() = 0;
};
