/*
 * Keeps a document's text as UTF-8 pieces in a SumTree. Each piece points into one of several byte
 * buffers: buffer 0 holds the text given to setUtf8, later buffers take added text. Each piece
 * also carries its unit and line counts, so edits split and join pieces without copying bytes.
 * Editor offsets count a stored LF twice, since it reads back as CR LF. Reads walk the pieces from
 * the one holding an offset and decode them to UTF-16. Look-ups by line or byte descend the tree
 * by the matching sum.
 */
#include "engine/text/TextBuffer.h"

#include <cstring>

#include "engine/text/Utf8Text.h"
#include "engine/text/LargeBuffer.h"

namespace {

// Add blocks reserve at least this many bytes; insertUtf8 gives a text of this size or more a
// buffer of its own instead.
constexpr qsizetype kBlock = 1 << 20;   // add-buffer block size

bool isHigh(QChar c) { return c.isHighSurrogate(); }
bool isLow(QChar c) { return c.isLowSurrogate(); }

// Largest cut at or before `limit` that starts a character.
qsizetype characterBoundary(const char *p, qsizetype limit)
{
    // Steps back over continuation bytes (10xxxxxx) from the byte after the cut; e.g. a three-byte
    // character at bytes 3..5 and limit 5 gives 3. It returns 0 when no character starts after
    // byte 0.
    while (limit > 0 && (uchar(p[limit]) & 0xC0) == 0x80)
        --limit;
    return limit;
}

} // namespace

TextBuffer::TextBuffer()
{
    // Buffer 0 starts empty. appendText reads m_addBuffer 0 as no add block open, so added text
    // never lands in buffer 0.
    m_buffers.emplace_back();
}

TextBuffer::Piece TextBuffer::makePiece(quint32 buffer, quint32 start, quint32 bytes) const
{
    // Counting the bytes once here lets every later sum come from the stored units and lines
    // without reading the bytes again.
    Piece p;
    p.buffer = buffer;
    p.start = start;
    p.bytes = bytes;
    const Utf8Text::Counts c = Utf8Text::count(m_buffers[buffer].constData() + start, bytes);
    p.units = qint32(c.units);
    p.lines = qint32(c.lines);
    return p;
}

std::pair<TextBuffer::Piece, TextBuffer::Piece> TextBuffer::cut(const Piece &p, qint64 key) const
{
    // The byte where editor key `key` falls inside the piece splits it into two pieces over the
    // same buffer, and both halves are recounted.
    const qsizetype at = Utf8Text::byteAtKey(bytesOf(p), p.bytes, key);
    return {makePiece(p.buffer, p.start, quint32(at)),
            makePiece(p.buffer, p.start + quint32(at), p.bytes - quint32(at))};
}

void TextBuffer::setUtf8(const QByteArray &bytes, qsizetype from)
{
    // All pieces and buffers go. Bytes before `from` stay in buffer 0 but in no piece, and
    // m_addBuffer 0 makes the next append open a fresh block.
    m_tree.clear();
    m_buffers.clear();
    m_buffers.push_back(bytes);
    m_addBuffer = 0;
    const char *p = bytes.constData();
    qsizetype at = from;
    const qsizetype n = bytes.size();
    while (at < n) {
        qsizetype len = qMin<qsizetype>(MaxPiece, n - at);
        // Unless a piece reaches the end it ends at a character start. qMax with 1 keeps the loop
        // moving when none is found.
        if (at + len < n)
            len = qMax<qsizetype>(1, characterBoundary(p + at, len));
        m_tree.append(makePiece(0, quint32(at), quint32(len)));
        at += len;
    }
}

TextBuffer::Pieces TextBuffer::appendText(const QByteArray &utf8)
{
    // Copies the bytes into add blocks, one piece per stretch written to a block, and returns the
    // pieces in order for insertPieces.
    Pieces out;
    qsizetype at = 0;
    const qsizetype n = utf8.size();
    while (at < n) {
        QByteArray &block = m_buffers[m_addBuffer];
        // Appends are kept within a block's reserved capacity. A new block is reserved for at
        // least kBlock bytes or all that remains; e.g. a 3 MiB text gets one block of 3 MiB.
        if (m_addBuffer == 0 || block.size() >= block.capacity()) {
            // A fresh block; large insertions get one of their own size.
            m_buffers.emplace_back();
            m_addBuffer = quint32(m_buffers.size() - 1);
            m_buffers.back().reserve(qMax(kBlock, n - at));
            continue;
        }
        qsizetype room = block.capacity() - block.size();
        // len is the least of MaxPiece, the room left and what remains. Unless it reaches the end
        // it is pulled back to a character start, which is 0 when the room is smaller than the
        // next character.
        qsizetype len = qMin<qsizetype>(qMin<qsizetype>(MaxPiece, room), n - at);
        if (at + len < n)
            len = characterBoundary(utf8.constData() + at, len);
        if (len == 0) {
            // Not even one character fits: start a new block.
            block.squeeze();
            m_buffers.emplace_back();
            m_addBuffer = quint32(m_buffers.size() - 1);
            m_buffers.back().reserve(qMax(kBlock, n - at));
            continue;
        }
        // The piece's start is the block's size before the append.
        const quint32 start = quint32(block.size());
        block.append(utf8.constData() + at, len);
        out.push_back(makePiece(m_addBuffer, start, quint32(len)));
        at += len;
    }
    return out;
}

