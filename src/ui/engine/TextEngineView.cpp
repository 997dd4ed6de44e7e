/*
 * A scrolling text widget that draws and edits the document held in m_doc, and turns the
 * document's edit, selection and recolour callbacks into cache invalidation, repaints,
 * accessibility events and the change and selChange hooks. Each line is cut into segments of
 * SegmentUnits units, each laid out by its own QTextLayout and cached under a key of line and
 * segment index; line start and end offsets are cached separately. Segment x positions come from
 * unit counts times the advance of 'x', so a pixel position maps straight to a segment. The
 * horizontal scroll range grows as wider segments get laid out, and geometry is read and set in
 * twips through logical DPI.
 */
#include "TextEngineView.h"

#include <QKeyEvent>

#include "../EditingPalette.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextOption>

#include <cerrno>
#include <new>

#include "../FileErrors.h"
#include "EngineTextFile.h"
#include "TextEngineAccessible.h"
#include "Utf8Text.h"

namespace {

QColor toQColor(quint32 bgr)
{
    // Red is taken from the low byte, green from the next and blue from bits 16 to 23: 0x00FF8000
    // gives red 0, green 0x80, blue 0xFF.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace

TextEngineView::TextEngineView(QWidget *parent) : QAbstractScrollArea(parent)
{
    TextEngineAccessible::install();
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("Text"));
    EditingPalette::apply(*this);
    m_doc.edited = [this](int at, int removed, int added) { onEdited(at, removed, added); };
    m_doc.selectionChanged = [this] { onSelectionChanged(); };
    // Colour runs are built into each layout's formats, so the cached layouts of every line the
    // recoloured range touches are dropped; the line is the high 32 bits of the key.
    m_doc.recoloured = [this](int from, int to) {
        const int first = m_doc.lineOf(from), last = m_doc.lineOf(to);
        for (auto it = m_layouts.begin(); it != m_layouts.end();) {
            const int l = int(it.key() >> 32);
            if (l >= first && l <= last)
                it = m_layouts.erase(it);
            else
                ++it;
        }
        // Colours changed off screen (as by colouring in the background)
        // need no repaint.
        if (last >= firstVisibleLine() && first <= firstVisibleLine() + visibleLines())
            viewport()->update();
    };
    // This computes m_lineHeight and m_advance, which the scroll ranges and hit testing divide by,
    // so it comes before updateScrollBars.
    setFont(QStringLiteral("Courier New"), 11);
    updateScrollBars();
}

TextEngineView::~TextEngineView() = default;

// ---- notifications ------------------------------------------------------------

void TextEngineView::notifyChange()
{
    // The hook is silenced while m_suppressChange is above zero.
    if (m_suppressChange == 0 && m_events.change)
        m_events.change();
}

// A negative removed count is treated as a whole-document reset: every layout is dropped, m_widest
// restarts and no accessibility events are sent.
void TextEngineView::onEdited(int at, int removed, int added)
{
    // Every edit can shift the offsets of later lines, so the whole span cache goes.
    m_lineSpans.clear();
    // Layouts of lines before the edit stay; an edit within one line that
    // leaves the number of lines alone keeps every other line's layout.
    const int lines = m_doc.lineCount();
    // When the line count changes, every line from the edit on gets a new index, so all layouts
    // keyed from that line on are stale.
    if (removed < 0 || lines != m_cachedLineCount) {
        const int first = removed < 0 ? 0 : m_doc.lineOf(at);
        for (auto it = m_layouts.begin(); it != m_layouts.end();) {
            if (int(it.key() >> 32) >= first)
                it = m_layouts.erase(it);
            else
                ++it;
        }
    } else {
        const int first = m_doc.lineOf(at);
        const int last = added > 0 ? m_doc.lineOf(at + added) : first;
        // The cache holds only what was shown lately: walking it is cheap.
        for (auto it = m_layouts.begin(); it != m_layouts.end();) {
            const int l = int(it.key() >> 32);
            if (l >= first && l <= last)
                it = m_layouts.erase(it);
            else
                ++it;
        }
    }
    // Kept for the next edit to tell whether the number of lines changed.
    m_cachedLineCount = lines;
    // Otherwise m_widest only grows, so the horizontal range never shrinks after an ordinary edit.
    if (removed < 0)
        m_widest = 0;
    if (QAccessible::isActive() && removed >= 0 && (removed > 0 || added > 0)) {
        // Screen readers hear what changed, not the whole text again.
        if (removed > 0) {
            // The removed text is already gone from the document, so the event carries spaces of
            // the same length.
            QAccessibleTextRemoveEvent ev(this, at, QString(removed, QLatin1Char(' ')));
            QAccessible::updateAccessibility(&ev);
        }
        if (added > 0) {
            // The inserted text sent is capped at 4096 units.
            QAccessibleTextInsertEvent ev(this, at, m_doc.textRange(at, qMin(added, 4096)));
            QAccessible::updateAccessibility(&ev);
        }
    }
    updateScrollBars();
    viewport()->update();
    emit textEdited(at, removed, added);
}

void TextEngineView::onSelectionChanged()
{
    // The caret shows at once after a move and the blink timer starts afresh, so it never
    // disappears mid-blink right after moving.
    m_caretOn = true;
    restartBlink();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent ev(this, m_doc.caret());
        QAccessible::updateAccessibility(&ev);
    }
    if (m_events.selChange)
        m_events.selChange();
}

