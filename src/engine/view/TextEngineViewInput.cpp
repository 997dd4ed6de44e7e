// Keyboard, input method and clipboard of the text engine's editing area.
#include "engine/view/TextEngineView.h"

#include "engine/view/VirtualKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBoundaryFinder>

namespace {

// Packs the modifiers into bits for the key-down hook: Shift is 1, Ctrl is 2 and Alt is 4, so
// Ctrl+Shift gives 3.
int shiftState(Qt::KeyboardModifiers mods)
{
    return (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0)
        | (mods & Qt::AltModifier ? 4 : 0);
}

// Letters, digits, the underscore and combining marks count as word characters, so a letter
// followed by its accent marks stays in one word.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark();
}

constexpr int kWordScan = 4096;   // a word is looked for this far at most
// Compared with the selection's length in UTF-16 units: 4 << 20 is 4194304.
constexpr int kSelectionCopyLimit = 4 << 20;
constexpr int kClusterScan = 64;   // a grapheme cluster is looked for this far at most
constexpr int kSurrounding = 1024; // the input method sees this much either side of the caret

// True for two code units that must never be split: CR followed by LF, or a high surrogate
// followed by a low one.
bool isBreakOrPair(const QString &two)
{
    return two.size() == 2
        && ((two.at(0) == QLatin1Char('\r') && two.at(1) == QLatin1Char('\n'))
            || (two.at(0).isHighSurrogate() && two.at(1).isLowSurrogate()));
}

} // namespace

// ---- caret movement ---------------------------------------------------------------

int TextEngineView::previousCodePoint(int offset) const
{
    if (offset <= 0)
        return 0;
    // Reads the two units before the offset, or only one at offset 1, so it never reads before 0.
    // In "a\r\n", offset 3 reads "\r\n" and returns 1.
    return isBreakOrPair(m_doc.textRange(qMax(0, offset - 2), qMin(2, offset))) ? offset - 2 : offset - 1;
}

// The caret steps over whole grapheme clusters (a letter with its marks, a
// syllable of a complex script), logically, whatever the direction of the
// script: each step moves, so no key gets stuck.
int TextEngineView::previousPosition(int offset) const
{
    if (offset <= 0)
        return 0;
    const int lineStart = m_doc.lineStart(m_doc.lineOf(offset));
    // At the start of a line, the step back crosses the preceding line break by code point, taking
    // CR LF as one step.
    if (offset <= lineStart)
        return previousCodePoint(offset);
    // The cluster is looked for in at most kClusterScan units before the offset and never before
    // the line's start, so a longer cluster is cut at that window.
    const int from = qMax(lineStart, offset - kClusterScan);
    const QString t = m_doc.textRange(from, offset - from);
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, t);
    f.setPosition(int(t.size()));
    const qsizetype p = f.toPreviousBoundary();
    // A boundary found before the offset is snapped backwards. Otherwise the step falls back to
    // one code point, so the caret always moves.
    return p >= 0 && from + p < offset ? m_doc.snap(from + int(p), false) : previousCodePoint(offset);
}

int TextEngineView::nextPosition(int offset) const
{
    if (offset >= m_doc.length())
        return m_doc.length();
    const int lineEnd = m_doc.lineEnd(m_doc.lineOf(offset));
    // At a line's end the step crosses the break, taking CR LF or a surrogate pair together.
    if (offset >= lineEnd)
        return isBreakOrPair(m_doc.textRange(offset, 2)) ? offset + 2 : offset + 1;
    // The window stops at the line's end and at kClusterScan units, so a cluster never runs into
    // the break.
    const QString t = m_doc.textRange(offset, qMin(lineEnd - offset, kClusterScan));
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, t);
    f.setPosition(0);
    const qsizetype p = f.toNextBoundary();
    if (p > 0)
        return m_doc.snap(offset + int(p), true);
    // Reached when the finder gives no boundary after 0. The step is then one code point, so it
    // still moves.
    return isBreakOrPair(m_doc.textRange(offset, 2)) ? offset + 2 : offset + 1;
}

// Skips non-word characters backwards, then the word itself. In "foo bar" at offset 4, t is "foo
// ": the space is skipped, then "foo", giving 0. The scan never leaves the caret's line or goes
// back more than kWordScan units.
int TextEngineView::wordStart(int offset) const
{
    const int from = qMax(m_doc.lineStart(m_doc.lineOf(offset)), offset - kWordScan);
    const QString t = m_doc.textRange(from, offset - from);
    int i = int(t.size());
    while (i > 0 && !isWordChar(t.at(i - 1)))
        --i;
    while (i > 0 && isWordChar(t.at(i - 1)))
        --i;
    return from + i;
}

