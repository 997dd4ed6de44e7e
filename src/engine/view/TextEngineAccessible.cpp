/*
 * Exposes the editing view to assistive tools through Qt's accessible text and editable-text
 * interfaces, reading offsets, lines, the selection and geometry from the view and its document.
 * install() registers a factory, so Qt builds one of these for each TextEngineView widget, and
 * starts watching accessibility activation. Construction also tries the AT-SPI guard again.
 * Offsets are clamped to the text length, and long reads are capped at MaxTextUnits, with the cut
 * moved back so it does not split a CR LF break or a surrogate pair. Changes go through
 * replaceText, which first asks refuseEdit, so nothing changes while a file job runs on a worker.
 */
#include "engine/view/TextEngineAccessible.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>

#include "engine/view/AtSpiTextGuard.h"
#include "engine/view/FileJob.h"
#include "engine/view/TextEngineView.h"

namespace {

// Screen coordinates far outside any screen stay far outside it, with room
// left for the window's position to be added or taken away.
constexpr int kFarAway = 1 << 28;

// Qt asks this for each object it needs an accessible interface for. Only a widget whose class
// name is TextEngineView gets one; null leaves every other object to the other factories and Qt's
// defaults.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TextEngineView") && object && object->isWidgetType())
        return new TextEngineAccessible(static_cast<TextEngineView *>(object));
    return nullptr;
}

} // namespace

TextEngineAccessible::TextEngineAccessible(TextEngineView *view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{
    // The bridge may have come up after accessibility was first turned on.
    if (QAccessible::isActive())
        AtSpiTextGuard::install();
}

void TextEngineAccessible::install()
{
    // The static flag makes repeated calls harmless: the factory and the activation watch go in
    // once per process.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(factory);
        AtSpiTextGuard::watchActivation();
        installed = true;
    }
}

TextEngineView *TextEngineAccessible::view() const
{
    return static_cast<TextEngineView *>(widget());
}

// Clamps to 0..characterCount(). For example, -5 gives 0, and 1000 on a 300-unit text gives 300.
int TextEngineAccessible::bounded(int offset) const
{
    return qBound(0, offset, characterCount());
}

int TextEngineAccessible::cappedEnd(int start, int end) const
{
    // 64 bits: start + MaxTextUnits may pass INT_MAX.
    const qint64 cap = qint64(start) + MaxTextUnits;
    // An end within MaxTextUnits of start is kept as it is. A farther end becomes start +
    // MaxTextUnits.
    if (end <= cap)
        return end;
    // Not between CR and LF nor between the halves of a pair.
    const int cut = int(cap);
    // When snap moves the cut, the cut sits inside a break or a surrogate pair, so the end is
    // taken one unit earlier instead.
    return view()->doc().snap(cut, false) == cut ? cut : cut - 1;
}

// Hands Qt this same object for both text interfaces; every other interface type is left to
// QAccessibleWidget.
void *TextEngineAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

// Editable, multi-line, selectable and focusable are set unconditionally on top of the widget's
// own state bits.
QAccessible::State TextEngineAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = true;
    s.selectableText = true;
    s.focusable = true;
    return s;
}

QString TextEngineAccessible::text(QAccessible::Text t) const
{
    // Value goes through text(int, int), so it is capped at MaxTextUnits like any other read.
    if (t == QAccessible::Value) {
        // Large texts are read piece by piece through the text interface.
        return text(0, characterCount());
    }
    return QAccessibleWidget::text(t);
}

void TextEngineAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // Only index 0 with a non-empty selection has a range; every other case reports the empty
    // range 0..0.
    if (selectionIndex == 0 && view()->selLength() > 0) {
        *startOffset = view()->selStart();
        *endOffset = view()->selStart() + view()->selLength();
    }
}

int TextEngineAccessible::selectionCount() const
{
    return view()->selLength() > 0 ? 1 : 0;
}

// There is one selection at most, so adding one replaces it.
void TextEngineAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TextEngineAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        view()->setSelStart(view()->doc().caret());
}

void TextEngineAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // There is one selection at most.
    if (selectionIndex != 0)
        return;
    // Both ends are clamped before they reach the document; their order is passed on unchanged.
    view()->document()->setSelection(bounded(startOffset), bounded(endOffset));
}

int TextEngineAccessible::cursorPosition() const
{
    return view()->doc().caret();
}

void TextEngineAccessible::setCursorPosition(int position)
{
    // Moving the caret goes through setSelStart, as scrollToSubstring does.
    view()->setSelStart(bounded(position));
}

QString TextEngineAccessible::text(int startOffset, int endOffset) const
{
    const int s = bounded(startOffset);
    // A negative end means the end of the text, and the end is then capped at MaxTextUnits past s.
    // For example, (10, -1) on a 50-unit text reads 10..50, and an end before the start gives an
    // empty string.
    const int e = cappedEnd(s, endOffset < 0 ? characterCount() : bounded(endOffset));
    return e > s ? view()->textRange(s, e - s) : QString();
}

