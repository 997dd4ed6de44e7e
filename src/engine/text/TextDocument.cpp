/*
 * Keeps the text buffer, the colour runs and the break styles in step through every edit, so that
 * each always covers the same text. Edits go through replace, which takes the old range out with
 * takeOut, inserts the new text with its colour, records the change in the undo steps, bumps
 * m_revision, raises edited and then moves the selection. Undo and redo swap a change's removed
 * and inserted pieces with takeOut and putBack, capturing the runs and breaks being taken out so
 * that the reverse puts them back. m_depth and m_stepOpen decide whether a change joins the last
 * step. Colour calls never touch the undo steps or the revision; they raise recoloured instead.
 */
#include "engine/text/TextDocument.h"

#include "engine/text/TextSearch.h"

TextDocument::TextDocument()
{
    // The colour runs always span exactly length() units, so the empty text starts with none.
    m_colours.reset(0);
}

QString TextDocument::textRange(int start, int count) const
{
    // A negative start shortens the count by the part before 0: start -3 with count 5 reads
    // text(0, 2).
    if (count <= 0 || start >= length())
        return QString();
    if (start < 0) {
        count += start;
        start = 0;
    }
    return m_buffer.text(start, count);
}

int TextDocument::findText(const QString &needle, int from) const
{
    return int(TextSearch::find(m_buffer, needle, from));
}

void TextDocument::loadUtf8(const QByteArray &bytes, qsizetype from)
{
    // Built aside first: running out of memory half way leaves the
    // document as it was.
    TextBuffer buffer;
    buffer.setUtf8(bytes, from);
    loadBuffer(std::move(buffer));
}

void TextDocument::loadBuffer(TextBuffer &&buffer)
{
    // The colours are sized to the new text before the swap, so the buffer and the runs are
    // replaced together.
    ColourRuns colours;
    colours.reset(buffer.length());
    m_buffer = std::move(buffer);
    m_colours = std::move(colours);
    // Break styles belong to the old text; a loader sets them again with setBreakStyles.
    m_breaks.clear();
    clearUndo();
    m_pending.reset();
    ++m_revision;
    // Removed is reported as -1, with the whole new length as added.
    if (edited)
        edited(0, -1, length());
    moveSelection(0, 0);
}

void TextDocument::setText(const QString &text)
{
    // The colour is chosen before the text is replaced, from the pending colour or else from the
    // caret's position.
    const quint32 colour = m_pending ? *m_pending : insertColour(m_caret, m_caret);
    // Outside a command, no earlier step stays open on either side of this edit; inside one, the
    // edit joins the command's step.
    if (m_depth == 0)
        m_stepOpen = false;
    replace(0, length(), text, colour, false, m_anchor, m_caret);
    if (m_depth == 0)
        m_stepOpen = false;
    m_pending.reset();
    moveSelection(0, 0);
    // Redo of this step puts the caret at the start, as setText itself does.
    if (!m_steps.empty() && m_done > 0) {
        m_steps[size_t(m_done - 1)].anchorAfter = 0;
        m_steps[size_t(m_done - 1)].caretAfter = 0;
    }
}

// ---- selection --------------------------------------------------------------

void TextDocument::moveSelection(int anchor, int caret)
{
    // selectionChanged is raised only when an end actually moved.
    const bool moved = anchor != m_anchor || caret != m_caret;
    m_anchor = anchor;
    m_caret = caret;
    if (moved && selectionChanged)
        selectionChanged();
}

void TextDocument::setSelection(int anchor, int caret)
{
    m_pending.reset();
    // The end further along snaps forward and the other back, so a split surrogate pair is taken
    // whole; equal ends both snap back. Setting any selection drops the pending colour.
    const int a = snap(qBound(0, anchor, length()), anchor > caret);
    const int c = snap(qBound(0, caret, length()), caret > anchor);
    moveSelection(a, c);
}

void TextDocument::setSelLength(int len)
{
    // In 64 bits: a length up to INT_MAX from any start is only clamped.
    const int start = selStart();
    // A negative length counts as zero.
    setSelection(start, int(qBound(qint64(start), qint64(start) + qMax(0, len), qint64(length()))));
}