// Skips the rest of the word, then the gap after it, so the result is the next word's start. In
// "foo bar" from 0, "foo" gives 3 and the space gives 4.
int TextEngineView::wordEnd(int offset) const
{
    const int to = qMin(m_doc.lineEnd(m_doc.lineOf(offset)), offset + kWordScan);
    const QString t = m_doc.textRange(offset, to - offset);
    int i = 0;
    while (i < t.size() && isWordChar(t.at(i)))
        ++i;
    while (i < t.size() && !isWordChar(t.at(i)))
        ++i;
    return offset + i;
}

void TextEngineView::moveCaret(int offset, bool extend)
{
    // Extending keeps the anchor where it was. Otherwise both ends collapse onto the offset.
    m_doc.setSelection(extend ? m_doc.anchor() : offset, offset);
    ensureCaretVisible();
    if (extend)
        copySelection(true);
}

void TextEngineView::selectWordAt(int offset)
{
    const int lineEnd = m_doc.lineEnd(m_doc.lineOf(offset));
    const QString here = m_doc.textRange(offset, 1);
    // Off a word, or at the line's end, the selection is that single cluster, or empty at the
    // line's end.
    if (offset >= lineEnd || here.isEmpty() || !isWordChar(here.at(0))) {
        // Not on a word: that one character (nothing at the line's end).
        m_doc.setSelection(offset, offset >= lineEnd ? offset : nextPosition(offset));
        copySelection(true);
        return;
    }
    int a = offset;
    // Reads at most kWordScan units ending at the offset. Each word character walked over moves a
    // back by one, so a ends at the word's first character. Line breaks are not word characters,
    // so the walk stops at the line.
    const QString before = m_doc.textRange(qMax(0, offset - kWordScan), qMin(offset, kWordScan));
    int i = int(before.size());
    while (i > 0 && isWordChar(before.at(i - 1)))
        --i, --a;
    const QString after = m_doc.textRange(offset, kWordScan);
    int j = 0;
    while (j < after.size() && isWordChar(after.at(j)))
        ++j;
    m_doc.setSelection(a, offset + j);
    copySelection(true);
}

void TextEngineView::selectLineAt(int offset)
{
    const int line = m_doc.lineOf(offset);
    // The line's break is included when another line follows. The last line runs to the document's
    // end.
    const int end = line + 1 < m_doc.lineCount() ? m_doc.lineStart(line + 1) : m_doc.length();
    m_doc.setSelection(m_doc.lineStart(line), end);
    copySelection(true);
}

// ---- editing ------------------------------------------------------------------------

void TextEngineView::typeText(const QString &text)
{
    // Overwrite applies only with no selection. The next cluster is selected so that the typed
    // text replaces it.
    if (m_overwrite && m_doc.selLength() == 0) {
        // Overwrite takes the next character, never a line break.
        const int at = m_doc.caret();
        const QChar next = m_doc.charAt(at);
        // A null character, a CR, or typing a CR LF leaves the selection empty, so the text is
        // inserted instead.
        if (!next.isNull() && next != QLatin1Char('\r') && text != QStringLiteral("\r\n"))
            m_doc.setSelection(at, nextPosition(at));
    }
    m_doc.replaceSelection(text, true);
    // Clearing the remembered column makes the next Up or Down take its column from the new caret.
    m_desiredX = -1;
    ensureCaretVisible();
    notifyChange();
}

void TextEngineView::removeAroundCaret(int from, int to)
{
    // A selection is removed whole, and the range is then ignored.
    if (m_doc.selLength() > 0)
        m_doc.replaceSelection(QString());
    else
        m_doc.removeAroundCaret(from, to);
    ensureCaretVisible();
    notifyChange();
}

void TextEngineView::deleteBackward()
{
    // Backspace takes one character (a mark, a surrogate pair, a line
    // break), as typing put them in; a selection goes whole.
    const int at = m_doc.caret();
    if (m_doc.selLength() == 0 && at == 0)
        return;
    // Steps back by code point, not by cluster, so a letter's marks go one Backspace at a time. CR
    // LF and surrogate pairs still go together.
    removeAroundCaret(previousCodePoint(at), at);
}

