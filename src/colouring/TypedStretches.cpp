/*
 * Maps between editor offsets and scan offsets using a list of typed stretches, ordered by the
 * scan offset each sits before. Every query walks that list from the front, adding up typedBefore
 * (the typed units already passed) to turn a stretch's scan offset into its editor start. edit
 * keeps the list in step with changes to the editor's text and reports what the scanned text lost
 * and gained. paint uses forEachPiece to carry scan-offset spans onto editor offsets, around the
 * typed text.
 */
#include "TypedStretches.h"

#include <QtGlobal>

#include "editor/IEditor.h"

int TypedStretches::total() const
{
    int n = 0;
    for (const Stretch &s : m_stretches)
        n += s.length;
    return n;
}

int TypedStretches::toScan(int offset) const
{
    int typedBefore = 0;
    for (const Stretch &s : m_stretches) {
        const int start = s.at + typedBefore;
        // With one stretch {at 5, length 3}, editor offsets 5 to 7 all give 5, offset 8 gives 8 -
        // 3 = 5 and offset 9 gives 6.
        if (offset <= start)
            break;
        if (offset < start + s.length)
            return s.at;
        typedBefore += s.length;
    }
    return offset - typedBefore;
}

int TypedStretches::toEditor(int scan) const
{
    int typedBefore = 0;
    for (const Stretch &s : m_stretches) {
        // A stretch sitting before scan itself is counted: with {5, 3}, scan 5 gives editor 8.
        if (s.at > scan)
            break;
        typedBefore += s.length;
    }
    return scan + typedBefore;
}

void TypedStretches::forEachPiece(int from, int to, const std::function<void(int, int)> &take) const
{
    if (to <= from)
        return;
    int typedBefore = 0;
    int pos = from;
    for (const Stretch &s : m_stretches) {
        // Typed text before `from` lies outside [from, to) and only shifts the pieces. With {5, 3}
        // and [2, 9) the calls are take(2, 3) and take(8, 4).
        if (s.at <= from) {
            typedBefore += s.length;
            continue;
        }
        if (s.at >= to)
            break;
        take(pos + typedBefore, s.at - pos);
        pos = s.at;
        typedBefore += s.length;
    }
    take(pos + typedBefore, to - pos);
}

TypedStretches::ScanEdit TypedStretches::edit(int at, int removed, int added, bool typed)
{
    ScanEdit out;
    out.at = toScan(at);
    if (removed > 0) {
        const int end = at + removed;
        const int scanEnd = toScan(end);
        out.removed = scanEnd - out.at;
        int typedBefore = 0;
        std::vector<Stretch> kept;
        kept.reserve(m_stretches.size());
        // start is the stretch's editor start before the edit, so typedBefore adds each length
        // before it is cut.
        for (Stretch s : m_stretches) {
            const int start = s.at + typedBefore;
            typedBefore += s.length;
            s.length -= qMax(0, qMin(start + s.length, end) - qMax(start, at));
            // Stretches past the removed scan text move back by it; those inside close up at
            // out.at, where neighbours merge to keep one stretch per place.
            if (s.at > scanEnd)
                s.at -= out.removed;
            else if (s.at > out.at)
                s.at = out.at;
            if (s.length <= 0)
                continue;
            if (!kept.empty() && kept.back().at == s.at)
                kept.back().length += s.length;
            else
                kept.push_back(s);
        }
        m_stretches = std::move(kept);
    }
    if (added <= 0)
        return out;
    int typedBefore = 0;
    if (typed) {
        // Typing at or inside a stretch grows it.
        size_t i = 0;
        for (; i < m_stretches.size(); ++i) {
            Stretch &s = m_stretches[i];
            const int start = s.at + typedBefore;
            // Typing right at either edge of a stretch joins it. Otherwise the first stretch
            // starting after `at` ends the search and the new one goes in before it, and out.added
            // stays 0.
            if (at >= start && at <= start + s.length) {
                s.length += added;
                return out;
            }
            if (at < start)
                break;
            typedBefore += s.length;
        }
        m_stretches.insert(m_stretches.begin() + qsizetype(i), Stretch{out.at, added});
        return out;
    }
    // Text that was not typed is scanned: stretches after it move on, and
    // one it falls inside is cut in two around it.
    out.added = added;
    for (size_t i = 0; i < m_stretches.size(); ++i) {
        Stretch &s = m_stretches[i];
        const int start = s.at + typedBefore;
        typedBefore += s.length;
        // Text put right at a stretch's start goes before it. With {5, 3} and 2 units at editor 6,
        // the head becomes {5, 1} with a tail {7, 2}, and ++i steps over the tail.
        if (at <= start) {
            s.at += added;
        } else if (at < start + s.length) {
            const Stretch tail{s.at + added, start + s.length - at};
            s.length = at - start;
            m_stretches.insert(m_stretches.begin() + qsizetype(i) + 1, tail);
            ++i;
        }
    }
    return out;
}

void TypedStretches::paint(IEditor &editor, const QVector<ColourSpan> &spans) const
{
    if (isEmpty() || spans.isEmpty()) {
        editor.colourSpans(spans);
        return;
    }
    bool ordered = true;
    for (qsizetype i = 1; i < spans.size() && ordered; ++i)
        ordered = spans[i].start >= spans[i - 1].start + spans[i - 1].length;
    if (!ordered) {
        // Around the typed text, which keeps the live colours.
        QVector<ColourSpan> out;
        out.reserve(spans.size() + 8);
        for (const ColourSpan &sp : spans) {
            forEachPiece(sp.start, sp.start + sp.length, [&out, &sp](int from, int length) {
                if (length > 0)
                    out.append(ColourSpan{from, length, sp.colour});
            });
        }
        editor.colourSpans(out);
        return;
    }
    // Spans in order (a slice's runs): the stretches of scanned text between
    // typed ones are walked once beside them, and each stretch is handed
    // over on its own, so that the runs of one still tile it.
    struct Piece {
        int scan;
        int at;   // in the editor's text
        int length;
    };
    std::vector<Piece> pieces;
    const int lo = spans.constFirst().start;
    int scan = lo;
    forEachPiece(lo, spans.constLast().start + spans.constLast().length, [&pieces, &scan](int at, int length) {
        pieces.push_back(Piece{scan, at, length});
        scan += length;
    });
    QVector<ColourSpan> group;
    group.reserve(spans.size() + 1);
    size_t k = 0;
    for (const ColourSpan &sp : spans) {
        const int a = sp.start, b = sp.start + sp.length;
        // The spans are in order, so pieces wholly before this span are never needed again and k
        // only moves forward.
        while (k < pieces.size() && pieces[k].scan + pieces[k].length <= a)
            ++k;
        for (size_t j = k; j < pieces.size() && pieces[j].scan < b; ++j) {
            const int from = qMax(a, pieces[j].scan);
            const int to = qMin(b, pieces[j].scan + pieces[j].length);
            if (to <= from)
                continue;
            const int at = pieces[j].at + (from - pieces[j].scan);
            // A gap in editor offsets means typed text lies between, so the spans so far, which
            // tile one run of text, go to the editor first.
            if (!group.isEmpty() && group.constLast().start + group.constLast().length != at) {
                editor.colourSpans(group);
                group.clear();
            }
            group.append(ColourSpan{at, to - from, sp.colour});
        }
    }
    if (!group.isEmpty())
        editor.colourSpans(group);
}
