/*
 * Produces a save's bytes one piece per call. operator() gathers about a megabyte of whole stored
 * pieces from the buffer, then either writes them directly as UTF-8 with each line break in its
 * style, or decodes them to UTF-16 and passes them through the codec. State carried between calls
 * keeps the pieces joining as if they had been encoded at once: the break index, whether the last
 * break was a CR, a held high surrogate, and whether the byte-order mark has gone out. After the
 * text, the trailer follows in a final piece, and Windows-1252 output is fed to a read-back check
 * that can abort on the last piece.
 */
#include "engine/file/EngineSavePieces.h"

#include <cstring>

#include "engine/text/TextDocument.h"
#include "engine/text/Utf8Text.h"

namespace {

using Encoding = TextFileFormat::Encoding;
using Break = TextFileFormat::Break;

constexpr qsizetype kSlice = 1 << 20;   // bytes handed to the writer at a time

qsizetype bomLength(Encoding e)
{
    switch (e) {
    case Encoding::Utf8Bom: return 3;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: return 2;
    default: return 0;
    }
}

} // namespace

EngineSavePieces::EngineSavePieces(const TextDocument &doc, const TextFileFormat &format,
                                   const QString &trailer)
    : EngineSavePieces(doc.buffer(), doc.breakStyles(), format, trailer)
{
}

EngineSavePieces::EngineSavePieces(const TextBuffer &buffer, const LineBreakStyles &breaks,
                                   const TextFileFormat &format, const QString &trailer)
    : m_buffer(buffer), m_breaks(breaks), m_format(format), m_trailer(trailer),
      m_perBreak(!format.breaks.isEmpty() && breaks.tracked()
                 && breaks.styles().size() == buffer.lineCount() - 1),
      m_bom(bomLength(format.encoding)),
      m_utf8(format.encoding == Encoding::Utf8 || format.encoding == Encoding::Utf8Bom),
      m_windows1252(format.encoding == Encoding::Windows1252)
{
    // Break styles are handed to the codec slice by slice in throughCodec, so the stored format
    // carries none.
    m_format.breaks.clear();
}

Break EngineSavePieces::styleOf(qint64 breakIndex) const
{
    if (!m_perBreak)
        return m_format.lineBreak;
    const char s = m_breaks.styles().at(breakIndex);
    // A stored style outside 0 to 2 falls back to the format's usual break.
    return s >= 0 && s <= 2 ? Break(s) : m_format.lineBreak;
}

void EngineSavePieces::nextSlice()
{
    // Whole pieces, gathered in document order up to about kSlice bytes.
    m_slice.resize(0);   // keeps the allocation
    const qint64 total = m_buffer.length();
    m_buffer.forEachPiece(m_next, [&](const char *bytes, qsizetype size, qint64 at) {
        // A piece larger than kSlice still goes in when the slice is empty, so such a piece forms
        // a slice of its own.
        if (!m_slice.isEmpty() && m_slice.size() + size > kSlice) {
            m_next = at;
            return false;
        }
        m_slice.append(bytes, size);
        // m_next becomes total unless a later piece stops the loop and sets it to that piece's
        // offset.
        m_next = total;
        return true;
    });
    if (m_next >= total)
        m_textDone = true;
}

void EngineSavePieces::utf8Out(QByteArray &piece)
{
    // UTF-8 out as it is stored, each break in its style; an LF break right
    // after a CR break would read back as one CR LF break, so it is
    // written as CR LF.
    const qint64 breaks = qint64(m_slice.count('\n'));
    // This reserves room for the worst case, in which each '\n' grows to CR LF and the first piece
    // also holds the byte-order mark; the buffer is trimmed afterwards.
    m_out.resize(m_slice.size() + breaks + (m_first ? m_bom : 0));
    char *o = m_out.data();
    if (m_first && m_bom) {
        std::memcpy(o, "\xEF\xBB\xBF", 3);
        o += 3;
    }
    const char *p = m_slice.constData();
    const char *end = p + m_slice.size();
    while (p < end) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        const char *stop = nl ? nl : end;
        if (stop > p) {
            std::memcpy(o, p, size_t(stop - p));
            o += stop - p;
            // Text between two breaks means the next break no longer follows a CR break.
            m_crBreakBefore = false;
        }
        if (!nl)
            break;
        Break style = styleOf(m_breakIndex++);
        if (style == Break::LF && m_crBreakBefore)
            style = Break::CRLF;
        if (style != Break::LF)
            *o++ = '\r';
        if (style != Break::CR)
            *o++ = '\n';
        m_crBreakBefore = style == Break::CR;
        p = nl + 1;
    }
    m_out.resize(o - m_out.constData());
    piece = m_out;
}

bool EngineSavePieces::throughCodec(QStringView text, const QByteArray &styles, QByteArray &piece)
{
    TextFileFormat format = m_format;
    format.breaks = styles;
    bool lost = false;
    piece = TextFileCodec::encode(text, format, &lost, &m_crBreakBefore);
    if (lost) {
        unencodable = true;
        return false;
    }
    // Every codec call yields the byte-order mark, so it is cut from all pieces but the first.
    if (!m_first)
        piece.remove(0, m_bom);   // the byte-order mark only once
    return true;
}

TextFileIo::Piece EngineSavePieces::operator()(QByteArray &piece)
{
    bool last = false;
    if (m_textDone) {
        // The added lines, after any surrogate held back.
        const QString text = m_carry + m_trailer;
        m_carry.clear();
        if (!throughCodec(text, QByteArray(), piece))
            return TextFileIo::Piece::Abort;
        last = true;
    } else {
        nextSlice();
        // The final slice of text is the last piece only when there is no trailer; otherwise one
        // more call writes the trailer.
        last = m_textDone && m_trailer.isEmpty();
        // The direct path needs UTF-8 output, no held surrogate and a slice holding no surrogate.
        // Other slices go through UTF-16, so that a pair split across slices can be carried.
        if (m_utf8 && m_carry.isEmpty() && !Utf8Text::holdsSurrogate(m_slice.constData(), m_slice.size())) {
            utf8Out(piece);
        } else {
            QString text = m_carry;
            m_carry.clear();
            Utf8Text::appendUtf16(text, m_slice.constData(), m_slice.size());
            // A surrogate pair is never split between two pieces.
            if (!last && !text.isEmpty() && text.back().isHighSurrogate()) {
                m_carry = text.back();
                text.chop(1);
            }
            // This slice's styles are cut from the stored list at the running index, so
            // consecutive slices use consecutive styles.
            const qint64 breaks = text.count(QLatin1Char('\n'));
            QByteArray styles;
            if (m_perBreak)
                styles = m_breaks.styles().mid(m_breakIndex, breaks);
            m_breakIndex += breaks;
            if (!throughCodec(text, styles, piece))
                return TextFileIo::Piece::Abort;
        }
    }
    m_first = false;
    if (m_windows1252) {
        // Bytes that would be read back as another text are not kept: the
        // write stops before the file changes.
        m_readBack.feed(piece);
        // Only at the last piece has the whole file been fed to the check, so the decision waits
        // until then.
        if (last && !m_readBack.readsBackAsWindows1252()) {
            misread = true;
            return TextFileIo::Piece::Abort;
        }
    }
    return last ? TextFileIo::Piece::Last : TextFileIo::Piece::More;
}