void TextEngineView::deleteForward()
{
    const int at = m_doc.caret();
    if (m_doc.selLength() == 0 && at >= m_doc.length())
        return;
    // Forward deletion takes a whole grapheme cluster through nextPosition.
    removeAroundCaret(at, nextPosition(at));
}

void TextEngineView::copySelection(bool toSelectionClipboard)
{
    QClipboard *cb = QGuiApplication::clipboard();
    // Platforms without a selection clipboard skip selection copies entirely.
    if (toSelectionClipboard && !cb->supportsSelection())
        return;
    // The selection clipboard follows every selecting move: a huge selection
    // (Ctrl+A in a large file) is not copied out on each of them.
    if (m_doc.selLength() == 0 || (toSelectionClipboard && m_doc.selLength() > kSelectionCopyLimit))
        return;
    cb->setText(m_doc.selText(), toSelectionClipboard ? QClipboard::Selection : QClipboard::Clipboard);
}

void TextEngineView::pasteFrom(const QMimeData *data)
{
    if (!data || !data->hasText())
        return;
    m_doc.replaceSelection(data->text());
    ensureCaretVisible();
    notifyChange();
}

// ---- keys ---------------------------------------------------------------------------

void TextEngineView::keyPressEvent(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    // A nonzero code goes to the key-down hook first. A code of 0 after the hook ends the key
    // here.
    int code = VirtualKeys::of(e);
    if (code != 0 && m_events.keyDown) {
        m_events.keyDown(code, shiftState(mods));
        if (code == 0) {
            e->accept();
            return;
        }
    }
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    // Accepted up front. Paths that end up not handling the key call ignore() later.
    e->accept();

    // Tab is a character here; Ctrl+Tab and Ctrl+Shift+Tab move the focus
    // on to the window's next or previous control, as in other editors.
    if (ctrl && !(mods & Qt::AltModifier)
        && (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)) {
        // Forward only for Ctrl+Tab without Shift. Ctrl+Shift+Tab and Backtab go to the previous
        // control.
        QWidget::focusNextPrevChild(!shift && e->key() == Qt::Key_Tab);
        return;
    }

    // Commands first.
    if (e == QKeySequence::Undo) { undo(); return; }
    // Ctrl+Y also redoes, but not Ctrl+Shift+Y.
    if (e == QKeySequence::Redo || (ctrl && !shift && e->key() == Qt::Key_Y)) { redo(); return; }
    if (e == QKeySequence::Copy) { copySelection(false); return; }
    // Cut copies to the clipboard, then removes the selection. With nothing selected it does
    // nothing.
    if (e == QKeySequence::Cut) {
        if (m_doc.selLength() > 0) {
            copySelection(false);
            m_doc.replaceSelection(QString());
            notifyChange();
        }
        return;
    }
    if (e == QKeySequence::Paste) { pasteFrom(QGuiApplication::clipboard()->mimeData()); return; }
    // Select All also offers the selection to the selection clipboard, within kSelectionCopyLimit.
    if (e == QKeySequence::SelectAll) {
        m_doc.setSelection(0, m_doc.length());
        copySelection(true);
        return;
    }

    // Caret movement.
    const int caret = m_doc.caret();
    const int line = m_doc.lineOf(caret);
    // Up and Down aim at m_desiredX, which is taken once from the caret and then kept. keepX is
    // put back after the move, so a run of keys keeps the same x across short lines. From x 80,
    // Down onto a line ending at x 20 lands there, and the next Down aims at 80 again.
    auto vertical = [&](int lines) {
        if (m_desiredX < 0)
            m_desiredX = xOf(caret);
        const int target = line + lines;
        const qint64 keepX = m_desiredX;
        if (target < 0)
            moveCaret(0, shift);   // past the first line: its start
        else if (target >= m_doc.lineCount())
            moveCaret(m_doc.length(), shift);   // past the last: its end
        else
            moveCaret(offsetAtLineX(target, keepX), shift);
        m_desiredX = keepX;
    };
    switch (e->key()) {
    case Qt::Key_Left:
        // Without Shift, an existing selection collapses to its start instead of moving.
        if (!shift && m_doc.selLength() > 0)
            moveCaret(m_doc.selStart(), false);
        else
            moveCaret(ctrl ? wordStart(caret == m_doc.lineStart(line) ? previousPosition(caret) : caret)
                           : previousPosition(caret), shift);
        m_desiredX = -1;
        return;
    case Qt::Key_Right:
        if (!shift && m_doc.selLength() > 0)
            moveCaret(m_doc.selEnd(), false);
        else
            moveCaret(ctrl ? (caret == m_doc.lineEnd(line) ? nextPosition(caret) : wordEnd(caret))
                           : nextPosition(caret), shift);
        m_desiredX = -1;
        return;
    case Qt::Key_Up: vertical(-1); return;
    case Qt::Key_Down: vertical(1); return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // One line less than the visible count, and at least 1. With 30 visible lines the step is
        // 29. The scroll bar and the caret move by the same number, so the caret keeps its place
        // on screen.
        const int page = qMax(1, visibleLines() - 1);
        const int step = e->key() == Qt::Key_PageDown ? page : -page;
        verticalScrollBar()->setValue(verticalScrollBar()->value() + step);
        vertical(step);
        return;
    }
    case Qt::Key_Home:
        moveCaret(ctrl ? 0 : m_doc.lineStart(line), shift);
        m_desiredX = -1;
        return;
    case Qt::Key_End:
        moveCaret(ctrl ? m_doc.length() : m_doc.lineEnd(line), shift);
        m_desiredX = -1;
        return;
    case Qt::Key_Insert:
        // Insert with modifiers falls through to the character handling.
        if (!mods) {
            setOverwriteMode(!m_overwrite);
            return;
        }
        break;
    case Qt::Key_Delete:
        if (ctrl && !shift && m_doc.selLength() == 0) {
            // Ctrl+Delete: to the start of the next word.
            removeAroundCaret(caret, caret == m_doc.lineEnd(line) ? nextPosition(caret) : wordEnd(caret));
            return;
        }
        // Shift+Delete falls through to the character handling.
        if (!shift) {
            deleteForward();
            return;
        }
        break;
    case Qt::Key_Backspace:
        if (ctrl && !shift) {
            // Ctrl+Backspace: back to the start of the word.
            removeAroundCaret(caret == m_doc.lineStart(line) ? previousPosition(caret) : wordStart(caret), caret);
            return;
        }
        break;
    default:
        break;
    }

    // Characters, through the key-press hook.
    QString t = e->text();
    // Enter, Backspace and Tab become their control characters, so the key-press hook sees them as
    // characters.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        t = QStringLiteral("\r");
    else if (e->key() == Qt::Key_Backspace)
        t = QString(QChar(8));
    else if (e->key() == Qt::Key_Tab)
        t = QStringLiteral("\t");
    // Keys with Ctrl, Alt or Meta are ignored and pass to the parent.
    const bool plainKey = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!plainKey || t.isEmpty()) {
        e->ignore();
        return;
    }
    // m_typing is true only while this key is handled, and it is restored on every return.
    const QScopedValueRollback<bool> typing(m_typing, true);
    if (t.size() == 1 && m_events.keyPress) {
        int ascii = t.at(0).unicode();
        // Only single units go to the hook: printable characters and CR, Backspace and Tab, but
        // not DEL (127). A value of 0 after the hook drops the character. Any other value is used
        // in place of the typed one.
        const bool character = ascii >= 32 || ascii == 13 || ascii == 8 || ascii == 9;
        if (character && ascii != 127) {
            m_events.keyPress(ascii);
            if (ascii == 0)
                return;
            t = QString(QChar(ascii));
        }
    }
    if (t == QString(QChar(8))) {
        deleteBackward();
        return;
    }
    // Other control characters are not text.
    if (t.size() == 1 && t.at(0).unicode() < 32 && t.at(0) != QLatin1Char('\r') && t.at(0) != QLatin1Char('\t')) {
        e->ignore();   // other control characters are not text
        return;
    }
    if (t.at(0).unicode() == 127) {
        e->ignore();
        return;
    }
    // A typed CR goes into the document as CR LF.
    typeText(t == QStringLiteral("\r") ? QStringLiteral("\r\n") : t);
}