TextBuffer::Pieces TextBuffer::insert(qint64 offset, QStringView text)
{
    QByteArray utf8;
    // Text holding a CR goes through toSingleBreaks before encoding. Empty text inserts nothing
    // and returns no pieces.
    Utf8Text::append(utf8, text.contains(QLatin1Char('\r')) ? QStringView(Utf8Text::toSingleBreaks(text)) : text);
    if (utf8.isEmpty())
        return {};
    const Pieces pieces = appendText(utf8);
    insertPieces(offset, pieces);
    return pieces;
}

TextBuffer::Pieces TextBuffer::insertUtf8(qint64 offset, const QByteArray &utf8)
{
    if (utf8.isEmpty())
        return {};
    Pieces pieces;
    // Bytes are taken as already in stored form, with no break conversion. Texts below a block's
    // size are copied into add blocks like typed text.
    if (utf8.size() < kBlock) {
        pieces = appendText(utf8);
    } else {
        // Bytes as many as a block become a buffer of their own, shared
        // with the caller rather than copied; new text never goes there.
        m_buffers.push_back(utf8);
        const quint32 buffer = quint32(m_buffers.size() - 1);
        const char *p = utf8.constData();
        const qsizetype n = utf8.size();
        // Cut as in setUtf8: at most MaxPiece bytes a piece, ending on a character start.
        for (qsizetype at = 0; at < n;) {
            qsizetype len = qMin<qsizetype>(MaxPiece, n - at);
            if (at + len < n)
                len = qMax<qsizetype>(1, characterBoundary(p + at, len));
            pieces.push_back(makePiece(buffer, quint32(at), quint32(len)));
            at += len;
        }
    }
    insertPieces(offset, pieces);
    return pieces;
}

void TextBuffer::insertPieces(qint64 offset, const Pieces &pieces)
{
    if (pieces.empty())
        return;
    // A position outside the text is clamped to its start or end.
    offset = qBound<qint64>(0, offset, length());
    // Typing extends the piece before the caret when the new bytes follow
    // its own in the same block: one piece per run of typing, not per key.
    if (pieces.size() == 1 && offset > 0) {
        const Piece &add = pieces.front();
        // The piece holding the unit just before the caret.
        const auto place = m_tree.findKey(offset - 1);
        if (place.node != m_tree.None) {
            const Piece &prev = m_tree.leaf(place.node);
            // Joins only when that piece ends exactly at offset, lies in the same buffer, and has
            // its bytes end where the new ones begin. The joined piece must also stay within
            // MaxPiece. E.g. typing 'a' then 'b' appends b right after a in the add block, so the
            // piece grows by one byte.
            if (place.before.key() + prev.key() == offset && prev.buffer == add.buffer
                && prev.start + prev.bytes == add.start && prev.bytes + add.bytes <= quint32(MaxPiece)) {
                m_tree.modifyAt(offset - 1, [&add](Piece &p) {
                    p.bytes += add.bytes;
                    p.units += add.units;
                    p.lines += add.lines;
                });
                return;
            }
        }
    }
    // Otherwise the tree is split at offset, a piece straddling it is cut, and the new pieces go
    // between the halves.
    m_tree.insertAt(offset, pieces, [this](const Piece &p, qint64 key) { return cut(p, key); });
}

TextBuffer::Pieces TextBuffer::remove(qint64 from, qint64 to)
{
    // Both ends are clamped so that 0 <= from <= to <= length(). The removed pieces still point
    // into their buffers, so insertPieces can put the same text back.
    from = qBound<qint64>(0, from, length());
    to = qBound<qint64>(from, to, length());
    return m_tree.removeRange(from, to, [this](const Piece &p, qint64 key) { return cut(p, key); });
}

