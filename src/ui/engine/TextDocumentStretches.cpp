#include "TextDocument.h"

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

    // Moves on by `units` (landing on a character boundary); the bytes
    // passed are appended to `out` when it is given. Returns the breaks
    // passed.
    qint64 pass(qint64 units, QByteArray *out)
    {
        qint64 lines = 0;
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
        return lines;
    }

private:
    const TextBuffer &m_buffer;
    const TextBuffer::Pieces &m_pieces;
    size_t m_piece = 0;
    qsizetype m_byte = 0;   // within the current piece
    qint64 m_key = 0;
    qint64 m_lines = 0;
};

} // namespace

void TextDocument::replaceStretches(const QVector<TextReplacement> &stretches)
{
    const qint64 total = length();
    std::vector<Edit> edits;
    edits.reserve(size_t(stretches.size()));
    qint64 done = 0;
    for (const TextReplacement &r : stretches) {
        const qint64 from = snap(int(qBound<qint64>(0, qint64(r.start), total)), false);
        const qint64 to = snap(int(qBound<qint64>(from, qint64(r.start) + r.length, total)), true);
        if (to <= from || from < done)
            continue;
        edits.push_back(Edit{from, to, &r.text});
        done = to;
    }
    if (edits.empty())
        return;
    const qint64 lo = edits.front().from, hi = edits.back().to;
    const int anchorBefore = m_anchor, caretBefore = m_caret;
    if (m_depth == 0)
        m_stepOpen = false;

    Change ch;
    ch.at = lo;
    const bool tracked = m_breaks.tracked();
    const int firstBreak = tracked ? m_buffer.lineOf(lo) : 0;
    takeOut(lo, hi - lo, &ch.removed, &ch.removedRuns, &ch.removedBreaks);

    qint64 oldBytes = 0;
    for (const TextBuffer::Piece &p : ch.removed)
        oldBytes += p.bytes;
    QByteArray bytes;
    bytes.reserve(oldBytes + qint64(edits.size()) * (edits.front().text->size() + 4));
    QByteArray breaks;   // the styles of the new span's breaks, when kept
    std::vector<ColourRuns::StretchEdit> colourEdits;
    colourEdits.reserve(edits.size());
    PieceCursor cursor(m_buffer, ch.removed);
    qint64 breakIndex = 0;   // into ch.removedBreaks
    qint64 at = lo;
    // The new texts of Replace All are mostly one text: its bytes are made
    // once.
    const QString *lastText = nullptr;
    QByteArray textBytes;
    qint64 textUnits = 0, textLines = 0;
    for (const Edit &e : edits) {
        const qint64 kept = cursor.pass(e.from - at, &bytes);
        if (tracked)
            breaks += ch.removedBreaks.mid(breakIndex, kept);
        breakIndex += kept + cursor.pass(e.to - e.from, nullptr);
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
        colourEdits.push_back(ColourRuns::StretchEdit{e.from - lo, e.to - lo, textUnits});
        at = e.to;
    }

    ch.inserted = m_buffer.insertUtf8(lo, bytes);
    bytes = QByteArray();
    m_breaks.insert(firstBreak, breaks);
    m_colours.insertEdited(lo, ch.removedRuns, colourEdits);
    const qint64 added = TextBuffer::keyOf(ch.inserted);
    m_pending.reset();

    // One step, or a part of the open command's.
    m_steps.resize(size_t(m_done));
    Step *last = m_steps.empty() ? nullptr : &m_steps.back();
    if (m_depth > 0 && m_stepOpen && last) {
        last->changes.push_back(std::move(ch));
    } else {
        Step s;
        s.anchorBefore = anchorBefore;
        s.caretBefore = caretBefore;
        s.changes.push_back(std::move(ch));
        m_steps.push_back(std::move(s));
        last = &m_steps.back();
        m_stepOpen = m_depth > 0;
    }
    m_done = int(m_steps.size());
    ++m_revision;
    if (edited)
        edited(int(lo), int(hi - lo), int(added));
    moveSelection(int(lo), int(lo));
    last->anchorAfter = m_anchor;
    last->caretAfter = m_caret;
}
