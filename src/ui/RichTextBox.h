#pragma once
#include <QMap>
#include <QPlainTextEdit>

#include "IEditor.h"
#include "SeparatorStandIns.h"
#include "TextFileFormat.h"
#include "TextFileCodec.h"
#include "TextFileIo.h"
#include "TextMirror.h"

#include <functional>

class QTextBlock;

// The editing area: a QPlainTextEdit that speaks the editing-control
// contract. The widget stores one separator per line break; every offset
// handed in or out counts a line break as the two characters CR LF.
class RichTextBox : public QPlainTextEdit, public IEditor {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);

    QString text() const override;
    void setText(const QString &text) override;
    int length() const override;
    QString textRange(int start, int length) const override;
    QChar charAt(int offset) const override;

    int selStart() const override;
    void setSelStart(int offset) override;
    int selLength() const override;
    void setSelLength(int length) override;
    QString selText() const override;
    void setSelText(const QString &text) override;

    using IEditor::setSelColor;
    void setSelColor(quint32 colour) override;
    void colourSpans(const QVector<ColourSpan> &spans) override;
    quint32 colourAt(int offset) const override;

    FileError loadFile(const QString &path) override;
    FileError saveFile(const QString &path) override;
    void useUtf8ForSaving() override;
    void useNewDocumentFormat() override;
    bool encodingSettled() const override { return m_encodingSettled; }
    void setSaveEncoding(TextFileFormat::Encoding encoding) override;
    // Writes, through `writer`, the bytes that saving would write followed
    // by `trailer` ('\n' breaks) in the same encoding and line-break style.
    // When the encoding cannot hold a character, the copy is UTF-8.
    using CopyWriter = std::function<FileError(const TextFileIo::PieceSource &)>;
    // `written` (if given) receives the encoding that was used.
    FileError saveCopy(const QString &trailer, const CopyWriter &writer,
                       TextFileFormat::Encoding *written = nullptr);
    FileStamp diskStamp(const QString &path) const override;
    // Bounds of what loadFile takes in: beyond them a file is refused as
    // too big (out of memory). The widget needs about five to ten bytes per
    // character and some 450 bytes per line, so at the bounds a document
    // takes up to about 1.3 GB (characters) or 0.9 GB (lines). A limit on
    // the address space (ulimit -v) refuses earlier.
    static constexpr qsizetype MaxLoadChars = qsizetype(128) * 1024 * 1024;
    static constexpr qsizetype MaxLoadLines = 2000000;
    const TextFileFormat &fileFormat() const { return m_format; }

    void setFont(const QString &name, double pointSize) override;
    QString fontName() const override { return m_fontName; }
    double fontSize() const override { return m_fontSize; }

    void setFocus() override;
    void refresh() override;

    int left() const override;
    void setLeft(int twips) override;
    int width() const override;
    void setWidth(int twips) override;
    int height() const override;
    void setHeight(int twips) override;

    int lineFromChar(int index) const override;

    void beginCommand() override;
    void endCommand() override;

    EditorEvents &events() override { return m_events; }

    // Converts line-break sequences (CR LF, CR, LF) to the widget's form.
    static QString toWidgetBreaks(const QString &text);

    // Whether the mirror currently follows the widget (a diagnostic).
    bool textMirrored() const { return m_mirror.valid(); }

    // Undo and redo with the caret placed as the user left it: undoing a
    // command restores the selection it started from, redoing it the caret
    // it ended with. They hide the widget's own slots of the same name,
    // which the keyboard reaches through these.
    void undo();
    void redo();

    // Insert and overwrite typing; the Insert key toggles it.
    void setOverwriteMode(bool overwrite);

