#pragma once
#include <QPlainTextEdit>

#include "IEditor.h"
#include "SeparatorStandIns.h"
#include "TextFileFormat.h"
#include "TextMirror.h"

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

protected:
    void keyPressEvent(QKeyEvent *e) override;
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
    Where locate(int offset) const;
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
    static int virtualKey(const QKeyEvent *e);

    EditorEvents m_events;
    int m_suppress = 0;
    int m_formatOnly = 0;        // colour and font changes: the text stays
    mutable TextMirror m_mirror;
    int m_commandDepth = 0;
    QTextCursor m_commandCursor;
    TextFileFormat m_format;
    SeparatorStandIns m_standIns;   // stand-ins for separators of the loaded text
    QString m_diskPath;             // the file last read or written
    FileStamp m_diskStamp;          // and how it looked then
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
