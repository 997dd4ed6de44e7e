/*
 * Keeps the mirror as chunks that start as stretches of one shared string and get their own copy
 * only when first edited. m_starts holds each chunk's offset and is rebuilt by renumber from the
 * first chunk an edit touched, so chunkAt can binary-search it. replace edits the chunks in step
 * with the widget or drops the whole mirror; visit and chunk read it back. After invalidate, only
 * reset makes it usable again.
 */
#include "TextMirror.h"

#include <algorithm>

void TextMirror::invalidate()
{
    m_valid = false;
    m_base.clear();
    m_chunks.clear();
    m_starts.clear();
    m_length = 0;
}

void TextMirror::reset(const QString &text)
{
    invalidate();
    m_base = text;   // shared, not copied
    // Cuts the text into ChunkSize stretches, the last one shorter: 150,000 characters give
    // 65,536, 65,536 and 18,928.
    for (qsizetype i = 0; i < text.size(); i += ChunkSize)
        m_chunks.push_back(Chunk{QString(), i, int(std::min<qsizetype>(ChunkSize, text.size() - i))});
    // An empty text still gets one empty chunk, so chunkAt and replace always have a chunk to land
    // in.
    if (m_chunks.empty())
        m_chunks.push_back(Chunk{});
    m_length = int(text.size());
    renumber(0);
    m_valid = true;
}

QStringView TextMirror::view(const Chunk &c) const
{
    return c.base >= 0 ? QStringView(m_base).mid(c.base, c.size) : QStringView(c.own);
}

QString &TextMirror::own(Chunk &c)
{
    // A chunk still pointing into m_base is copied out once; base = -1 then makes view read the
    // copy.
    if (c.base >= 0) {
        c.own = view(c).toString();
        c.base = -1;
    }
    return c.own;
}

void TextMirror::renumber(size_t from)
{
    m_starts.resize(m_chunks.size());
    // Starts before `from` are unchanged, so numbering resumes at the previous chunk's start plus
    // its size.
    int start = from == 0 ? 0 : m_starts[from - 1] + m_chunks[from - 1].size;
    for (size_t i = from; i < m_chunks.size(); ++i) {
        m_starts[i] = start;
        start += m_chunks[i].size;
    }
}

int TextMirror::chunkAt(int pos) const
{
    // The last chunk whose start is at or before pos.
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), pos);
    // A position on a boundary goes to the later chunk: with starts [0, 65536], pos 65536 gives
    // chunk 1, and pos == length gives the last chunk.
    return int(std::max<std::ptrdiff_t>(0, (it - m_starts.begin()) - 1));
}

bool TextMirror::replace(int pos, int removed, const QString &added)
{
    if (!m_valid)
        return false;
    // An edit outside the text means the mirror no longer matches the widget, so it is dropped
    // until reset fills it again.
    if (pos < 0 || removed < 0 || pos + removed > m_length) {
        invalidate();
        return false;
    }
    const size_t first = size_t(chunkAt(pos));
    // Remove across as many chunks as the range spans.
    int left = removed;
    int at = pos - m_starts[first];
    for (size_t i = first; left > 0 && i < m_chunks.size(); ++i) {
        const int take = std::min(left, m_chunks[i].size - at);
        if (take > 0) {
            QString &s = own(m_chunks[i]);
            s.remove(at, take);
            m_chunks[i].size = int(s.size());
            left -= take;
        }
        at = 0;
    }
    // Insert into the chunk that holds pos; split it when it grew too big.
    if (!added.isEmpty()) {
        QString &s = own(m_chunks[first]);
        s.insert(pos - m_starts[first], added);
        m_chunks[first].size = int(s.size());
        // Splits only past twice ChunkSize, into ChunkSize parts: 140,000 characters become
        // 65,536, 65,536 and 8,928.
        if (s.size() > 2 * ChunkSize) {
            std::vector<Chunk> parts;
            for (qsizetype k = 0; k < s.size(); k += ChunkSize) {
                const QString part = s.mid(k, ChunkSize);
                parts.push_back(Chunk{part, -1, int(part.size())});
            }
            m_chunks.erase(m_chunks.begin() + std::ptrdiff_t(first));
            m_chunks.insert(m_chunks.begin() + std::ptrdiff_t(first), parts.begin(), parts.end());
        }
    }
    // Drop chunks that emptied, keeping at least one.
    for (size_t k = m_chunks.size(); k-- > first && m_chunks.size() > 1;) {
        if (m_chunks[k].size == 0)
            m_chunks.erase(m_chunks.begin() + std::ptrdiff_t(k));
    }
    m_length += int(added.size()) - removed;
    // The drop loop may have erased the chunk at `first` when it was the last one, hence the
    // clamp.
    renumber(std::min(first, m_chunks.size() - 1));
    return true;
}

void TextMirror::visit(int pos, const std::function<bool(QStringView)> &take) const
{
    if (!m_valid || pos >= m_length)
        return;
    pos = std::max(0, pos);
    for (size_t i = size_t(chunkAt(pos)); i < m_chunks.size(); ++i) {
        // Only the first chunk visited can start before pos; the empty placeholder chunk is
        // skipped without calling take.
        const int from = std::max(0, pos - m_starts[i]);
        if (from < m_chunks[i].size && !take(view(m_chunks[i]).mid(from)))
            return;
    }
}