signals:
    void overwriteModeChanged(bool overwrite);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    // Counts a scope of the editor's own writes: the widget's change signal
    // is not passed on there, the editor raises one notification itself.
    struct Suppress {
        explicit Suppress(int &n) : n(n) { ++n; }
        ~Suppress() { --n; }
        int &n;
    };
    struct Where {
        int block = 0;      // block number
        int blockPos = 0;   // document position of the block's first character
        int blockLen = 0;   // characters of the block without its separator
        int inBlock = 0;    // 0..blockLen (blockLen = CR, blockLen + 1 = LF)
    };
    // Caret and anchor, in widget positions.
    struct CaretSpot {
        int anchor = 0;
        int position = 0;
    };
    // Where the caret stood around one undo step that the editor's own
    // writes made.
    struct StepCaret {
        CaretSpot before;
        CaretSpot after;
    };
    Where locate(int offset) const;
    // Opens the edit block of one write: inside a command, the first write
    // opens the command's undo step and later ones join it. No edit block
    // stays open between calls, so the layout is current whenever the
    // widget looks at it (scrolling to the caret lays out blocks).
    void openEdit(QTextCursor &c);
    // A widget position moved off the low half of a surrogate pair: back
    // to the pair's start, or on past its end.
    int snapped(int docPos, bool forward) const;
    // Puts the widget's cursor on character boundaries.
    void snapCursor();
    void placeCaret(const CaretSpot &spot);
    CaretSpot caretSpot() const;
    void forgetStepCaret();
    void rememberStepCaret();
    // A typed character at the start of a line takes the colour of the
    // line break before it, unless a colour was set for it there.
    void inheritColourAtLineStart();
    // Feeds one committed character through the key hooks as a typed key.
    void typeCommitted(const QString &ch);
    static bool typableAsKey(QChar c);
    int toDocPos(int offset) const;
    int toOffset(int docPos) const;
    void notifyChange();
    void onDocumentChanged();
    void onContentsChange(int pos, int removed, int added);
    const TextMirror &mirror() const;
    int twipsX(int px) const;
    int pxX(int twips) const;
    int twipsY(int px) const;
    int pxY(int twips) const;

    EditorEvents m_events;
    int m_suppress = 0;
    int m_formatOnly = 0;        // colour and font changes: the text stays
    mutable TextMirror m_mirror;
    int m_commandDepth = 0;
    int m_commandUndoBase = 0;       // undo steps available when the command began
    CaretSpot m_commandBefore;
    // By the document's undo position at the end of the step (it counts
    // undo records, several to a step).
    QMap<int, StepCaret> m_stepCarets;
    int m_undoPosition = 0;          // the document's undo position after the last edit
    int m_replaying = 0;             // inside undo or redo
    bool m_preedit = false;          // the input method shows composing text
    int m_typingColourPos = -1;      // where a colour was set for the next character
    int m_typingColourRevision = -1;
    TextFileFormat m_format;
    bool m_encodingSettled = false;   // read from a file or chosen by the user
    SeparatorStandIns m_standIns;   // stand-ins for separators of the loaded text
    QString m_diskPath;             // the file last read or written
    FileStamp m_diskStamp;          // and how it looked then
    // The text encoded a piece at a time as saving writes it, optionally
    // followed by added lines (RichTextBoxSavePieces.cpp).
    class SavePieces {
    public:
        SavePieces(RichTextBox &box, const TextFileFormat &format, const QString &trailer = {});
        TextFileIo::Piece operator()(QByteArray &piece);
        bool unencodable = false;   // a character the encoding cannot hold
        bool misread = false;       // the bytes would read back as another text

    private:
        RichTextBox &m_box;
        const TextMirror &m_text;
        TextFileFormat m_format;
        QString m_trailer;
        QByteArray m_styles;
        qsizetype m_bom = 0;
        bool m_windows1252 = false;
        TextFileCodec::Windows1252ReadBack m_readBack;
        int m_next = 0;              // next chunk of the text
        int m_pieces = 0;            // pieces handed out
        qsizetype m_chunkStart = 0;  // document position of chunk m_next
        qsizetype m_breakIndex = 0;
        bool m_crBreakBefore = false;
        QString m_carry;
        QString m_joined;
        QString m_restored;
    };
    // Loading and saving (RichTextBoxFiles.cpp).
    void replaceWithLoaded(DecodedText &decoded);
    void markLoadedBreaksAndStandIns(const TextFileFormat &format);
    QByteArray breakStylesForSaving() const;
    int standInOriginalAt(int docPos) const;
    // Text written through the editing-control interface comes from what
    // it reads (stand-ins included): its stand-ins mean the originals.
    void markStandIns(int from, int to);
    QString m_fontName;
    double m_fontSize = 0;
};
