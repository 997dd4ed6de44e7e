/*
 * Wires the view to its TextDocument, applies edits and selection moves to the screen, sets the
 * font and geometry, and paints. The document reports edits, selection changes and recolouring
 * through callbacks set in the constructor. These drop stale entries from the layout cache (keyed
 * by line in the upper 32 bits) and the line-span cache, repaint only the affected lines where
 * they can, and tell screen readers and listeners. Text and selection setters call the document,
 * clear the remembered Up/Down position, scroll the caret into view and report a change unless it
 * is suppressed.
 */
#include "engine/view/TextEngineView.h"

#include <QKeyEvent>

#include "engine/view/EarlyPage.h"
#include "engine/view/EditingPalette.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include <cerrno>
#include <new>

#include "engine/file/FileErrors.h"
#include "engine/file/EngineTextFile.h"
#include "engine/view/TextEngineAccessible.h"
#include "engine/text/Utf8Text.h"

TextEngineView::TextEngineView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // Registration happens once per process, so every view's constructor can call this.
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
    // Recolouring leaves the text alone, so every cached segment of lines first..last is dropped
    // and re-laid out with the new colours, while other lines keep theirs.
    m_doc.recoloured = [this](int from, int to) {
        emit coloursChanged(from, to);
        const int first = m_doc.lineOf(from), last = m_doc.lineOf(to);
        for (auto it = m_layouts.begin(); it != m_layouts.end();) {
            // The cache key is line << 32 | segment, so the upper 32 bits give the line.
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
    // m_fontName starts empty and m_fontSize at 0, so this first call never takes setFont's early
    // return and always sets the line height, ascent and advance.
    setFont(QStringLiteral("Courier New"), 11);
    updateScrollBars();
    // A changed flash time takes effect at once, because restartBlink restarts the timer with the
    // new half-period.
    connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this, [this] { restartBlink(); });
}

TextEngineView::~TextEngineView() = default;

// ---- notifications ------------------------------------------------------------

void TextEngineView::notifyChange()
{
    // m_suppressChange above zero silences the change event; the event may also have no handler.
    if (m_suppressChange == 0 && m_events.change)
        m_events.change();
}

void TextEngineView::onEdited(int at, int removed, int added)
{
    m_lineSpans.clear();
    // Up and Down after an edit start from where the caret is now, not from
    // where a run of vertical moves before the edit began.
    m_desiredX = -1;
    // Layouts of lines before the edit stay; an edit within one line that
    // leaves the number of lines alone keeps every other line's layout.
    const int lines = m_doc.lineCount();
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
        // The line count is unchanged, so the edit stays within lines lineOf(at)..lineOf(at +
        // added); replacing "a\nb" with "c\nd" drops just those two lines.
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
    const bool sameLines = removed >= 0 && lines == m_cachedLineCount;
    m_cachedLineCount = lines;
    // The widest line is forgotten only when the whole text is replaced; noteLineWidth builds it
    // up again while lines are painted.
    if (removed < 0)
        m_widest = 0;
    if (QAccessible::isActive() && removed >= 0 && (removed > 0 || added > 0)) {
        // Screen readers hear what changed, not the whole text again.
        if (removed > 0) {
            // The removed text is no longer in the document, so the event carries the same number
            // of spaces in its place.
            QAccessibleTextRemoveEvent ev(this, at, QString(removed, QLatin1Char(' ')));
            QAccessible::updateAccessibility(&ev);
        }
        if (added > 0) {
            // The inserted text sent to screen readers is cut to its first 4096 units.
            QAccessibleTextInsertEvent ev(this, at, m_doc.textRange(at, qMin(added, 4096)));
            QAccessible::updateAccessibility(&ev);
        }
    }
    updateScrollBars();
    // With other line counts, every line below the edit moves, so the whole viewport is repainted.
    if (sameLines) {
        // Only the edited lines look different.
        const int first = m_doc.lineOf(at);
        updateLines(first, added > 0 ? m_doc.lineOf(at + added) : first);
    } else {
        viewport()->update();
    }
    emit textEdited(at, removed, added);
}

void TextEngineView::updateLines(int first, int last)
{
    const int top = firstVisibleLine();
    const int from = qMax(first, top);
    const int to = qMin(last, top + visibleLines());
    if (to < from)
        return;
    viewport()->update(QRect(0, (from - top) * m_lineHeight, viewport()->width(),
                             (to - from + 1) * m_lineHeight));
}

