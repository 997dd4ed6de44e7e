/*
 * Picks a charset label for a file: a byte-order mark first, then an empty label when the first
 * DeclarationScan bytes hold a META charset, else utf-8 or windows-1252 as Utf8Check judges the
 * file fed in pieces up to CheckLimit. The byte-array overload wraps the bytes in a QBuffer and
 * takes the same path.
 */
#include "webengine/PreviewCharset.h"

#include <QBuffer>
#include <QIODevice>
#include <QRegularExpression>

namespace {

// Checks UTF-8 piece by piece: no overlong forms, no surrogates, nothing
// past U+10FFFF.
class Utf8Check {
public:
    void feed(QByteArrayView bytes)
    {
        for (const char ch : bytes) {
            if (!m_valid)
                return;
            const uchar b = uchar(ch);
            // m_lo and m_hi narrow only the first continuation byte, then return to 80 to BF:
            // after E0 it must be A0 or more (no overlong form), after ED at most 9F (no
            // surrogate), after F0 at least 90, after F4 at most 8F (nothing past U+10FFFF).
            if (m_pending > 0) {
                if (b < m_lo || b > m_hi) {
                    m_valid = false;
                    return;
                }
                m_lo = 0x80;
                m_hi = 0xBF;
                --m_pending;
                continue;
            }
            if (b < 0x80)
                continue;
            if (b >= 0xC2 && b <= 0xDF) {
                m_pending = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                m_pending = 2;
                if (b == 0xE0)
                    m_lo = 0xA0;
                else if (b == 0xED)
                    m_hi = 0x9F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                m_pending = 3;
                if (b == 0xF0)
                    m_lo = 0x90;
                else if (b == 0xF4)
                    m_hi = 0x8F;
            } else {
                // C0, C1, F5 to FF and a continuation byte with no lead all land here.
                m_valid = false;
            }
        }
    }
    // `complete`: the bytes seen are the whole file (a sequence cut at its
    // end is then invalid).
    bool valid(bool complete) const { return m_valid && (!complete || m_pending == 0); }

private:
    int m_pending = 0;
    uchar m_lo = 0x80, m_hi = 0xBF;
    bool m_valid = true;
};

bool declaresCharset(const QByteArray &start)
{
    static const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*\\bcharset\\s*="),
                                         QRegularExpression::CaseInsensitiveOption);
    return meta.match(QString::fromLatin1(start)).hasMatch();
}

} // namespace

QByteArray PreviewCharset::of(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return of(buffer);
}

QByteArray PreviewCharset::of(QIODevice &file)
{
    if (!file.seek(0))
        return QByteArray();
    const QByteArray start = file.read(DeclarationScan);
    if (start.startsWith("\xEF\xBB\xBF"))
        return QByteArrayLiteral("utf-8");
    if (start.startsWith("\xFF\xFE"))
        return QByteArrayLiteral("utf-16le");
    if (start.startsWith("\xFE\xFF"))
        return QByteArrayLiteral("utf-16be");
    if (declaresCharset(start))
        return QByteArray();
    Utf8Check check;
    check.feed(start);
    qint64 seen = start.size();
    // A first read short of DeclarationScan is taken as the whole file, so no more is read.
    bool complete = start.size() < DeclarationScan;
    // Pieces are capped so seen stops at CheckLimit; complete stays false there, so a sequence
    // split at the limit is not counted as invalid.
    while (!complete && seen < CheckLimit && check.valid(false)) {
        const QByteArray piece = file.read(qMin<qint64>(64 * 1024, CheckLimit - seen));
        if (piece.isEmpty()) {
            complete = true;
            break;
        }
        check.feed(piece);
        seen += piece.size();
    }
    return check.valid(complete) ? QByteArrayLiteral("utf-8") : QByteArrayLiteral("windows-1252");
}