// Gives the line holding the offset, its break included: the end is the next line's start, or the
// text length on the last line.
QString TextEngineAccessible::lineAround(int offset, int *start, int *end) const
{
    const TextDocument &d = view()->doc();
    offset = qBound(0, offset, d.length());
    const int line = d.lineOf(offset);
    *start = d.lineStart(line);
    *end = line + 1 < d.lineCount() ? d.lineStart(line + 1) : d.length();
    // A line longer than MaxTextUnits is narrowed to at most MaxTextUnits units, starting half
    // that before the offset where the line allows. Near the line start, from is raised to the
    // line start; near the line end, it is lowered to the line end minus MaxTextUnits. A start
    // inside a character moves one unit forward.
    if (*end - *start > MaxTextUnits) {
        // The stretch around the offset, starting on a character.
        const int from = qBound(*start, offset - MaxTextUnits / 2, *end - MaxTextUnits);
        *start = d.snap(from, false) == from ? from : from + 1;
        *end = cappedEnd(*start, *end);
    }
    return d.textRange(*start, *end - *start);
}

QString TextEngineAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    const int n = characterCount();
    // On a miss, both ends stay at -1. An offset equal to the length is accepted only for line
    // boundaries, where it reports the last line.
    if (offset < 0 || offset > n)
        return QString();
    if (offset == n && boundaryType != QAccessible::LineBoundary)
        return QString();
    if (boundaryType == QAccessible::NoBoundary) {
        *startOffset = 0;
        *endOffset = cappedEnd(0, n);
        // The whole text from 0, capped like any other read.
        return text(0, *endOffset);
    }
    int ls, le;
    const QString line = lineAround(offset, &ls, &le);
    // A paragraph is reported as a line, since each break ends one.
    if (boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary) {
        *startOffset = ls;
        *endOffset = le;
        return line;
    }
    // Character boundaries are graphemes, so a surrogate pair, or a base character with its
    // combining marks, comes back as one piece.
    QTextBoundaryFinder::BoundaryType type = QTextBoundaryFinder::Grapheme;
    if (boundaryType == QAccessible::WordBoundary)
        type = QTextBoundaryFinder::Word;
    else if (boundaryType == QAccessible::SentenceBoundary)
        type = QTextBoundaryFinder::Sentence;
    // Within the line (bounded around the offset for very long lines).
    const int from = qMax(ls, offset - 4096), to = qMin(le, offset + 4096);
    // Only up to 4096 units on either side of the offset, clipped to the line, are searched, so a
    // word in a huge line stays cheap. A piece longer than that window is cut at its edge.
    const QString piece = view()->textRange(from, to - from);
    QTextBoundaryFinder finder(type, piece);
    finder.setPosition(offset - from);
    // At a boundary the piece starts at the offset. Otherwise it starts at the previous boundary,
    // or at the window start when the finder finds none and returns -1.
    int s = finder.isAtBoundary() ? offset - from : finder.toPreviousBoundary();
    if (s < 0)
        s = 0;
    finder.setPosition(s);
    // The piece ends at the next boundary after s, or at the window end when there is none. For
    // words, this may be the run of spaces between two words.
    int e = finder.toNextBoundary();
    if (e < 0)
        e = int(piece.size());
    *startOffset = from + s;
    *endOffset = from + e;
    return piece.mid(s, e - s);
}

QString TextEngineAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                               int *startOffset, int *endOffset) const
{
    int s, e;
    // The unit just before the current piece's start belongs to the previous piece. A piece that
    // starts at 0, or no piece at all (-1), has nothing before it.
    textAtOffset(offset, boundaryType, &s, &e);
    if (s <= 0) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return textAtOffset(s - 1, boundaryType, startOffset, endOffset);
}

QString TextEngineAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                              int *startOffset, int *endOffset) const
{
    int s, e;
    // The current piece's end is the first offset of the next piece. Nothing follows when that end
    // is the text end or there is no piece.
    textAtOffset(offset, boundaryType, &s, &e);
    if (e < 0 || e >= characterCount()) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return textAtOffset(e, boundaryType, startOffset, endOffset);
}

int TextEngineAccessible::characterCount() const
{
    return view()->length();
}