// ---- text ---------------------------------------------------------------------

QString TextEngineView::toWidgetBreaks(const QString &text)
{
    return Utf8Text::toSingleBreaks(text);
}

void TextEngineView::setText(const QString &text)
{
    m_doc.setText(text);
    // Each programmatic text or selection change resets m_desiredX to -1.
    m_desiredX = -1;
    ensureCaretVisible();
    notifyChange();
}

void TextEngineView::setPlainText(const QString &text)
{
    // Unlike setText, this goes through a UTF-8 load and moves the view back to the top left
    // instead of following the caret.
    QByteArray utf8;
    Utf8Text::append(utf8, Utf8Text::toSingleBreaks(text));
    m_doc.loadUtf8(utf8);
    m_desiredX = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    notifyChange();
}

void TextEngineView::setSelStart(int offset)
{
    m_doc.setSelStart(offset);
    m_desiredX = -1;
    ensureCaretVisible();
}

void TextEngineView::setSelLength(int length)
{
    m_doc.setSelLength(length);
    m_desiredX = -1;
    ensureCaretVisible();
}

void TextEngineView::setSelText(const QString &text)
{
    m_doc.replaceSelection(text);
    m_desiredX = -1;
    ensureCaretVisible();
    notifyChange();
}

void TextEngineView::undo()
{
    // With nothing to undo it returns before notifyChange, so the change hook does not fire.
    if (!m_doc.canUndo())
        return;
    m_doc.undo();
    ensureCaretVisible();
    notifyChange();
}

void TextEngineView::redo()
{
    if (!m_doc.canRedo())
        return;
    m_doc.redo();
    ensureCaretVisible();
    notifyChange();
}

// ---- files --------------------------------------------------------------------

// ---- font, focus, placement -----------------------------------------------------

void TextEngineView::setFont(const QString &name, double pointSize)
{
    if (name == m_fontName && pointSize == m_fontSize)
        return;   // the change handling sets the font on every keystroke
    m_fontName = name;
    m_fontSize = pointSize;
    QFont f;
    // The other families are fallbacks when the named one is missing, all monospaced.
    f.setFamilies({name, QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                   QStringLiteral("Monospace")});
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(pointSize);
    QAbstractScrollArea::setFont(f);
    viewport()->setFont(f);
    const QFontMetricsF fm(f);
    // At least 1 pixel, since visibleLines and offsetAt divide by it.
    m_lineHeight = qMax(1, qCeil(fm.height()));
    m_ascent = qCeil(fm.ascent());
    // Segment positions are multiples of this advance, so a monospaced font is assumed; it is at
    // least 1 to keep divisions finite.
    m_advance = qMax(1.0, fm.horizontalAdvance(QLatin1Char('x')));
    // Cached layouts and the widest width were measured in the old font.
    m_layouts.clear();
    m_widest = 0;
    updateScrollBars();
    viewport()->update();
}

