// Layout and geometry of the text engine's editing area: segments of long
// lines, positions of offsets, scroll bars.
#include "engine/view/TextEngineView.h"

#include <QScrollBar>
#include <QTextOption>

#include <climits>
#include <cmath>

namespace {

QColor toQColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace

// ---- layout ---------------------------------------------------------------------

std::pair<int, int> TextEngineView::lineSpan(int line) const
{
    const auto hit = m_lineSpans.constFind(line);
    if (hit != m_lineSpans.constEnd())
        return *hit;
    if (m_lineSpans.size() > 20000)
        m_lineSpans.clear();
    const int start = m_doc.lineStart(line);
    const int end = line + 1 < m_doc.lineCount() ? m_doc.lineStart(line + 1) - 2 : m_doc.length();
    m_lineSpans.insert(line, {start, end});
    return {start, end};
}

int TextEngineView::segmentCount(int line) const
{
    const auto [start, end] = lineSpan(line);
    const int len = end - start;
    // An ordinary line is laid out whole, so that tab stops, wide and
    // fallback characters and right-to-left runs are placed exactly; only
    // a longer one is cut into segments at a fixed pitch.
    if (len <= WholeLineUnits)
        return 1;
    return (len + SegmentUnits - 1) / SegmentUnits;
}

QTextOption TextEngineView::lineOption()
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // Tab stops every 80 pixels, as the earlier editing area (a plain
    // QPlainTextEdit) had them. Lines run left to right whatever their
    // first letter; runs of right-to-left script are ordered within them.
    option.setTabStopDistance(80);
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    return option;
}

TextEngineView::Segment TextEngineView::segment(int line, int index) const
{
    const quint64 key = (quint64(quint32(line)) << 32) | quint32(index);
    const auto [lineStart, lineEnd] = lineSpan(line);
    const auto hit = m_layouts.constFind(key);
    if (hit != m_layouts.constEnd()) {
        // A layout outlives edits on other lines, which move where its line
        // starts: the cache keeps the column, the offset comes from the line.
        Segment s = *hit;
        s.start = lineStart + s.column;
        return s;
    }
    Segment s;
    const bool whole = segmentCount(line) == 1;
    s.start = index == 0 ? lineStart : m_doc.snap(qMin(lineEnd, lineStart + index * SegmentUnits), false);
    s.column = s.start - lineStart;
    const int end = whole ? lineEnd : m_doc.snap(qMin(lineEnd, lineStart + (index + 1) * SegmentUnits), false);
    s.length = qMax(0, end - s.start);
    s.x = index == 0 ? 0 : qRound64(double(index) * SegmentUnits * m_advance);
    s.layout = std::make_shared<QTextLayout>(m_doc.textRange(s.start, s.length), font());
    s.layout->setTextOption(lineOption());
    // Kept shaped: the layout is drawn on every repaint while it is cached.
    s.layout->setCacheEnabled(true);
    QList<QTextLayout::FormatRange> formats;
    m_doc.colours().forEachFrom(s.start, [&](qint64 at, qint64 len, quint32 colour) {
        if (at >= s.start + s.length)
            return false;
        if (colour != 0) {
            QTextLayout::FormatRange r;
            r.start = int(qMax<qint64>(at, s.start) - s.start);
            r.length = int(qMin<qint64>(at + len, s.start + s.length) - s.start) - r.start;
            r.format.setForeground(toQColor(colour));
            formats << r;
        }
        return true;
    });
    s.layout->setFormats(formats);
    s.layout->beginLayout();
    QTextLine tl = s.layout->createLine();
    if (tl.isValid())
        tl.setLineWidth(1e9);
    s.layout->endLayout();
    if (m_layouts.size() > 1500)
        m_layouts.clear();   // bounded: paging through a file must not grow memory
    m_layouts.insert(key, s);
    auto *self = const_cast<TextEngineView *>(this);
    const qint64 right = s.x + qCeil(s.layout->maximumWidth());
    if (right > self->m_widest)
        self->widen(right);
    return s;
}

int TextEngineView::segmentOf(int line, qint64 x) const
{
    const int n = segmentCount(line);
    if (n == 1 || x <= 0)
        return 0;
    return int(qMin<double>(n - 1, std::floor(double(x) / (SegmentUnits * m_advance))));
}

qint64 TextEngineView::xOf(int offset) const
{
    const int line = m_doc.lineOf(offset);
    const int col = offset - lineSpan(line).first;
    const int index = qMin(segmentCount(line) - 1, col / SegmentUnits);
    Segment s = segment(line, index);
    if (offset < s.start && index > 0)
        s = segment(line, index - 1);
    const QTextLine tl = s.layout->lineAt(0);
    return s.x + qRound(tl.cursorToX(qBound(0, offset - s.start, s.length)));
}

int TextEngineView::offsetAtLineX(int line, qint64 x) const
{
    const Segment s = segment(line, segmentOf(line, x));
    const QTextLine tl = s.layout->lineAt(0);
    const qreal inX = qBound<qreal>(-1, qreal(x - s.x), 1e9);
    const int inSeg = tl.xToCursor(inX, QTextLine::CursorBetweenCharacters);
    return m_doc.snap(s.start + qBound(0, inSeg, s.length), false);
}

int TextEngineView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