qint64 TextBuffer::keyOf(const Pieces &pieces)
{
    // The editor length of the pieces, a stored LF counting two.
    qint64 k = 0;
    for (const Piece &p : pieces)
        k += p.key();
    return k;
}

void TextBuffer::forEachPiece(qint64 offset,
                              const std::function<bool(const char *, qsizetype, qint64)> &take) const
{
    // Hands over each piece's bytes with the editor offset where it starts.
    m_tree.forEachFrom(offset, [&](const Piece &p, const Piece::Sum &before) {
        return take(bytesOf(p), p.bytes, before.key());
    });
}

void TextBuffer::forEachPieceWithSums(qint64 offset,
                                      const std::function<bool(const Piece &, const Piece::Sum &)> &take) const
{
    m_tree.forEachFrom(offset, [&](const Piece &p, const Piece::Sum &before) { return take(p, before); });
}

qint64 TextBuffer::keyAtByte(qint64 byte) const
{
    // Descends by the byte sum to the piece holding `byte`, then counts units and lines before it
    // in that piece. E.g. 3 bytes "ab\n" count 3 units and 1 line, so 4 units on from the piece's
    // start. Past the end it gives length().
    const auto place = m_tree.find([byte](const Piece::Sum &s) { return s.bytes > byte; });
    if (place.node == m_tree.None)
        return length();
    const Piece &p = m_tree.leaf(place.node);
    const Utf8Text::Counts c = Utf8Text::count(bytesOf(p), qsizetype(byte - place.before.bytes));
    return place.before.key() + c.units + c.lines;
}

qsizetype TextBuffer::byteInPiece(const Piece &p, qint64 pieceKey, qint64 offset) const
{
    // Adds each byte's key (0 for a continuation byte) from the piece start until `offset` is
    // reached. It returns -1 when the key jumps past `offset`, i.e. `offset` lies inside a break
    // or a surrogate pair. E.g. for "a\nb" from 0, offset 3 gives byte 2, but offset 2 gives -1.
    const char *bytes = bytesOf(p);
    qint64 key = pieceKey;
    qsizetype skip = 0;
    while (key < offset && skip < qsizetype(p.bytes))
        key += Utf8Text::keyOfLead(uchar(bytes[skip++]));
    // Past the continuation bytes of the character just counted.
    while (skip < qsizetype(p.bytes) && Utf8Text::keyOfLead(uchar(bytes[skip])) == 0)
        ++skip;
    return key == offset ? skip : -1;
}

qint64 TextBuffer::appendUtf8(qint64 offset, qsizetype minBytes, QByteArray &out) const
{
    // Appends stored bytes from `offset` on, the first piece from the character there and later
    // pieces whole, until at least minBytes were added. It returns the editor offset where the
    // added bytes end, `offset` itself at the end of text, and -1 outside the text or inside a
    // character.
    if (offset < 0 || offset > length())
        return -1;
    if (offset == length())
        return offset;
    const qsizetype start = out.size();
    qint64 end = -1;
    m_tree.forEachFrom(offset, [&](const Piece &p, const Piece::Sum &before) {
        const char *bytes = bytesOf(p);
        qsizetype skip = 0;
        // end < 0 marks the first piece visited.
        if (end < 0) {
            // The first piece: from the character at `offset`.
            skip = byteInPiece(p, before.key(), offset);
            if (skip < 0)
                return false;
        }
        out.append(bytes + skip, qsizetype(p.bytes) - skip);
        end = before.key() + p.key();
        return out.size() - start < minBytes;
    });
    return end;
}

QByteArray TextBuffer::loadedRun(qint64 offset, qsizetype minBytes, qsizetype &byte, qsizetype &count,
                                 qint64 &end) const
{
    // Reports how far from `offset` the text reads straight from buffer 0 in order. Every piece
    // must lie in buffer 0 and start where the one before ended. byte is the position of `offset`
    // in buffer 0, count the run's bytes and end its editor end.
    byte = -1;
    count = 0;
    end = -1;
    if (offset < 0 || offset >= length())
        return QByteArray();
    qsizetype next = -1;   // where the next piece must start in buffer 0
    m_tree.forEachFrom(offset, [&](const Piece &p, const Piece::Sum &before) {
        // The run stops at the first piece elsewhere or out of order.
        if (p.buffer != 0 || (next >= 0 && qsizetype(p.start) != next))
            return false;
        if (next < 0) {
            const qsizetype skip = byteInPiece(p, before.key(), offset);
            if (skip < 0)
                return false;
            byte = qsizetype(p.start) + skip;
        }
        next = qsizetype(p.start) + qsizetype(p.bytes);
        end = before.key() + p.key();
        // Stops once the run covers minBytes; it may go past by the rest of the last piece.
        return next - byte < minBytes;
    });
    // Empty when the first piece is not in buffer 0 or `offset` falls inside a character.
    if (byte < 0 || end <= offset)
        return QByteArray();
    count = next - byte;
    return m_buffers[0];
}