void TextEngineView::setFocus()
{
    QAbstractScrollArea::setFocus(Qt::OtherFocusReason);
}

void TextEngineView::refresh()
{
    viewport()->update();
    update();
}

// 1440 twips make an inch: at 96 DPI, 100 px gives 1500 twips and 1500 twips gives back 100 px;
// integer division truncates, so other DPIs can lose a pixel on a round trip.
int TextEngineView::twipsX(int px) const { return px * 1440 / qMax(1, logicalDpiX()); }
int TextEngineView::pxX(int twips) const { return twips * logicalDpiX() / 1440; }
int TextEngineView::twipsY(int px) const { return px * 1440 / qMax(1, logicalDpiY()); }
int TextEngineView::pxY(int twips) const { return twips * logicalDpiY() / 1440; }

int TextEngineView::left() const { return twipsX(x()); }
void TextEngineView::setLeft(int twips) { move(pxX(twips), y()); }
int TextEngineView::width() const { return twipsX(QAbstractScrollArea::width()); }
// Negative twips clamp to a zero size.
void TextEngineView::setWidth(int twips) { resize(qMax(0, pxX(twips)), QAbstractScrollArea::height()); }
int TextEngineView::height() const { return twipsY(QAbstractScrollArea::height()); }
void TextEngineView::setHeight(int twips) { resize(QAbstractScrollArea::width(), qMax(0, pxY(twips))); }

// ---- layout ---------------------------------------------------------------------

std::pair<int, int> TextEngineView::lineSpan(int line) const
{
    // Spans are cached per line; the cache is emptied whole once it passes 20000 entries.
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
    // At least one segment, so an empty line is still laid out; a line of 2*SegmentUnits+1 units
    // has 3.
    return qMax(1, (len + SegmentUnits - 1) / SegmentUnits);
}

