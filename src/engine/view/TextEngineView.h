#pragma once
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QHash>
#include <QPoint>
#include <QTextLayout>
#include <memory>

#include "editor/IEditor.h"
#include "engine/text/TextFileFormat.h"
#include "engine/file/TextFileIo.h"
#include "engine/text/TextDocument.h"

class EarlyPage;
class IFileJobObserver;
class QMimeData;
class QPainter;

// The editing area on the text engine: a scroll area that shows a
// TextDocument and speaks the editing-control contract. Only the visible
// lines are laid out, and of a long line only the visible stretch: a line
// longer than WholeLineUnits is cut into segments of SegmentUnits
// characters, each laid out on its own and placed at segment × SegmentUnits
// × the font's average advance, so a line of millions of characters is
// never laid out whole. (Within such a line tab stops count from each
// segment's start and characters wider than the average shift only their
// own segment.) Lines are not wrapped.
// Horizontal positions are 64-bit: a line may be wider than an int of
// pixels, and the horizontal scroll bar then counts in steps of several
// pixels (hScale) so that its int range still reaches the end.
class TextEngineView : public QAbstractScrollArea, public IEditor {
    Q_OBJECT
public:
    static constexpr int SegmentUnits = 256;
    static constexpr int WholeLineUnits = 4096;

    explicit TextEngineView(QWidget *parent = nullptr);
    ~TextEngineView() override;

    QString text() const override { return m_doc.text(); }
    void setText(const QString &text) override;
    int length() const override { return m_doc.length(); }
    QString textRange(int start, int length) const override { return m_doc.textRange(start, length); }
    QChar charAt(int offset) const override { return m_doc.charAt(offset); }
    quint64 textRevision() const override { return m_doc.revision(); }
    int findText(const QString &needle, int from) const override { return m_doc.findText(needle, from); }

    int selStart() const override { return m_doc.selStart(); }
    void setSelStart(int offset) override;
    int selLength() const override { return m_doc.selLength(); }
    void setSelLength(int length) override;
    QString selText() const override { return m_doc.selText(); }
    void setSelText(const QString &text) override;
    void replaceStretches(const QVector<TextReplacement> &stretches) override;

    using IEditor::setSelColor;
    void setSelColor(quint32 colour) override { m_doc.setSelColor(colour); }
    void colourSpans(const QVector<ColourSpan> &spans) override { m_doc.colourSpans(spans); }
    void colourRuns(int from, const ColourRuns::Runs &runs) override { m_doc.colourRuns(from, runs); }
    int appendUtf8(int offset, int minBytes, QByteArray &out) const override
    {
        return int(m_doc.buffer().appendUtf8(offset, minBytes, out));
    }
    QByteArray storedRun(int offset, int minBytes, qsizetype &byte, qsizetype &count, int &end) const override
    {
        qint64 after = -1;
        const QByteArray bytes = m_doc.buffer().loadedRun(offset, minBytes, byte, count, after);
        end = int(after);
        return bytes;
    }
    std::vector<quint32> reserveColours(const std::vector<quint32> &colours) override
    {
        return m_doc.reserveColours(colours);
    }
    bool colourStretch(int from, const ColourRuns::Stretch &stretch) override
    {
        m_doc.colourStretch(from, stretch);
        return true;
    }
    quint32 colourAt(int offset) const override { return m_doc.colourAt(offset); }

