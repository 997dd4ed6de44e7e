#pragma once
#include <QAccessibleWidget>

class TextEngineView;

// What screen readers see of the text engine's editing area: an editable
// text whose characters, caret and selection are read through
// QAccessibleTextInterface (offsets as IEditor counts them, a line break
// being CR LF) and changed through QAccessibleEditableTextInterface.
//
// Whatever a caller passes, an offset is clamped to [0, characterCount()]
// and a point to a range whose arithmetic cannot overflow; an end before
// its start is an empty range (an end below 0 asks text() for the rest of
// the text, as AT-SPI's -1 does). One call returns at most MaxTextUnits
// UTF-16 units (the value property, text() and a line or the whole text
// asked by boundary): a larger text is read piece by piece, each call
// telling where its piece ended, so that a reply never grows with the
// document. While a file is read or written (FileJob::running()) the text
// refuses every change, as it refuses keys then, and the job's observer
// is told (to say so where the user sees it).
//
// Qt's AT-SPI bridge asks for a range's rectangle one offset at a time and
// answers every edit with success; AtSpiTextGuard answers those requests
// for this text instead, through rangeRect() and refuseEdit().
class TextEngineAccessible : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    static constexpr int MaxTextUnits = 1 << 20;

    explicit TextEngineAccessible(TextEngineView *view);

    // Registers the factory once per process.
    static void install();

    void *interface_cast(QAccessible::InterfaceType t) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    // The rectangle (screen coordinates) around the characters [start, end)
    // (end -1: to the end of the text), made from lines: its height is that
    // of the lines the range covers; its width takes the range's first and
    // last lines and those of its lines that are on screen (lines scrolled
    // out of view are not laid out for it). Within a line the range spans
    // from its first to its last offset's position. Offsets are clamped to
    // the text; an empty range gives a null rectangle.
    QRect rangeRect(int startOffset, int endOffset) const;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;
    // True when the text refuses a change now (a file is read or written);
    // the running job's observer is then told that a change was refused.
    bool refuseEdit();

private:
    TextEngineView *view() const;
    int bounded(int offset) const;
    // [start, end) cut to MaxTextUnits from `start`, ending on a character.
    int cappedEnd(int start, int end) const;
    // Line-bounded look-ups: a whole document is never copied for them (a
    // line longer than MaxTextUnits gives the stretch of it around the
    // offset).
    QString lineAround(int offset, int *start, int *end) const;
};