TextEngineView::Segment TextEngineView::segment(int line, int index) const
{
    // Line in the high 32 bits and segment index in the low, which the invalidation loops read
    // back with a shift by 32.
    const quint64 key = (quint64(quint32(line)) << 32) | quint32(index);
    const auto hit = m_layouts.constFind(key);
    if (hit != m_layouts.constEnd())
        return *hit;
    const auto [lineStart, lineEnd] = lineSpan(line);
    Segment s;
    // A segment's start is computed exactly like the previous segment's end, both passed through
    // m_doc.snap, so the segments tile the line with no gap or overlap.
    s.start = index == 0 ? lineStart : m_doc.snap(qMin(lineEnd, lineStart + index * SegmentUnits), false);
    const int end = m_doc.snap(qMin(lineEnd, lineStart + (index + 1) * SegmentUnits), false);
    s.length = qMax(0, end - s.start);
    // The x is nominal, from the unit count, not a measured width, so segmentOf can invert it
    // without laying out earlier segments.
    s.x = index == 0 ? 0 : qRound(index * SegmentUnits * m_advance);
    s.layout = std::make_shared<QTextLayout>(m_doc.textRange(s.start, s.length), font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // Tab stops fall every 8 cells.
    option.setTabStopDistance(8 * m_advance);
    s.layout->setTextOption(option);
    // Kept shaped: the layout is drawn on every repaint while it is cached.
    s.layout->setCacheEnabled(true);
    QList<QTextLayout::FormatRange> formats;
    // Colour runs are walked from the segment's start, stopping at the first run past its end;
    // colour 0 gets no format. A run at 10 of length 20 in segment [15,25) becomes start 0, length
    // 10.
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
    // Dropping the whole cache at once keeps memory bounded; evicted segments are rebuilt on
    // demand.
    if (m_layouts.size() > 1500)
        m_layouts.clear();   // bounded: paging through a file must not grow memory
    m_layouts.insert(key, s);
    // The horizontal range widens as wider segments are first laid out, even from const callers
    // such as paintEvent.
    auto *self = const_cast<TextEngineView *>(this);
    const int right = s.x + qCeil(s.layout->maximumWidth());
    if (right > self->m_widest) {
        self->m_widest = right;
        self->updateScrollBars();
    }
    return s;
}

int TextEngineView::segmentOf(int line, int x) const
{
    const int n = segmentCount(line);
    if (n == 1)
        return 0;
    // The inverse of segment's x: x = 2.5 segment widths gives index 2, clamped to the line's
    // segments.
    return qBound(0, int(x / (SegmentUnits * m_advance)), n - 1);
}

int TextEngineView::xOf(int offset) const
{
    const int line = m_doc.lineOf(offset);
    const int col = offset - lineSpan(line).first;
    // The column picks a segment, but snapping can push that segment's start past the offset, in
    // which case the previous segment holds it.
    const int index = qMin(segmentCount(line) - 1, col / SegmentUnits);
    Segment s = segment(line, index);
    if (offset < s.start && index > 0)
        s = segment(line, index - 1);
    const QTextLine tl = s.layout->lineAt(0);
    // cursorToX is taken inside the segment, with the position clamped to the segment's length.
    return s.x + qRound(tl.cursorToX(qBound(0, offset - s.start, s.length)));
}

int TextEngineView::offsetAtLineX(int line, int x) const
{
    const Segment s = segment(line, segmentOf(line, x));
    const QTextLine tl = s.layout->lineAt(0);
    // CursorBetweenCharacters gives the nearer boundary, and the result is snapped by m_doc.snap.
    const int inSeg = tl.xToCursor(x - s.x, QTextLine::CursorBetweenCharacters);
    return m_doc.snap(s.start + qBound(0, inSeg, s.length), false);
}

int TextEngineView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

int TextEngineView::visibleLines() const
{
    // At least one line, even in a viewport shorter than a line.
    return qMax(1, viewport()->height() / m_lineHeight);
}

// From the first visible line, starting about one segment left of the scroll position, to the last
// visible line, ending two segments past the right edge counted in cells; both ends are clamped to
// their line and from never exceeds to.
std::pair<int, int> TextEngineView::visibleOffsets() const
{
    const int first = firstVisibleLine();
    const int last = qMin(m_doc.lineCount() - 1, first + visibleLines());
    const int hValue = horizontalScrollBar()->value();
    const int units = qCeil((hValue + viewport()->width()) / qMax(1.0, m_advance));
    const int lead = qMax(0, hValue / qMax(1, qCeil(m_advance)) - SegmentUnits);
    const int from = qMin(m_doc.lineStart(first) + lead, m_doc.lineEnd(first));
    const int to = qMin(m_doc.lineEnd(last), m_doc.lineStart(last) + units + 2 * SegmentUnits);
    return {from, qMax(from, to)};
}

int TextEngineView::offsetAt(QPoint p) const
{
    // A point above the viewport maps to the line before the first visible one; the result is
    // clamped to existing lines. The 4 pixels are the left text margin that paintEvent and pointOf
    // also add.
    const int line = qBound(0, firstVisibleLine() + (p.y() < 0 ? -1 : p.y() / m_lineHeight), m_doc.lineCount() - 1);
    return offsetAtLineX(line, p.x() + horizontalScrollBar()->value() - 4);
}

QPoint TextEngineView::pointOf(int offset) const
{
    const int line = m_doc.lineOf(offset);
    return QPoint(xOf(offset) - horizontalScrollBar()->value() + 4, (line - firstVisibleLine()) * m_lineHeight);
}

QRect TextEngineView::caretRect() const
{
    const QPoint p = pointOf(m_doc.caret());
    // One pixel wide normally, a full cell in overwrite mode.
    return QRect(p.x(), p.y(), m_overwrite ? qCeil(m_advance) : 1, m_lineHeight);
}

void TextEngineView::updateScrollBars()
{
    QScrollBar *v = verticalScrollBar();
    const int page = visibleLines();
    // The vertical value counts lines, so it is the first visible line, and the last line can
    // scroll to the top.
    v->setRange(0, qMax(0, m_doc.lineCount() - 1));
    v->setPageStep(page);
    v->setSingleStep(1);
    QScrollBar *h = horizontalScrollBar();
    // The horizontal value is in pixels, with 8 pixels of slack past the widest text seen.
    h->setRange(0, qMax(0, m_widest + 8 - viewport()->width()));
    h->setPageStep(viewport()->width());
    h->setSingleStep(qCeil(m_advance) * 2);
}

void TextEngineView::ensureCaretVisible()
{
    const int line = m_doc.lineOf(m_doc.caret());
    QScrollBar *v = verticalScrollBar();
    if (line < v->value())
        v->setValue(line);
    else if (line >= v->value() + visibleLines())
        v->setValue(line - visibleLines() + 1);
    const int x = xOf(m_doc.caret());
    const int margin = qCeil(m_advance) * 4;
    // The line's width is estimated from its unit count rather than laid out, so the horizontal
    // range covers the caret before its far segments exist.
    const int lineWidth = qRound((lineSpan(line).second - lineSpan(line).first) * m_advance) + margin;
    if (qMax(x + margin, lineWidth) > m_widest) {
        m_widest = qMax(x + margin, lineWidth);
        updateScrollBars();
    }
    QScrollBar *h = horizontalScrollBar();
    const int width = viewport()->width();
    // More than one viewport to the left or two to the right centres the caret; nearer moves
    // scroll just enough, keeping a four-cell margin.
    if (x < h->value() - width || x > h->value() + 2 * width)
        h->setValue(x - width / 2);   // a jump far along: the caret in the middle
    else if (x < h->value())
        h->setValue(qMax(0, x - margin));
    else if (x > h->value() + width - 8)
        h->setValue(x - width + margin);
}

void TextEngineView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
    emit viewMoved();
}