    FileError loadFile(const QString &path) override;
    FileError saveFile(const QString &path) override;
    void useUtf8ForSaving() override;
    void useNewDocumentFormat() override;
    bool encodingSettled() const override { return m_encodingSettled; }
    void setSaveEncoding(TextFileFormat::Encoding encoding) override;
    const TextFileFormat &fileFormat() const { return m_format; }
    FileStamp diskStamp(const QString &path) const override;
    // The file the text was last read from or written to (empty: none).
    const QString &diskPath() const { return m_diskPath; }
    // Shows a text rebuilt elsewhere (recovered work) as this document:
    // `built`'s text and break styles, written back in `format` to
    // `diskPath`, whose file looked like `stamp` when the work began
    // (invalid: no file to check). Nothing to undo.
    void adoptText(const TextDocument &built, const TextFileFormat &format, bool encodingSettled,
                   const QString &diskPath, const FileStamp &stamp);
    // While a large file's load runs on a worker, its first page is shown
    // in place of the document as soon as its bytes settle it (see
    // EarlyPage); the document, caret and undo stay the ones before the
    // load, and input stays refused, until the load ends.
    bool showingEarlyPage() const { return m_earlyPage != nullptr; }
    // Told about loads and saves long enough to run beside the window
    // (see FileJob); none by default.
    void setFileJobObserver(IFileJobObserver *observer) { m_fileJobs = observer; }
    // Writes, through `writer`, the bytes that saving would write followed
    // by `trailer` ('\n' breaks) in the same encoding and line-break style.
    // When the encoding cannot hold a character, the copy is UTF-8;
    // `written` (if given) receives the encoding that was used.
    using CopyWriter = std::function<FileError(const TextFileIo::PieceSource &)>;
    FileError saveCopy(const QString &trailer, const CopyWriter &writer,
                       TextFileFormat::Encoding *written = nullptr);

    void setFont(const QString &name, double pointSize) override;
    QString fontName() const override { return m_fontName; }
    double fontSize() const override { return m_fontSize; }

    void setFocus() override;
    void refresh() override;

    int leftTwips() const override;
    void setLeftTwips(int twips) override;
    int widthTwips() const override;
    void setWidthTwips(int twips) override;
    int heightTwips() const override;
    void setHeightTwips(int twips) override;

    int lineFromChar(int index) const override { return m_doc.lineFromChar(index); }

    void beginCommand() override { m_doc.beginCommand(); }
    void endCommand() override { m_doc.endCommand(); }

    EditorEvents &events() override { return m_events; }

    // ---- beyond the contract
    void undo();
    void redo();
    // Replaces the text with nothing to undo, as a fresh load does.
    void setPlainText(const QString &text);
    TextDocument *document() { return &m_doc; }
    const TextDocument &doc() const { return m_doc; }
    bool overwriteMode() const { return m_overwrite; }
    void setOverwriteMode(bool on);
    // True while a typed character (a key or an input method's commit) is
    // handled: the key-press hook, openers it completes and the insertion.
    bool typing() const { return m_typing; }

signals:
    // The Insert key (or setOverwriteMode) switched overwrite mode.
    void overwriteModeChanged(bool overwrite);
    // The text changed at `at`: `removed` units out, `added` in (removed
    // below 0: the whole text was replaced, as by a load).
    void textEdited(int at, int removed, int added);
    // Colours changed in [from, to), the text staying the same.
    void coloursChanged(int from, int to);
    // Another stretch of the text is on screen (scrolled or resized).
    void viewMoved();
    // A load running on a worker shows its first page (showingEarlyPage()).
    void earlyPageShown();

public:
    // Line breaks in any style as '\n' (the form setSelText stores).
    static QString toWidgetBreaks(const QString &text);