QRect TextEngineAccessible::characterRect(int offset) const
{
    if (offset < 0 || offset > characterCount())
        return QRect();
    // The width is the distance to the next offset's point when both points are on the same line
    // at different x. Otherwise (a line end, or the last offset) the rectangle is one pixel wide.
    // The result is in global screen coordinates and one line high.
    const QPoint p = view()->pointOf(offset);
    const QPoint next = view()->pointOf(qMin(offset + 1, view()->length()));
    // In a right-to-left run the next character's edge is to the left.
    const bool sameLine = next.y() == p.y() && next.x() != p.x();
    const int left = sameLine ? qMin(p.x(), next.x()) : p.x();
    const int w = sameLine ? qAbs(next.x() - p.x()) : 1;
    const QPoint global = view()->viewport()->mapToGlobal(QPoint(left, p.y()));
    return QRect(global, QSize(w, view()->lineHeight()));
}

QRect TextEngineAccessible::rangeRect(int startOffset, int endOffset) const
{
    const int s = bounded(startOffset);
    // An end of -1 means the end of the text. AtSpiTextGuard answers GetRangeExtents with this
    // rectangle.
    const int e = endOffset == -1 ? characterCount() : bounded(endOffset);
    if (e <= s)
        return QRect();
    const TextDocument &d = view()->doc();
    const int first = d.lineOf(s);
    const int last = d.lineOf(e - 1);
    qint64 left = LLONG_MAX, right = LLONG_MIN;
    // The stretch of `line` in the range, from its first offset's position
    // to its last one's; a line break in the range adds the one pixel that
    // characterRect gives it.
    const auto measure = [&](int line) {
        const int lineEnd = d.lineEnd(line);
        const int a = qMax(s, d.lineStart(line));
        const int b = qMin(e, lineEnd);
        const bool withBreak = e > lineEnd && line + 1 < d.lineCount();
        const qint64 xa = view()->pointOf(a).x();
        const qint64 xb = view()->pointOf(qMax(a, b)).x();
        left = std::min({left, xa, xb});
        // An empty stretch, or one that ends in a line break, gets one extra pixel, so a range
        // that holds only breaks still has a width.
        right = std::max({right, xa, xb + (withBreak || a == b ? 1 : 0)});
    };
    measure(first);
    if (last != first)
        measure(last);
    // Of the middle lines, only the visible ones are measured, so the cost follows the view's
    // height rather than the range's length. Middle lines that are off screen do not widen the
    // rectangle.
    const int top = view()->firstVisibleLine();
    const int from = qMax(first + 1, top);
    const int to = qMin(last - 1, top + view()->visibleLines());
    for (int line = from; line <= to; ++line)
        measure(line);
    const qint64 h = view()->lineHeight();
    // Y stays within a quarter of INT_MAX either way, so adding the viewport's global origin does
    // not overflow int for ranges far above or below the view.
    const auto clampY = [](qint64 y) { return qBound(qint64(-(INT_MAX / 4)), y, qint64(INT_MAX / 4)); };
    const qint64 y0 = clampY(qint64(first - top) * h);
    const qint64 y1 = clampY(qint64(last - top + 1) * h);
    const QPoint origin = view()->viewport()->mapToGlobal(QPoint(0, 0));
    // QRect's bottom-right corner is inclusive, hence the -1 on both coordinates.
    return QRect(QPoint(int(left), int(y0)), QPoint(int(right) - 1, int(y1) - 1)).translated(origin);
}

int TextEngineAccessible::offsetAtPoint(const QPoint &point) const
{
    // Clamping to kFarAway keeps mapFromGlobal from overflowing on extreme points such as INT_MIN,
    // and the point still lands far outside the viewport.
    const QPoint near(qBound(-kFarAway, point.x(), kFarAway), qBound(-kFarAway, point.y(), kFarAway));
    return view()->offsetAt(view()->viewport()->mapFromGlobal(near));
}

void TextEngineAccessible::scrollToSubstring(int startIndex, int)
{
    // Only the start is used: the caret is put there, and the end is ignored.
    view()->setSelStart(bounded(startIndex));
}

QString TextEngineAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // No character has attributes (colours are not reported): one run
    // over the whole text.
    if (offset < 0 || offset > characterCount()) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void TextEngineAccessible::deleteText(int startOffset, int endOffset)
{
    // Both deleteText and insertText go through replaceText, so both are refused while a file job
    // runs.
    replaceText(startOffset, endOffset, QString());
}

void TextEngineAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

bool TextEngineAccessible::refuseEdit()
{
    // Refused while a file is read or written: the keys are, and a change
    // made now would be lost under the loaded text or left out of the
    // saved one.
    if (!FileJob::running())
        return false;
    // A true result makes AtSpiTextGuard answer the bus request with false and makes replaceText
    // drop the change.
    FileJob::tellEditRefused();
    return true;
}

void TextEngineAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    if (refuseEdit())
        return;
    const int s = bounded(startOffset);
    // The change is a selection replace: s..e is selected, then setSelText runs. An end below s is
    // raised to s, which makes the change a pure insert at s.
    const int e = qMax(s, bounded(endOffset));
    view()->setSelStart(s);
    view()->setSelLength(e - s);
    view()->setSelText(text);
}