void TextEngineView::scrollContentsBy(int, int)
{
    // The deltas are ignored: painting reads the scroll values itself, so the whole viewport is
    // redrawn.
    viewport()->update();
    emit viewMoved();
}

// ---- painting ---------------------------------------------------------------------

void TextEngineView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::white);
    p.setPen(Qt::black);
    const int hValue = horizontalScrollBar()->value();
    const int first = firstVisibleLine();
    // One line past the last whole one is drawn, to fill a partly shown bottom line.
    const int last = qMin(m_doc.lineCount() - 1, first + visibleLines());
    const int selFrom = m_doc.selStart(), selTo = m_doc.selEnd();
    const QPalette pal = palette();
    const int viewWidth = viewport()->width();
    for (int line = first; line <= last; ++line) {
        const int y = (line - first) * m_lineHeight;
        const int segs = segmentCount(line);
        const int segFirst = segmentOf(line, hValue);
        const int segLast = segs == 1 ? 0 : qMin(segs - 1, segmentOf(line, hValue + viewWidth) + 1);
        // One segment to the left of the visible range and one to the right of it are drawn too.
        for (int k = qMax(0, segFirst - 1); k <= segLast; ++k) {
            const Segment s = segment(line, k);
            QVector<QTextLayout::FormatRange> sel;
            // The selection is clipped to the segment and made relative to its start.
            const int a = qMax(selFrom, s.start), b = qMin(selTo, s.start + s.length);
            if (b > a) {
                QTextLayout::FormatRange r;
                r.start = a - s.start;
                r.length = b - a;
                r.format.setBackground(pal.brush(QPalette::Highlight));
                r.format.setForeground(pal.brush(QPalette::HighlightedText));
                sel << r;
            }
            const QPointF origin(s.x - hValue + 4, y);
            s.layout->draw(&p, origin, sel);
            // A selection running past the last segment's end covers the line break.
            if (k == segs - 1 && selFrom <= s.start + s.length && selTo > s.start + s.length) {
                // The line's break is selected: a cell's width marks it.
                const qreal endX = origin.x() + s.layout->lineAt(0).naturalTextWidth();
                p.fillRect(QRectF(endX, y, m_advance, m_lineHeight), pal.brush(QPalette::Highlight));
            }
        }
    }
    // While composing, the preedit text replaces the caret, drawn underlined over white at the
    // caret position.
    if (!m_preedit.isEmpty()) {
        const QPoint c = pointOf(m_doc.caret());
        QFont f = font();
        f.setUnderline(true);
        p.setFont(f);
        const QRect r(c.x(), c.y(), QFontMetrics(f).horizontalAdvance(m_preedit), m_lineHeight);
        p.fillRect(r, Qt::white);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, m_preedit);
    } else if (hasFocus() && m_caretOn) {
        // Overwrite mode shows a translucent block so the character under it stays readable.
        p.fillRect(caretRect(), m_overwrite ? QColor(0, 0, 0, 110) : QColor(Qt::black));
    }
}

