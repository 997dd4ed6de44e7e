// The editing area's text encoded a piece at a time, as saving writes it:
// shared by saving and by the copies with lines added (preview page, batch
// wrapper), so that both write the same bytes.
#include "RichTextBox.h"

#include "TextFileCodec.h"

namespace {

qsizetype bomLength(TextFileFormat::Encoding e)
{
    switch (e) {
    case TextFileFormat::Encoding::Utf8Bom: return 3;
    case TextFileFormat::Encoding::Utf16LE:
    case TextFileFormat::Encoding::Utf16BE: return 2;
    default: return 0;
    }
}

} // namespace

RichTextBox::SavePieces::SavePieces(RichTextBox &box, const TextFileFormat &format,
                                    const QString &trailer)
    : m_box(box), m_text(box.mirror()), m_format(format), m_trailer(trailer),
      m_styles(box.breakStylesForSaving()), m_bom(bomLength(format.encoding)),
      m_windows1252(format.encoding == TextFileFormat::Encoding::Windows1252)
{
}

TextFileIo::Piece RichTextBox::SavePieces::operator()(QByteArray &piece)
{
    const bool textDone = m_next >= m_text.chunkCount();
    QStringView part;
    bool last = false;
    TextFileFormat format = m_format;
    if (textDone) {
        // The added lines take the document's most common break style.
        m_joined = m_carry + m_trailer;
        m_carry.clear();
        part = m_joined;
        format.breaks.clear();
        last = true;
    } else {
        part = m_text.chunk(m_next);
        qsizetype partStart = m_chunkStart;
        m_chunkStart += part.size();
        if (!m_carry.isEmpty()) {
            m_joined = m_carry + part.toString();
            part = m_joined;
            partStart -= m_carry.size();
            m_carry.clear();
        }
        ++m_next;
        last = m_next >= m_text.chunkCount() && m_trailer.isEmpty();
        // A surrogate pair is never split between two pieces.
        if (!last && !part.isEmpty() && part.back().isHighSurrogate()) {
            m_carry = part.back();
            part.chop(1);
        }
        part = m_box.m_standIns.restore(part, m_restored, [&](qsizetype i) {
            return m_box.standInOriginalAt(int(partStart + i));
        });
        const qsizetype partBreaks = part.count(QLatin1Char('\n'));
        format.breaks = m_styles.isEmpty() ? QByteArray() : m_styles.mid(m_breakIndex, partBreaks);
        m_breakIndex += partBreaks;
    }
    bool lost = false;
    piece = TextFileCodec::encode(part, format, &lost, &m_crBreakBefore);
    if (lost) {
        unencodable = true;
        return TextFileIo::Piece::Abort;
    }
    if (m_pieces++ > 0)
        piece.remove(0, m_bom);   // the byte-order mark only once
    if (m_windows1252) {
        // Bytes that would be read back as another text are not kept: the
        // write stops before the file changes.
        m_readBack.feed(piece);
        if (last && !m_readBack.readsBackAsWindows1252()) {
            misread = true;
            return TextFileIo::Piece::Abort;
        }
    }
    return last ? TextFileIo::Piece::Last : TextFileIo::Piece::More;
}