quint32 TextDocument::insertColour(int from, int to) const
{
    // When replacing a selection, the colour of its last character is used.
    if (to > from)
        return m_colours.at(to - 1);
    // The colour of the character before, a line break included: text typed
    // at a line's start carries on the colour of the line before it. At the
    // very start, that of the first character.
    if (from == 0) {
        // charAt gives QChar() on empty text, which selects colour 0; a leading break shows as CR
        // in editor units.
        const QChar next = m_buffer.charAt(0);
        return !next.isNull() && next != QLatin1Char('\r') ? m_colours.at(0) : 0;
    }
    return m_colours.at(from - 1);
}

void TextDocument::replaceSelection(const QString &text, bool typing)
{
    const int from = selStart(), to = selEnd();
    const quint32 colour = m_pending ? *m_pending : insertColour(from, to);
    replace(from, to, text, colour, typing, m_anchor, m_caret);
}

void TextDocument::removeAroundCaret(int from, int to)
{
    // The range is widened outward to whole characters, and to is never below from. Passing the
    // caret as both ends means undo leaves nothing selected.
    from = snap(qBound(0, from, length()), false);
    to = snap(qBound(from, to, length()), true);
    replace(from, to, QString(), 0, false, m_caret, m_caret);
}

namespace {

qint64 breaksIn(const TextBuffer::Pieces &pieces)
{
    // The number of line breaks the pieces hold, used to size a range of break styles.
    qint64 n = 0;
    for (const TextBuffer::Piece &p : pieces)
        n += p.lines;
    return n;
}

} // namespace

void TextDocument::takeOut(qint64 at, qint64 units, TextBuffer::Pieces *pieces, ColourRuns::Stretch *runs,
                           QByteArray *breaks)
{
    // The index of the first break at or after `at` is the line of `at`, so it must be read before
    // the removal. Without tracked styles, the lineOf call is skipped.
    const int firstBreak = m_breaks.tracked() ? m_buffer.lineOf(at) : 0;
    ColourRuns::Stretch r = m_colours.removeStretch(at, at + units);
    TextBuffer::Pieces p = m_buffer.remove(at, at + units);
    // Uses the break count of the removed pieces, so it must follow the buffer removal.
    QByteArray b = m_breaks.remove(firstBreak, breaksIn(p));
    // Each output is optional; a null pointer discards that part.
    if (breaks)
        *breaks = std::move(b);
    if (runs)
        *runs = std::move(r);
    if (pieces)
        *pieces = std::move(p);
}

void TextDocument::putBack(qint64 at, const TextBuffer::Pieces &pieces, const ColourRuns::Stretch &runs,
                           const QByteArray &breaks)
{
    // The line is read before the pieces go in, for the same reason as in takeOut.
    const int firstBreak = m_breaks.tracked() ? m_buffer.lineOf(at) : 0;
    m_buffer.insertPieces(at, pieces);
    // An empty stretch colours the whole inserted length as 0.
    if (runs.isEmpty())
        m_colours.insert(at, TextBuffer::keyOf(pieces), 0);
    else
        m_colours.insertStretch(at, runs);
    if (breaks.isEmpty())
        m_breaks.insertNew(firstBreak, breaksIn(pieces));
    else
        m_breaks.insert(firstBreak, breaks);
}

TextDocument::Step &TextDocument::addChange(Change &&ch, int anchorBefore, int caretBefore, bool typing)
{
    Step *last = m_steps.empty() ? nullptr : &m_steps.back();
    // Inside a command whose step is still open, the change joins that step.
    if (m_depth > 0 && m_stepOpen && last) {
        last->changes.push_back(std::move(ch));
        return *last;
    }
    Step s;
    s.anchorBefore = anchorBefore;
    s.caretBefore = caretBefore;
    s.typing = typing;
    s.changes.push_back(std::move(ch));
    m_steps.push_back(std::move(s));
    // The new step stays open only inside a command, so the command's later changes join it.
    m_stepOpen = m_depth > 0;
    return m_steps.back();
}