std::pair<int, int> TextEngineView::visibleOffsets() const
{
    const int first = firstVisibleLine();
    const int last = qMin(m_doc.lineCount() - 1, first + visibleLines());
    const qint64 hValue = hOffset();
    const qint64 cell = qMax(1, qCeil(m_advance));
    const qint64 units = (hValue + viewport()->width()) / cell + 1;
    const qint64 lead = qMax<qint64>(0, hValue / cell - SegmentUnits);
    const int from = int(qMin<qint64>(m_doc.lineStart(first) + lead, m_doc.lineEnd(first)));
    const int to = int(qMin<qint64>(m_doc.lineEnd(last), m_doc.lineStart(last) + units + 2 * SegmentUnits));
    return {from, qMax(from, to)};
}

int TextEngineView::visibleLines() const
{
    return qMax(1, viewport()->height() / m_lineHeight);
}

int TextEngineView::offsetAt(QPoint p) const
{
    // Rounded down, so that a point above the view is on the line above;
    // in 64 bits, so that any point of the int range has a row.
    const qint64 y = p.y();
    const qint64 row = y >= 0 ? y / m_lineHeight : -((m_lineHeight - 1 - y) / m_lineHeight);
    const int line = int(qBound(qint64(0), qint64(firstVisibleLine()) + row, qint64(m_doc.lineCount() - 1)));
    return offsetAtLineX(line, qint64(p.x()) + hOffset() - 4);
}

QPoint TextEngineView::pointOf(int offset) const
{
    const int line = m_doc.lineOf(offset);
    // Far outside the view a point only needs to be outside it.
    const qint64 x = qBound(qint64(-(INT_MAX / 4)), xOf(offset) - hOffset() + 4, qint64(INT_MAX / 4));
    // Millions of lines of a tall font reach past an int of pixels.
    const qint64 y = qBound(qint64(-(INT_MAX / 4)), qint64(line - firstVisibleLine()) * m_lineHeight,
                            qint64(INT_MAX / 4));
    return QPoint(int(x), int(y));
}

qint64 TextEngineView::hOffset() const
{
    return qint64(horizontalScrollBar()->value()) * m_hScale;
}

void TextEngineView::setHOffset(qint64 x)
{
    QScrollBar *h = horizontalScrollBar();
    h->setValue(int(qBound(qint64(0), (x + m_hScale - 1) / m_hScale, qint64(h->maximum()))));
}

void TextEngineView::noteLineWidth(int line)
{
    // A line's width estimated from its length, so that the scroll bar
    // reaches the end of a long line before its far segments are laid out.
    const auto [start, end] = lineSpan(line);
    const qint64 w = qint64(std::ceil(double(end - start) * m_advance)) + 8;
    if (w > m_widest)
        widen(w);
}

QRect TextEngineView::caretRect() const
{
    const QPoint p = pointOf(m_doc.caret());
    return QRect(p.x(), p.y(), m_overwrite ? qCeil(m_advance) : 1, m_lineHeight);
}

void TextEngineView::widen(qint64 needed)
{
    // Grown a stretch beyond what is needed, so that typing at the end of
    // the widest line does not change the scroll bar (and repaint it) on
    // every key.
    m_widest = needed + qCeil(m_advance) * 32;
    updateScrollBars();
}

void TextEngineView::updateScrollBars()
{
    QScrollBar *v = verticalScrollBar();
    const int page = visibleLines();
    v->setRange(0, qMax(0, m_doc.lineCount() - 1));
    v->setPageStep(page);
    v->setSingleStep(1);
    QScrollBar *h = horizontalScrollBar();
    const qint64 keep = hOffset();
    const qint64 range = qMax<qint64>(0, m_widest + 8 - viewport()->width());
    // The scroll bar's range is an int: past that, one step stands for
    // several pixels.
    constexpr qint64 kMaxRange = INT_MAX / 2;
    const int scale = int(qMax<qint64>(1, (range + kMaxRange - 1) / kMaxRange));
    const bool rescaled = scale != m_hScale;
    m_hScale = scale;
    h->setRange(0, int(range / scale));
    h->setPageStep(qMax(1, viewport()->width() / scale));
    h->setSingleStep(qMax(1, qCeil(m_advance) * 2 / scale));
    if (rescaled)
        setHOffset(keep);
}

void TextEngineView::ensureCaretVisible()
{
    const int line = m_doc.lineOf(m_doc.caret());
    QScrollBar *v = verticalScrollBar();
    if (line < v->value())
        v->setValue(line);
    else if (line >= v->value() + visibleLines())
        v->setValue(line - visibleLines() + 1);
    const qint64 x = xOf(m_doc.caret());
    const int margin = qCeil(m_advance) * 4;
    noteLineWidth(line);
    if (x + margin > m_widest)
        widen(x + margin);
    const qint64 h = hOffset();
    const int width = viewport()->width();
    if (x < h - width || x > h + 2 * width)
        setHOffset(x - width / 2);   // a jump far along: the caret in the middle
    else if (x < h)
        setHOffset(qMax<qint64>(0, x - margin));
    else if (x > h + width - 8 - m_hScale)
        setHOffset(x - width + margin);
}

void TextEngineView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
    emit viewMoved();
}

void TextEngineView::scrollContentsBy(int, int)
{
    viewport()->update();
    updateMicroFocus(Qt::ImCursorRectangle);
    emit viewMoved();
}