// ---- input methods ------------------------------------------------------------------

int TextEngineView::surroundingStart() const
{
    const int caret = m_doc.caret();
    // The later of the line's start and kSurrounding units before the caret. A caret at 5000 on a
    // line starting at 100 gives 3976.
    return qMax(m_doc.lineStart(m_doc.lineOf(caret)), caret - kSurrounding);
}

void TextEngineView::inputMethodEvent(QInputMethodEvent *e)
{
    const QString commit = e->commitString();
    // The replacement's start is relative to the caret, so a nonzero start counts as a replacement
    // even with a length of 0.
    const bool replaces = e->replacementLength() > 0 || e->replacementStart() != 0;
    // Text the input method takes back (relative to the caret) and its
    // commit are one undo step.
    if (replaces)
        m_doc.beginCommand();
    if (replaces) {
        const int caret = m_doc.caret();
        // Both ends are clamped to the document and snapped outwards, so no cluster is cut.
        const int from = m_doc.snap(qBound(0, caret + e->replacementStart(), m_doc.length()), false);
        const int to = m_doc.snap(qBound(from, from + e->replacementLength(), m_doc.length()), true);
        m_doc.setSelection(from, to);
        // With no commit the range is removed now. With a commit, the typed text replaces the
        // selection through typeText.
        if (to > from && commit.isEmpty()) {
            m_doc.replaceSelection(QString());
            notifyChange();
        }
    }
    if (!commit.isEmpty()) {
        // Committed text goes through the key-press hook one character
        // (a surrogate pair counting as one) at a time, as typed keys do.
        const QScopedValueRollback<bool> typing(m_typing, true);
        // A high surrogate followed by a unit is passed as one two-unit string. Only single units
        // go to the hook, and none are filtered as they are for keys.
        for (int i = 0; i < commit.size(); ++i) {
            QString ch = commit.mid(i, 1);
            if (commit.at(i).isHighSurrogate() && i + 1 < commit.size()) {
                ch = commit.mid(i, 2);
                ++i;
            }
            if (ch.size() == 1 && m_events.keyPress) {
                int ascii = ch.at(0).unicode();
                m_events.keyPress(ascii);
                if (ascii == 0)
                    continue;
                ch = QString(QChar(ascii));
            }
            // Backspace deletes. A CR or LF is typed as CR LF.
            if (ch == QString(QChar(8)))
                deleteBackward();
            else
                typeText(ch == QStringLiteral("\r") || ch == QStringLiteral("\n") ? QStringLiteral("\r\n") : ch);
        }
    }
    if (replaces)
        m_doc.endCommand();
    // The cursor defaults to the end of the pre-edit string, unless a Cursor attribute sets it.
    m_preedit = e->preeditString();
    m_preeditCursor = int(m_preedit.size());
    for (const QInputMethodEvent::Attribute &a : e->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            m_preeditCursor = a.start;
        } else if (a.type == QInputMethodEvent::Selection) {
            // In the surrounding text's positions.
            const int base = surroundingStart();
            // Selection positions count from surroundingStart. With a base of 3976, start 10 and
            // length 5 select 3986 to 3991.
            const int anchor = m_doc.snap(qBound(0, base + a.start, m_doc.length()), false);
            const int caret = m_doc.snap(qBound(0, base + a.start + a.length, m_doc.length()), false);
            m_doc.setSelection(anchor, caret);
        }
    }
    viewport()->update();
    // Tells the input method that the caret rectangle changed, so its window can follow the caret.
    updateMicroFocus(Qt::ImCursorRectangle);
    e->accept();
}