    // Geometry of the text, in viewport coordinates.
    QRect caretRect() const;
    int offsetAt(QPoint viewportPos) const;
    QPoint pointOf(int offset) const;   // top-left of the character cell
    int firstVisibleLine() const;
    int visibleLines() const;
    int lineHeight() const { return m_lineHeight; }
    // Pixels from the left edge of the text to the left edge of the view,
    // and the pixels one step of the horizontal scroll bar stands for.
    qint64 hOffset() const;
    int hScale() const { return m_hScale; }
    // Whether the caret blinks now (it does only while the view has focus).
    bool caretBlinking() const { return m_blink.isActive(); }
    // The offsets [first, end) of the text on screen: from the first visible
    // line to the end of the last, narrowed on a long line to its segments
    // in view.
    std::pair<int, int> visibleOffsets() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void timerEvent(QTimerEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dragLeaveEvent(QDragLeaveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent *e) override;

private:
    struct Segment {
        int start = 0;     // offset of its first character
        int column = 0;    // the same, counted from the line's start
        int length = 0;    // units
        qint64 x = 0;      // left edge in content coordinates
        std::shared_ptr<QTextLayout> layout;
    };
    // How a line (or a segment of one) is laid out.
    static QTextOption lineOption();
    // Shows `head`, the first bytes of the file that load number `load`
    // reads, when that load still runs and they settle a page.
    void showEarlyPage(quint64 load, const QByteArray &head, bool wholeFile);
    void paintEarlyPage(QPainter &p, const QRect &dirty);
    // Where a line starts and where its text ends (remembered until the
    // next edit: painting asks for the same lines many times).
    std::pair<int, int> lineSpan(int line) const;
    // Layout of segment `index` of `line` (cached until the next edit).
    Segment segment(int line, int index) const;
    int segmentCount(int line) const;
    int segmentOf(int line, qint64 x) const;   // by content x
    qint64 xOf(int offset) const;              // content x of an offset
    int offsetAtLineX(int line, qint64 x) const;
    void setHOffset(qint64 x);
    void noteLineWidth(int line);
    int surroundingStart() const;   // where the input method's surrounding text starts
    void autoScrollStep();
    void startDrag();

    void notifyChange();
    void onEdited(int at, int removed, int added);
    void onSelectionChanged();
    void updateScrollBars();
    void widen(qint64 needed);   // the horizontal range reaches at least `needed`
    void ensureCaretVisible();
    void restartBlink();
    void moveCaret(int offset, bool extend);
    void typeText(const QString &text);
    void deleteBackward();
    // Removes the selection, or with none [from, to) around the caret, as
    // Delete and Backspace do.
    void removeAroundCaret(int from, int to);
    void deleteForward();
    int previousPosition(int offset) const;   // by grapheme cluster
    int previousCodePoint(int offset) const;
    int nextPosition(int offset) const;
    int wordStart(int offset) const;
    int wordEnd(int offset) const;
    void selectWordAt(int offset);
    void selectLineAt(int offset);
    void copySelection(bool toSelectionClipboard);
    void pasteFrom(const QMimeData *data);
    int twipsX(int px) const;
    int pxX(int twips) const;
    int twipsY(int px) const;
    int pxY(int twips) const;

    TextDocument m_doc;
    EditorEvents m_events;
    TextFileFormat m_format;
    bool m_encodingSettled = false;   // read from a file or chosen by the user
    QString m_diskPath;               // the file last read or written
    FileStamp m_diskStamp;            // and how it looked then
    IFileJobObserver *m_fileJobs = nullptr;
    std::unique_ptr<EarlyPage> m_earlyPage;
    quint64 m_loads = 0;         // loads begun
    quint64 m_runningLoad = 0;   // the number of the load running now (0: none)
    QString m_fontName;
    double m_fontSize = 0;
    int m_lineHeight = 16;
    int m_ascent = 12;
    double m_advance = 8;     // average character advance
    qint64 m_widest = 0;      // widest line seen, for the horizontal range
    int m_hScale = 1;         // pixels per step of the horizontal scroll bar
    bool m_overwrite = false;
    bool m_typing = false;
    bool m_caretOn = true;
    QBasicTimer m_blink;
    qint64 m_desiredX = -1;   // kept through Up and Down
    QString m_preedit;
    int m_preeditCursor = 0;

    // Mouse state
    bool m_selecting = false;
    bool m_dragPending = false;
    QPoint m_pressPos;
    qint64 m_lastDoubleClick = 0;
    QPoint m_doubleClickPos;
    QPoint m_lastMousePos;
    QBasicTimer m_autoScroll;  // scrolls while selecting outside the view or dragging at its edge
    int m_dropAt = -1;         // where dragged text would land
    QPoint m_wheelRest;        // parts of a wheel notch not yet scrolled

    mutable QHash<quint64, Segment> m_layouts;   // (line << 32 | segment) -> layout
    int m_cachedLineCount = 1;
    mutable QHash<int, std::pair<int, int>> m_lineSpans;
    int m_suppressChange = 0;
    // Lines the selection (or caret) covered when last shown, so that a
    // move repaints only the lines it leaves and the ones it reaches.
    int m_shownSelFirst = 0;
    int m_shownSelLast = 0;
    void updateLines(int first, int last);
};
