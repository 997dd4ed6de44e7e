// Loading and saving the editing area's text.
#include "RichTextBox.h"

#include <cerrno>
#include <new>

#include "FileErrors.h"
#include "SeparatorStandIns.h"
#include "TextFileCodec.h"

namespace {

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

FileError RichTextBox::loadFile(const QString &path)
{
    // Running out of memory is reported like any other failure to read.
    try {
        DecodedText decoded;
        const FileError err = TextFileCodec::readFile(path, decoded);
        if (!err.ok())
            return err;
        m_standIns = SeparatorStandIns::hide(decoded.text);
        {
            Suppress s(m_suppress);
            setPlainText(decoded.text);
            m_format = decoded.format;
            // A file of plain ASCII reads the same in every encoding the
            // program writes, so it has none of its own yet.
            m_encodingSettled = decoded.format.encoding != TextFileFormat::Encoding::Utf8
                || !isAscii(decoded.text);
            m_mirror.reset(decoded.text);
        }
        notifyChange();
        return FileError::none();
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM, path);
    }
}

FileError RichTextBox::saveFile(const QString &path)
{
    try {
        // The text is encoded and written a chunk at a time, so saving a large
        // document needs neither a copy of its text nor one of its bytes.
        const TextMirror &text = mirror();
        qsizetype breaks = 0;
        for (int i = 0; i < text.chunkCount(); ++i)
            breaks += text.chunk(i).count(QLatin1Char('\n'));
        // Recorded per-break styles apply while the number of lines is unchanged.
        const bool replay = !m_format.breaks.isEmpty() && m_format.breaks.size() == breaks;
        const qsizetype bomLength = m_format.encoding == TextFileFormat::Encoding::Utf8Bom ? 3
            : (m_format.encoding == TextFileFormat::Encoding::Utf16LE
               || m_format.encoding == TextFileFormat::Encoding::Utf16BE)
            ? 2
            : 0;

        int next = 0;
        qsizetype breakIndex = 0;
        QString carry;   // a surrogate pair is never split between two pieces
        QString joined;
        bool unencodable = false;
        auto source = [&](QByteArray &piece) {
            QStringView part = text.chunk(next);
            if (!carry.isEmpty()) {
                joined = carry + part.toString();
                part = joined;
                carry.clear();
            }
            const bool last = ++next >= text.chunkCount();
            if (!last && !part.isEmpty() && part.back().isHighSurrogate()) {
                carry = part.back();
                part.chop(1);
            }
            QString restored;
            if (m_standIns)
                part = SeparatorStandIns::restore(part, restored);
            TextFileFormat format = m_format;
            const qsizetype partBreaks = part.count(QLatin1Char('\n'));
            format.breaks = replay ? m_format.breaks.mid(breakIndex, partBreaks) : QByteArray();
            breakIndex += partBreaks;
            bool lost = false;
            piece = TextFileCodec::encode(part, format, &lost);
            if (lost) {
                unencodable = true;
                return TextFileCodec::Piece::Abort;
            }
            if (next > 1)
                piece.remove(0, bomLength);   // the byte-order mark only once
            return last ? TextFileCodec::Piece::Last : TextFileCodec::Piece::More;
        };
        const FileError err = TextFileCodec::writeFileAtomic(path, source, qint64(text.length()));
        if (unencodable)
            return FileError{FileError::Unencodable,
                             QStringLiteral("The text holds characters that the file's encoding cannot store.")};
        return err;
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM, path);
    }
}

void RichTextBox::useUtf8ForSaving()
{
    m_format.encoding = TextFileFormat::Encoding::Utf8;
    m_encodingSettled = true;
}

void RichTextBox::useNewDocumentFormat()
{
    m_format = TextFileFormat();
    m_encodingSettled = false;
    m_standIns = false;
}

void RichTextBox::setSaveEncoding(TextFileFormat::Encoding encoding)
{
    m_format.encoding = encoding;
}