void TextEngineView::restartBlink()
{
    const int flash = QApplication::cursorFlashTime();
    // Each toggle takes half the flash time; with no focus or a flash time of 0 the timer stops
    // and the caret stays in its current state.
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

void TextEngineView::timerEvent(QTimerEvent *e)
{
    if (e->timerId() == m_blink.timerId()) {
        m_caretOn = !m_caretOn;
        // Only the caret's rectangle, widened a pixel each side, is repainted.
        viewport()->update(caretRect().adjusted(-1, 0, 1, 0));
        return;
    }
    QAbstractScrollArea::timerEvent(e);
}

void TextEngineView::focusInEvent(QFocusEvent *e)
{
    m_caretOn = true;
    restartBlink();
    viewport()->update();
    QAbstractScrollArea::focusInEvent(e);
}

void TextEngineView::focusOutEvent(QFocusEvent *e)
{
    m_blink.stop();
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(e);
}

bool TextEngineView::focusNextPrevChild(bool)
{
    return false;   // Tab is a character here
}

bool TextEngineView::event(QEvent *e)
{
    // Keys the editing area handles itself reach it before any shortcut of
    // the window that would take them (Ctrl+V must paste through the key
    // hooks, not through the menu's plain paste), as in Qt's own text
    // widgets.
    if (e->type() == QEvent::ShortcutOverride) {
        auto *ke = static_cast<QKeyEvent *>(e);
        // The keypad flag is ignored so keypad arrows and Enter count like the main keys.
        const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
        bool mine = false;
        if (mods == Qt::NoModifier || mods == Qt::ShiftModifier) {
            switch (ke->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Delete:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Backspace:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Tab:
            case Qt::Key_Insert:
                mine = true;
                break;
            default:
                // Qt numbers character keys below Key_Escape, so plain or shifted typing is
                // claimed as well.
                mine = ke->key() < Qt::Key_Escape;
            }
        } else {
            // With other modifiers, only these standard editing sequences are claimed.
            for (QKeySequence::StandardKey k :
                 {QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Redo,
                  QKeySequence::Undo, QKeySequence::SelectAll, QKeySequence::MoveToNextWord,
                  QKeySequence::MoveToPreviousWord, QKeySequence::MoveToStartOfDocument,
                  QKeySequence::MoveToEndOfDocument, QKeySequence::SelectNextWord,
                  QKeySequence::SelectPreviousWord, QKeySequence::SelectStartOfDocument,
                  QKeySequence::SelectEndOfDocument, QKeySequence::DeleteStartOfWord,
                  QKeySequence::DeleteEndOfWord}) {
                if (ke->matches(k)) {
                    mine = true;
                    break;
                }
            }
        }
        if (mine) {
            // An accepted ShortcutOverride makes Qt deliver the key as a key press instead of
            // firing the window's shortcut.
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void TextEngineView::setOverwriteMode(bool on)
{
    // No signal or repaint when the mode is unchanged.
    if (m_overwrite == on)
        return;
    m_overwrite = on;
    viewport()->update();
    emit overwriteModeChanged(on);
}