QByteArray TextBuffer::bytesAt(qint64 byte, qsizetype max) const
{
    QByteArray out;
    const auto place = m_tree.find([byte](const Piece::Sum &s) { return s.bytes > byte; });
    // Empty past the end of the stored bytes or when max is not positive.
    if (place.node == m_tree.None || max <= 0)
        return out;
    qsizetype skip = qsizetype(byte - place.before.bytes);
    // The walk starts at the found piece's first offset, so the byte skip applies to that piece
    // alone.
    m_tree.forEachFrom(place.before.key(), [&](const Piece &p, const Piece::Sum &) {
        const qsizetype take = qMin<qsizetype>(qsizetype(p.bytes) - skip, max - out.size());
        out.append(bytesOf(p) + skip, take);
        skip = 0;
        return out.size() < max;
    });
    return out;
}

QString TextBuffer::text(qint64 from, qint64 count) const
{
    QString out;
    // A negative `from` shortens `count` by as much, and `count` is cut at the end of text. Each
    // stored LF decodes as CR LF. A read starting inside a break or a surrogate pair drops the
    // leading units of that character, and writing stops at `count`.
    const qint64 total = length();
    if (from < 0) {
        count += from;
        from = 0;
    }
    count = qMin(count, total - from);
    if (count <= 0)
        return out;
    // Large reads get a buffer offered for huge pages: filling it then costs
    // far fewer page faults.
    out = count >= (qint64(4) << 20) ? newLargeBuffer<QString>(count) : QString(count, Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    qint64 written = 0;
    qint64 skip = -1;   // units to drop before `from` inside the first piece
    forEachPiece(from, [&](const char *bytes, qsizetype size, qint64 at) {
        const auto *u = reinterpret_cast<const uchar *>(bytes);
        qsizetype i = 0;
        if (skip < 0) {
            // Start at the character holding `from`, then drop the units
            // before it (the CR of a break, the high half of a pair).
            i = Utf8Text::byteAtKey(bytes, size, from - at);
            qint64 k = from - at;
            // byteAtKey moves past a character that `from` falls inside:
            // step back to that character's start.
            qsizetype j = i;
            qint64 keyAtJ = 0;
            {
                // Key at byte i, counted from the piece start.
                const Utf8Text::Counts c = Utf8Text::count(bytes, i);
                keyAtJ = c.units + c.lines;
            }
            // E.g. `from` on the LF half of a break: i lies past the '\n', so j steps back to it
            // and keyAtJ falls to the break's start. That is one less than k, so skip = 1 drops
            // the CR.
            if (keyAtJ > k) {
                do {
                    --j;
                } while (j > 0 && (u[j] & 0xC0) == 0x80);
                i = j;
                keyAtJ -= Utf8Text::keyOfLead(u[j]);
            }
            skip = k - keyAtJ;
        }
        while (i < size && written < count) {
            const uchar b = u[i];
            char16_t units[2];
            int n;
            if (b < 0x80) {
                if (b == '\n') {
                    units[0] = u'\r';
                    units[1] = u'\n';
                    n = 2;
                } else {
                    if (skip == 0) {
                        // Runs of plain characters go straight through,
                        // eight at a time where no break is among them.
                        qsizetype run = i;
                        // The fast path stops at the piece's end and at the units still wanted,
                        // each ASCII byte being one unit.
                        const qsizetype limit = qMin<qsizetype>(size, i + (count - written));
                        char16_t *dst = o + written;
                        while (limit - run >= 8) {
                            quint64 chunk;
                            std::memcpy(&chunk, u + run, 8);
                            // x has a zero byte exactly where chunk holds '\n'. The
                            // subtract-and-mask test finds whether any zero byte exists, and the
                            // 0x80 mask finds a non-ASCII byte; either ends the eight-byte copy.
                            const quint64 x = chunk ^ 0x0A0A0A0A0A0A0A0AULL;
                            if ((chunk & 0x8080808080808080ULL)
                                || ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL))
                                break;
                            for (int k = 0; k < 8; ++k)
                                dst[k] = u[run + k];
                            dst += 8;
                            run += 8;
                        }
                        while (run < limit && u[run] < 0x80 && u[run] != '\n')
                            *dst++ = u[run++];
                        written = dst - o;
                        i = run;
                        continue;
                    }
                    units[0] = b;
                    n = 1;
                }
                ++i;
            } else if (b < 0xE0) {
                // Pieces are built to end on whole characters, so a character's continuation bytes
                // are read from this piece.
                units[0] = char16_t(((b & 0x1F) << 6) | (u[i + 1] & 0x3F));
                n = 1;
                i += 2;
            } else if (b < 0xF0) {
                units[0] = char16_t(((b & 0x0F) << 12) | ((u[i + 1] & 0x3F) << 6) | (u[i + 2] & 0x3F));
                n = 1;
                i += 3;
            } else {
                const uint cp = ((b & 0x07) << 18) | ((u[i + 1] & 0x3F) << 12) | ((u[i + 2] & 0x3F) << 6)
                    | (u[i + 3] & 0x3F);
                // E.g. U+1F600: cp - 0x10000 = 0xF600, giving high 0xD83D and low 0xDE00.
                units[0] = char16_t(0xD800 + ((cp - 0x10000) >> 10));
                units[1] = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
                n = 2;
                i += 4;
            }
            // skip drops units only from the first character decoded; after it every unit is
            // written.
            for (int k = int(skip); k < n && written < count; ++k)
                o[written++] = units[k];
            skip = 0;
        }
        return written < count;
    });
    // written falls short of count only when the pieces run out first.
    out.truncate(written);
    return out;
}