void TextDocument::replace(int from, int to, const QString &text, quint32 colour, bool typing,
                           int anchorBefore, int caretBefore)
{
    Change ch;
    ch.at = from;
    // The removed pieces, runs and breaks go straight into the change, ready for undo.
    takeOut(from, to - from, &ch.removed, &ch.removedRuns, &ch.removedBreaks);
    // The line of `from` is read after the removal and before the insertion.
    const int firstBreak = m_breaks.tracked() ? m_buffer.lineOf(from) : 0;
    ch.inserted = m_buffer.insert(from, text);
    m_breaks.insertNew(firstBreak, breaksIn(ch.inserted));
    const qint64 added = TextBuffer::keyOf(ch.inserted);
    // The inserted text takes one colour across all of its units.
    m_colours.insert(from, added, colour);
    // A no-op edit records nothing and raises nothing; it keeps the pending colour and the redo
    // steps, and only collapses the selection.
    if (ch.removed.empty() && ch.inserted.empty()) {
        moveSelection(from, from);
        return;
    }
    m_pending.reset();

    // Record the change: joined to the open command's step, to the typing
    // just before it, or as a step of its own.
    m_steps.resize(size_t(m_done));
    Step *last = m_steps.empty() ? nullptr : &m_steps.back();
    const bool joinCommand = m_depth > 0 && m_stepOpen && last;   // addChange joins it
    // A typed line break is a step of its own, as the typing after it is:
    // undo takes back one line's typing at a time.
    const bool typedBreak = typing && (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')));
    bool joinTyping = false;
    // Typing joins only at depth 0, into a typing step of a single change, with nothing removed,
    // and right where the last insertion ended: 3 units inserted at 10 let typing at 13 join.
    if (!joinCommand && typing && !typedBreak && m_depth == 0 && last && last->typing
        && last->changes.size() == 1 && ch.removed.empty()) {
        Change &prev = last->changes.back();
        joinTyping = prev.at + TextBuffer::keyOf(prev.inserted) == from;
    }
    if (joinTyping) {
        Change &prev = last->changes.back();
        // The removed part of the earlier change and its before-selection stay as they were, so
        // one undo takes back all of the joined typing.
        prev.inserted.insert(prev.inserted.end(), ch.inserted.begin(), ch.inserted.end());
    } else {
        // Typing over a selection removes text, so the step it makes is one that later typing does
        // not join.
        const bool typingStep = typing && !typedBreak && m_depth == 0 && ch.removed.empty();
        last = &addChange(std::move(ch), anchorBefore, caretBefore, typingStep);
    }
    m_done = int(m_steps.size());
    ++m_revision;
    if (edited)
        edited(from, to - from, int(added));
    // The after-selection is stored once the caret has moved, for redo.
    moveSelection(from + int(added), from + int(added));
    last->anchorAfter = m_anchor;
    last->caretAfter = m_caret;
}

// ---- colour -------------------------------------------------------------------

void TextDocument::setSelColor(quint32 colour)
{
    // With nothing selected, the colour waits for the next insertion; nothing is repainted.
    if (selLength() == 0) {
        m_pending = colour;
        return;
    }
    m_colours.set(selStart(), selEnd(), colour);
    if (recoloured)
        recoloured(selStart(), selEnd());
}

void TextDocument::colourSpans(const QVector<ColourSpan> &spans)
{
    const qint64 total = length();
    // Spans that tile a stretch in order are its runs.
    if (spans.size() >= 4 && spans.constFirst().start >= 0
        && qint64(spans.constLast().start) + spans.constLast().length <= total) {
        ColourRuns::Runs runs;
        runs.reserve(size_t(spans.size()));
        const ColourSpan *sp = spans.constData();
        bool tiled = true;
        for (qsizetype i = 0; i < spans.size() && tiled; ++i) {
            tiled = sp[i].length > 0 && (i == 0 || sp[i].start == sp[i - 1].start + sp[i - 1].length);
            ColourRuns::appendJoined(runs, sp[i].length, sp[i].colour);
        }
        if (tiled) {
            colourRuns(sp[0].start, runs);
            return;
        }
    }
    // General path: each span is clamped to [0, total] and empty ones are dropped, so start -2
    // with length 5 paints [0, 3). lo and hi bound what is reported.
    qint64 lo = total, hi = 0;
    std::vector<ColourRuns::Span> runs;
    runs.reserve(size_t(spans.size()));
    for (const ColourSpan &sp : spans) {
        const qint64 from = qBound<qint64>(0, qint64(sp.start), total);
        const qint64 to = qBound<qint64>(0, qint64(sp.start) + sp.length, total);
        if (to <= from)
            continue;
        runs.push_back({from, to, sp.colour});
        lo = qMin(lo, from);
        hi = qMax(hi, to);
    }
    m_colours.paint(runs);
    if (hi > lo && recoloured)
        recoloured(int(lo), int(hi));
}

void TextDocument::colourRuns(int from, const ColourRuns::Runs &runs)
{
    // Only what changed is reported: a stretch coloured again as it was
    // (as after an edit further up) keeps its lines' layouts.
    const auto changed = m_colours.replace(from, runs);
    if (changed.second > changed.first && recoloured)
        recoloured(int(changed.first), int(changed.second));
}

void TextDocument::colourStretch(int from, const ColourRuns::Stretch &stretch)
{
    const qint64 to = qint64(from) + stretch.length();
    // A stretch that is empty or falls outside the text is ignored silently.
    if (from < 0 || stretch.isEmpty() || to > m_colours.length())
        return;
    // Removing then inserting the same length keeps the colours' length equal to the text's.
    m_colours.removeStretch(from, to);
    m_colours.insertStretch(from, stretch);
    if (recoloured)
        recoloured(from, int(to));
}

// ---- lines ----------------------------------------------------------------------

int TextDocument::lineFromChar(int index) const
{
    // Any negative index gives the line of the selection's start.
    if (index < 0)
        return lineOf(selStart());
    // Snapping moves an offset on an LF past the break, onto the next line.
    return lineOf(snap(qMin(index, length()), false));
}

// ---- undo -----------------------------------------------------------------------

void TextDocument::beginCommand()
{
    // Only the outermost beginCommand closes the last step, so the command's first change starts a
    // new one.
    if (m_depth++ == 0)
        m_stepOpen = false;
}

void TextDocument::endCommand()
{
    // An endCommand without a matching beginCommand is ignored.
    if (m_depth == 0)
        return;
    if (--m_depth != 0)
        return;
    // Redo puts the caret where the command left it, moves after its last
    // edit included.
    if (m_stepOpen && m_done > 0) {
        m_steps[size_t(m_done - 1)].anchorAfter = m_anchor;
        m_steps[size_t(m_done - 1)].caretAfter = m_caret;
    }
    m_stepOpen = false;
}

void TextDocument::clearUndo()
{
    m_steps.clear();
    m_done = 0;
    m_stepOpen = false;
}

void TextDocument::undo()
{
    if (!canUndo())
        return;
    // Closing the step makes later edits inside a command start a new step.
    m_stepOpen = false;
    Step &s = m_steps[size_t(--m_done)];
    // Changes are undone in reverse, since each one's offset holds for the text as the earlier
    // changes left it.
    for (auto it = s.changes.rbegin(); it != s.changes.rend(); ++it) {
        Change &ch = *it;
        const qint64 added = TextBuffer::keyOf(ch.inserted);
        // The runs and breaks of the text being taken out are kept in the change, so redo brings
        // back the colours it had at undo time.
        takeOut(ch.at, added, nullptr, &ch.insertedRuns, &ch.insertedBreaks);
        putBack(ch.at, ch.removed, ch.removedRuns, ch.removedBreaks);
        ++m_revision;
        if (edited)
            edited(int(ch.at), int(added), int(TextBuffer::keyOf(ch.removed)));
    }
    m_pending.reset();
    moveSelection(s.anchorBefore, s.caretBefore);
}

void TextDocument::redo()
{
    if (!canRedo())
        return;
    m_stepOpen = false;
    Step &s = m_steps[size_t(m_done++)];
    // Redo applies the changes in their recorded order, the mirror of undo.
    for (Change &ch : s.changes) {
        const qint64 removed = TextBuffer::keyOf(ch.removed);
        takeOut(ch.at, removed, nullptr, &ch.removedRuns, &ch.removedBreaks);
        putBack(ch.at, ch.inserted, ch.insertedRuns, ch.insertedBreaks);
        ++m_revision;
        if (edited)
            edited(int(ch.at), int(removed), int(TextBuffer::keyOf(ch.inserted)));
    }
    m_pending.reset();
    moveSelection(s.anchorAfter, s.caretAfter);
}