void TextEngineView::onSelectionChanged()
{
    // Any selection move shows the caret steadily and restarts its blink.
    m_caretOn = true;
    restartBlink();
    // The lines the selection leaves and the ones it now covers.
    const int first = m_doc.lineOf(m_doc.selStart());
    const int last = m_doc.selLength() > 0 ? m_doc.lineOf(m_doc.selEnd()) : first;
    // The old band is repainted before the new one is recorded, so lines the selection leaves lose
    // their highlight.
    updateLines(m_shownSelFirst, m_shownSelLast);
    updateLines(first, last);
    m_shownSelFirst = first;
    m_shownSelLast = last;
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent ev(this, m_doc.caret());
        QAccessible::updateAccessibility(&ev);
    }
    // The input method's candidate window follows the caret.
    updateMicroFocus();
    if (m_events.selChange)
        m_events.selChange();
}

// ---- text ---------------------------------------------------------------------

QString TextEngineView::toWidgetBreaks(const QString &text)
{
    // Any line break style becomes '\n'.
    return Utf8Text::toSingleBreaks(text);
}

void TextEngineView::setText(const QString &text)
{
    m_doc.setText(text);
    m_desiredX = -1;
    ensureCaretVisible();
    notifyChange();
}

void TextEngineView::setPlainText(const QString &text)
{
    // The text goes through the UTF-8 load path, which leaves nothing to undo. The view is then
    // scrolled to the top left; ensureCaretVisible is not called.
    QByteArray utf8;
    Utf8Text::append(utf8, Utf8Text::toSingleBreaks(text));
    m_doc.loadUtf8(utf8);
    m_desiredX = -1;
    verticalScrollBar()->setValue(0);
    setHOffset(0);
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

void TextEngineView::replaceStretches(const QVector<TextReplacement> &stretches)
{
    m_doc.replaceStretches(stretches);
    m_desiredX = -1;
    ensureCaretVisible();
    notifyChange();
}

void TextEngineView::undo()
{
    if (!m_doc.canUndo())
        return;
    m_doc.undo();
    m_desiredX = -1;   // the caret moved: Up and Down start from its new place
    ensureCaretVisible();
    notifyChange();
}

void TextEngineView::redo()
{
    if (!m_doc.canRedo())
        return;
    m_doc.redo();
    m_desiredX = -1;   // the caret moved: Up and Down start from its new place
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
    // Fallback families, with a typewriter hint, keep the font monospaced when the named one is
    // missing.
    f.setFamilies({name, QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                   QStringLiteral("Monospace")});
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(pointSize);
    QAbstractScrollArea::setFont(f);
    viewport()->setFont(f);
    const QFontMetricsF fm(f);
    // Line height and advance are held at 1 or more, because paintEvent divides by the line
    // height.
    m_lineHeight = qMax(1, qCeil(fm.height()));
    m_ascent = qCeil(fm.ascent());
    m_advance = qMax(1.0, fm.horizontalAdvance(QLatin1Char('x')));
    // Layouts and the widest width were measured with the old font, so they are dropped.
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

// 1440 twips to the inch: at 96 dpi, 100 px gives 1500 twips, and 1500 twips gives 100 px. qMax
// guards the division against a DPI of 0, and integer division rounds down.
int TextEngineView::twipsX(int px) const { return px * 1440 / qMax(1, logicalDpiX()); }
int TextEngineView::pxX(int twips) const { return twips * logicalDpiX() / 1440; }
int TextEngineView::twipsY(int px) const { return px * 1440 / qMax(1, logicalDpiY()); }
int TextEngineView::pxY(int twips) const { return twips * logicalDpiY() / 1440; }

int TextEngineView::leftTwips() const { return twipsX(x()); }
void TextEngineView::setLeftTwips(int twips) { move(pxX(twips), y()); }
int TextEngineView::widthTwips() const { return twipsX(QAbstractScrollArea::width()); }
// Negative twips give a size of 0 rather than a negative one.
void TextEngineView::setWidthTwips(int twips) { resize(qMax(0, pxX(twips)), QAbstractScrollArea::height()); }
int TextEngineView::heightTwips() const { return twipsY(QAbstractScrollArea::height()); }
void TextEngineView::setHeightTwips(int twips) { resize(QAbstractScrollArea::width(), qMax(0, pxY(twips))); }

// ---- painting ---------------------------------------------------------------------

void TextEngineView::paintEvent(QPaintEvent *e)
{
    QPainter p(viewport());
    const QRect dirty = e->rect();
    // The dirty area is cleared to white before the early-page branch, so that page is also drawn
    // on white.
    p.fillRect(dirty, Qt::white);
    p.setPen(Qt::black);
    if (m_earlyPage) {
        paintEarlyPage(p, dirty);
        return;
    }
    const qint64 hValue = hOffset();
    const int top = firstVisibleLine();
    // Only the lines the dirty area touches.
    const int first = top + qMax(0, dirty.top()) / m_lineHeight;
    const int last = qMin(m_doc.lineCount() - 1, qMin(top + visibleLines(), top + dirty.bottom() / m_lineHeight));
    const int selFrom = m_doc.selStart(), selTo = m_doc.selEnd();
    const QPalette pal = palette();
    const int viewWidth = viewport()->width();
    for (int line = first; line <= last; ++line) {
        // Each painted line reports its width, which is how the horizontal scroll range grows.
        noteLineWidth(line);
        const int y = (line - top) * m_lineHeight;
        const int segs = segmentCount(line);
        const int segFirst = segmentOf(line, hValue);
        // Segments from the left edge to hValue + viewWidth are drawn; a line with one segment
        // only ever draws segment 0.
        const int segLast = segs == 1 ? 0 : qMin(segs - 1, segmentOf(line, hValue + viewWidth));
        for (int k = segFirst; k <= segLast; ++k) {
            const Segment s = segment(line, k);
            QVector<QTextLayout::FormatRange> sel;
            // The selection is cut to this segment and made relative to it. Example: a segment at
            // 512 of length 256 and a selection 500..600 give start 0, length 88.
            const int a = qMax(selFrom, s.start), b = qMin(selTo, s.start + s.length);
            if (b > a) {
                QTextLayout::FormatRange r;
                r.start = a - s.start;
                r.length = b - a;
                r.format.setBackground(pal.brush(QPalette::Highlight));
                r.format.setForeground(pal.brush(QPalette::HighlightedText));
                sel << r;
            }
            // Content x becomes viewport x by subtracting the scroll offset, with a 4-pixel left
            // margin.
            const QPointF origin(qreal(s.x - hValue + 4), y);
            s.layout->draw(&p, origin, sel);
            // The selection starting at or before the line's text end and running past it means it
            // covers the break after that end.
            if (k == segs - 1 && selFrom <= s.start + s.length && selTo > s.start + s.length) {
                // The line's break is selected: a cell's width marks it.
                const qreal endX = origin.x() + s.layout->lineAt(0).naturalTextWidth();
                p.fillRect(QRectF(endX, y, m_advance, m_lineHeight), pal.brush(QPalette::Highlight));
            }
        }
    }
    if (!m_preedit.isEmpty()) {
        // Text being composed: shown underlined at the caret over what
        // follows it, not yet part of the text; the caret inside it.
        const QPoint c = pointOf(m_doc.caret());
        QFont f = font();
        f.setUnderline(true);
        p.setFont(f);
        const QFontMetrics fm(f);
        const QRect r(c.x(), c.y(), fm.horizontalAdvance(m_preedit) + 1, m_lineHeight);
        p.fillRect(r, Qt::white);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, m_preedit);
        if (hasFocus() && m_caretOn) {
            // The input method's cursor is clamped to the preedit length before it is measured.
            const int cx = c.x() + fm.horizontalAdvance(m_preedit.left(qBound(0, m_preeditCursor, int(m_preedit.size()))));
            p.fillRect(QRect(cx, c.y(), 1, m_lineHeight), Qt::black);
        }
    } else if (hasFocus() && m_caretOn) {
        // In overwrite mode the caret is drawn translucent; otherwise it is solid black.
        p.fillRect(caretRect(), m_overwrite ? QColor(0, 0, 0, 110) : QColor(Qt::black));
    }
    // m_dropAt is -1 when no drag is over the view; out-of-range offsets draw no marker.
    if (m_dropAt >= 0 && m_dropAt <= m_doc.length()) {
        const QPoint d = pointOf(m_dropAt);
        p.fillRect(QRect(d.x(), d.y(), 1, m_lineHeight), Qt::black);
    }
}

void TextEngineView::restartBlink()
{
    m_caretOn = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The caret toggles every half flash period; with a 1000 ms flash time it flips every 500 ms.
    // Without focus, or with a flash time of 0, it stays on.
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

void TextEngineView::timerEvent(QTimerEvent *e)
{
    // The auto-scroll and blink timers share this handler and are told apart by id.
    if (e->timerId() == m_autoScroll.timerId()) {
        autoScrollStep();
        return;
    }
    if (e->timerId() == m_blink.timerId()) {
        m_caretOn = !m_caretOn;
        // Only the caret's cell, widened by a pixel on each side, is repainted.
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
    // The caret is hidden when focus leaves and the blink stops.
    m_caretOn = false;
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
        // The keypad modifier is ignored, so keypad Enter and the arrows count like the main keys.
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
                // Qt gives printable keys codes below Key_Escape, so any plain or shifted
                // character is taken here.
                mine = ke->key() < Qt::Key_Escape;
            }
        } else {
            // With other modifiers, only these standard editing sequences are claimed; any other
            // combination still reaches the window's shortcuts.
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
            // Accepting ShortcutOverride makes Qt deliver the key as a key press instead of firing
            // a shortcut.
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void TextEngineView::setOverwriteMode(bool on)
{
    // No signal is sent when the mode does not change.
    if (m_overwrite == on)
        return;
    m_overwrite = on;
    viewport()->update();
    emit overwriteModeChanged(on);
}