QChar TextBuffer::charAt(qint64 offset) const
{
    if (offset < 0 || offset >= length())
        return QChar();
    // One unit through text(): at the two offsets of a break this gives CR, then LF.
    const QString s = text(offset, 1);
    return s.isEmpty() ? QChar() : s.at(0);
}

qint64 TextBuffer::snap(qint64 offset, bool forward) const
{
    // Moves an offset off the middle of a CR LF pair, always forward past the LF, or of a
    // surrogate pair, forward or back as asked. E.g. an offset between a CR at 4 and its LF gives
    // 6.
    offset = qBound<qint64>(0, offset, length());
    if (offset == 0 || offset == length())
        return offset;
    const QString around = text(offset - 1, 2);
    if (around.size() < 2)
        return offset;
    if (around.at(0) == QLatin1Char('\r') && around.at(1) == QLatin1Char('\n'))
        return offset + 1;
    if (isHigh(around.at(0)) && isLow(around.at(1)))
        return forward ? offset + 1 : offset - 1;
    return offset;
}

int TextBuffer::lineOf(qint64 offset) const
{
    offset = qBound<qint64>(0, offset, length());
    const auto place = m_tree.findKey(offset);
    // At or past the end of text the total line count is returned.
    if (place.node == m_tree.None)
        return int(m_tree.total().lines);
    const Piece &p = m_tree.leaf(place.node);
    const qsizetype at = Utf8Text::byteAtKey(bytesOf(p), p.bytes, offset - place.before.key());
    // A break is on the line it ends; byteAtKey moved past it only when the
    // offset was its LF half, which belongs to that line as well.
    qint64 lines = place.before.lines + Utf8Text::count(bytesOf(p), at).lines;
    if (at > 0 && bytesOf(p)[at - 1] == '\n') {
        const Utf8Text::Counts c = Utf8Text::count(bytesOf(p), at);
        // E.g. on the LF half of a break the '\n' has been counted, but the offset after it passes
        // `offset`, so the line is taken back by one.
        if (place.before.key() + c.units + c.lines > offset)
            --lines;
    }
    return int(lines);
}

qint64 TextBuffer::lineStart(int line) const
{
    if (line <= 0)
        return 0;
    const qint64 target = line;
    const auto place = m_tree.find([target](const Piece::Sum &s) { return s.lines >= target; });
    if (place.node == m_tree.None)
        return length();
    const Piece &p = m_tree.leaf(place.node);
    const char *b = bytesOf(p);
    qint64 seen = place.before.lines;
    for (qsizetype i = 0; i < qsizetype(p.bytes); ++i) {
        if (b[i] == '\n' && ++seen == target) {
            const Utf8Text::Counts c = Utf8Text::count(b, i + 1);
            return place.before.key() + c.units + c.lines;
        }
    }
    return length();
}

qint64 TextBuffer::lineEnd(int line) const
{
    // A line ends before its break: the next line's start less the two units of the break. The
    // last line ends at length().
    if (line + 1 >= lineCount())
        return length();
    return lineStart(line + 1) - 2;
}