QVariant TextEngineView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle: {
        QRect r = caretRect();
        // Shifted right by the width of the pre-edit text before its cursor.
        if (!m_preedit.isEmpty())
            r.translate(QFontMetrics(font()).horizontalAdvance(m_preedit.left(qMax(0, m_preeditCursor))), 0);
        return QRectF(r.translated(viewport()->pos()));
    }
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        // Relative to the surrounding text's start, as the input method counts.
        return m_doc.caret() - surroundingStart();
    case Qt::ImSurroundingText: {
        // The caret's line, at most kSurrounding characters either side.
        const int caret = m_doc.caret();
        const int from = surroundingStart();
        const int to = qMin(m_doc.lineEnd(m_doc.lineOf(caret)), caret + kSurrounding);
        return m_doc.textRange(from, to - from);
    }
    case Qt::ImAnchorPosition: {
        // An anchor on another line is shown at the end of the surrounding
        // text nearest to it.
        const int caret = m_doc.caret();
        const int from = surroundingStart();
        const int to = qMin(m_doc.lineEnd(m_doc.lineOf(caret)), caret + kSurrounding);
        // Clamped into the surrounding range. With from at 3976, an anchor at 100 reports 0.
        return qBound(from, m_doc.anchor(), to) - from;
    }
    case Qt::ImCurrentSelection:
        // Selections longer than 65536 units are reported as empty.
        return m_doc.selLength() <= 65536 ? m_doc.selText() : QString();
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
