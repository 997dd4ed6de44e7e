#include "TextDocument.h"

#include "LargeBuffer.h"
#include "Utf8Text.h"

// Replace All as one change: the span from the first stretch to the last is
// taken out once, its new bytes are built in one pass over the old pieces
// (the text between the stretches copied, each stretch's new text put in
// its place), and the result goes back in one insertion. The colour runs
// and the break styles of the span are rebuilt in the same order.

namespace {

struct Edit {
    qint64 from = 0;
    qint64 to = 0;
    const QString *text = nullptr;
};

// A cursor over pieces taken out of the buffer, moving by editor units.
class PieceCursor {
public:
    PieceCursor(const TextBuffer &buffer, const TextBuffer::Pieces &pieces) : m_buffer(buffer), m_pieces(pieces) {}

    // Moves on by `units`, or past the character that the place reached
    // falls inside; the bytes passed are appended to `out` when it is
    // given. Returns the breaks passed.
    qint64 pass(qint64 units, QByteArray *out)
    {
        qint64 lines = 0;
        m_at += units;
        while (units > 0 && m_piece < m_pieces.size()) {
            const TextBuffer::Piece &p = m_pieces[m_piece];
            const char *bytes = m_buffer.bytesOf(p) + m_byte;
            const qsizetype restBytes = qsizetype(p.bytes) - m_byte;
            const qint64 restKey = p.key() - m_key;
            if (restKey <= units) {
                if (out)
                    out->append(bytes, restBytes);
                lines += p.lines - m_lines;
                units -= restKey;
                ++m_piece;
                m_byte = 0;
                m_key = 0;
                m_lines = 0;
                continue;
            }
            const qsizetype n = Utf8Text::byteAtKey(bytes, restBytes, units);
            const Utf8Text::Counts c = Utf8Text::count(bytes, n);
            if (out)
                out->append(bytes, n);
            lines += c.lines;
            m_byte += n;
            m_key += c.units + c.lines;
            m_lines += c.lines;
            units -= c.units + c.lines;
        }
        m_at -= units;   // a character passed beyond the target makes units negative
        return lines;
    }
    // Units passed since the start.
    qint64 at() const { return m_at; }

private:
    const TextBuffer &m_buffer;
    const TextBuffer::Pieces &m_pieces;
    size_t m_piece = 0;
    qsizetype m_byte = 0;   // within the current piece
    qint64 m_key = 0;
    qint64 m_lines = 0;
    qint64 m_at = 0;
};

} // namespace

void TextDocument::replaceStretches(const QVector<TextReplacement> &stretches)
{
    const qint64 total = length();
    std::vector<Edit> edits;
    edits.reserve(size_t(stretches.size()));
    qint64 done = 0;
    for (const TextReplacement &r : stretches) {
        const qint64 from = qBound<qint64>(0, qint64(r.start), total);
        const qint64 to = qBound<qint64>(from, qint64(r.start) + r.length, total);
        if (to <= from || from < done)
            continue;
        edits.push_back(Edit{from, to, &r.text});
        done = to;
    }
    if (edits.empty())
        return;
    // Only the span's ends are snapped here (each look-up costs a descent
    // of the tree); the walk below moves every other offset that falls
    // inside a character past it.
    const qint64 lo = m_buffer.snap(edits.front().from, true);
    const qint64 hi = qMax(lo, m_buffer.snap(edits.back().to, true));
    edits.front().from = lo;
    edits.back().to = hi;
    for (Edit &e : edits)
        e.to = qMax(e.to, e.from);
    const int anchorBefore = m_anchor, caretBefore = m_caret;
    if (m_depth == 0)
        m_stepOpen = false;

    Change ch;
    ch.at = lo;
    const bool tracked = m_breaks.tracked();
    const int firstBreak = tracked ? m_buffer.lineOf(lo) : 0;
    takeOut(lo, hi - lo, &ch.removed, &ch.removedRuns, &ch.removedBreaks);

    qint64 estimate = 0;   // the new span's bytes, when its new texts are ASCII
    for (const TextBuffer::Piece &p : ch.removed)
        estimate += p.bytes;
    for (const Edit &e : edits)
        estimate += e.text->size();
    // Offered for huge pages when large: filling it then costs far fewer
    // page faults.
    QByteArray bytes = newLargeBuffer<QByteArray>(estimate);
    bytes.resize(0);
    QByteArray breaks;   // the styles of the new span's breaks, when kept
    std::vector<ColourRuns::StretchEdit> colourEdits;
    colourEdits.reserve(edits.size());
    PieceCursor cursor(m_buffer, ch.removed);
    qint64 breakIndex = 0;   // into ch.removedBreaks
    // The new texts of Replace All are mostly one text: its bytes are made
    // once.
    const QString *lastText = nullptr;
    QByteArray textBytes;
    qint64 textUnits = 0, textLines = 0;
    for (const Edit &e : edits) {
        const qint64 kept = cursor.pass(e.from - lo - cursor.at(), &bytes);
        if (tracked)
            breaks += ch.removedBreaks.mid(breakIndex, kept);
        const qint64 from = lo + cursor.at();
        breakIndex += kept + cursor.pass(qMax<qint64>(0, e.to - from), nullptr);
        const qint64 to = lo + cursor.at();
        if (!lastText || *lastText != *e.text) {
            lastText = e.text;
            textBytes.clear();
            const bool cr = e.text->contains(QLatin1Char('\r'));
            const QString single = cr ? Utf8Text::toSingleBreaks(*e.text) : QString();
            const QStringView view = cr ? QStringView(single) : QStringView(*e.text);
            Utf8Text::append(textBytes, view);
            textLines = view.count(QLatin1Char('\n'));
            textUnits = view.size() + textLines;
        }
        bytes += textBytes;
        if (tracked && textLines > 0)
            breaks += QByteArray(textLines, char(m_breaks.common()));
        colourEdits.push_back(ColourRuns::StretchEdit{from - lo, to - lo, textUnits});
    }

    ch.inserted = m_buffer.insertUtf8(lo, bytes);
    bytes = QByteArray();
    m_breaks.insert(firstBreak, breaks);
    m_colours.insertEdited(lo, ch.removedRuns, colourEdits);
    const qint64 added = TextBuffer::keyOf(ch.inserted);
    m_pending.reset();

    // One step, or a part of the open command's.
    m_steps.resize(size_t(m_done));
    Step *last = &addChange(std::move(ch), anchorBefore, caretBefore, false);
    m_done = int(m_steps.size());
    ++m_revision;
    if (edited)
        edited(int(lo), int(hi - lo), int(added));
    moveSelection(int(lo), int(lo));
    last->anchorAfter = m_anchor;
    last->caretAfter = m_caret;
}
