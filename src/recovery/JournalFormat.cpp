/*
 * Turns journal contents into bytes and back: little-endian integer writers and readers, a
 * table-driven CRC-32, and builders for the opening and for each kind of record. Each record
 * builder lays out its payload with putU64, putU32 and raw bytes, then hands it to frame, which
 * puts the type and length in front and the CRC of all of that after. The reader must take the
 * fields back in exactly the order these builders write them, so a change to any layout here needs
 * the same change on the reading side.
 */
#include "JournalFormat.h"

#include <array>

namespace JournalFormat {

namespace {

// Slicing-by-8 tables of the reflected CRC-32 (polynomial 0xEDB88320, as
// zlib and PNG use): eight bytes a step, so checking a 50 MB snapshot costs
// tens of milliseconds rather than a byte-at-a-time loop's hundreds.
using CrcTables = std::array<std::array<quint32, 256>, 8>;

// The tables are built on the first call only; a function-local static is initialised once, even
// when several threads call at the same time.
const CrcTables &crcTables()
{
    static const CrcTables tables = [] {
        CrcTables t{};
        // t[0] is the classic byte-at-a-time table: each entry is byte i run through eight
        // shift-and-xor rounds of the polynomial.
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        // t[s][i] is t[s-1][i] pushed through one more zero byte, which lets the main loop fold
        // eight input bytes with eight independent lookups.
        for (quint32 i = 0; i < 256; ++i)
            for (int s = 1; s < 8; ++s)
                t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
        return t;
    }();
    return tables;
}

// The length prefix counts UTF-8 bytes, not characters: "é" is written as 02 00 00 00 followed by
// its two bytes.
void putString(QByteArray &out, const QString &s)
{
    const QByteArray utf8 = s.toUtf8();
    putU32(out, quint32(utf8.size()));
    out += utf8;
}

} // namespace

// Passing an earlier result as `crc` continues it: crc32(b, n, crc32(a, m)) equals the CRC of a
// followed by b. This is how a frame's CRC is built from pieces, and with the default of 0 a fresh
// CRC starts.
quint32 crc32(const char *data, qsizetype size, quint32 crc)
{
    const CrcTables &t = crcTables();
    const auto *p = reinterpret_cast<const quint8 *>(data);
    crc = ~crc;
    for (; size >= 8; size -= 8, p += 8) {
        // Only the first four bytes are xored with the running CRC, because the CRC is 32 bits
        // wide; the byte furthest from the end of the group goes through t[7].
        const quint32 lo = crc ^ (quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
        const quint32 hi = quint32(p[4]) | quint32(p[5]) << 8 | quint32(p[6]) << 16 | quint32(p[7]) << 24;
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24]
            ^ t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    }
    // Any tail of 0 to 7 bytes is taken one byte at a time.
    for (; size > 0; --size, ++p)
        crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Lowest byte first: 0x0102 is written as 02 01 00 00 00 00 00 00.
void putU64(QByteArray &out, quint64 v)
{
    for (int i = 0; i < 8; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

void putU32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// The inverse of putU64, read from the highest byte down; the caller must make sure 8 bytes are
// there.
quint64 getU64(const char *p)
{
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

quint32 getU32(const char *p)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

// 8 magic bytes and a 4-byte version, matching OpeningBytes.
QByteArray opening()
{
    QByteArray out(Magic, sizeof Magic);
    putU32(out, Version);
    return out;
}

QByteArray frameStart(Record type, quint64 payloadBytes)
{
    QByteArray out;
    out.append(char(type));
    putU64(out, payloadBytes);
    return out;
}

QByteArray frameEnd(quint32 crc)
{
    QByteArray out;
    putU32(out, crc);
    return out;
}

// The CRC covers the 9 start bytes and the payload, so a framed record is 13 bytes longer than its
// payload.
QByteArray frame(Record type, const QByteArray &payload)
{
    QByteArray out = frameStart(type, quint64(payload.size()));
    out += payload;
    out += frameEnd(crc32(out.constData(), out.size()));
    return out;
}

QByteArray headerRecord(const Header &h)
{
    QByteArray p;
    putString(p, h.path);
    p.append(char(h.encoding));
    p.append(char(h.lineBreak));
    p.append(char(h.encodingSettled ? 1 : 0));
    putU64(p, quint64(h.pid));
    putU64(p, quint64(h.writtenMs));
    p.append(char(h.fileStamp.valid ? 1 : 0));
    putU64(p, h.fileStamp.device);
    putU64(p, h.fileStamp.inode);
    putU64(p, quint64(h.fileStamp.size));
    putU64(p, quint64(h.fileStamp.mtimeNs));
    return frame(Record::Header, p);
}

// The digest has a length prefix and the path has none, because the path runs to the end of the
// payload.
QByteArray baseFileRecord(const QString &path, const FileStamp &s, const QByteArray &digest)
{
    QByteArray p;
    putU64(p, s.device);
    putU64(p, s.inode);
    putU64(p, quint64(s.size));
    putU64(p, quint64(s.mtimeNs));
    putU32(p, quint32(digest.size()));
    p += digest;
    p += path.toUtf8();
    return frame(Record::BaseFile, p);
}

// The text has no length prefix; it is the rest of the payload.
QByteArray editRecord(qint64 at, qint64 removed, const QString &text)
{
    QByteArray p;
    putU64(p, quint64(at));
    putU64(p, quint64(removed));
    p += text.toUtf8();
    return frame(Record::Edit, p);
}

// The prefix is not framed here: it is 9 bytes followed by the styles, and the caller appends the
// text and frames the whole.
QByteArray snapshotPrefix(TextFileFormat::Break common, const QByteArray &styles)
{
    QByteArray p;
    p.append(char(common));
    putU64(p, quint64(styles.size()));
    p += styles;
    return p;
}

} // namespace JournalFormat
