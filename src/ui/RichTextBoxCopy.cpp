// A copy of the editing area's text as saving would write it, with lines
// added at its end: the bytes of the preview page and of the batch wrapper.
#include "RichTextBox.h"

#include <cerrno>
#include <new>

#include "FileErrors.h"
#include "SeparatorStandIns.h"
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

FileError RichTextBox::saveCopy(const QString &trailer, const CopyWriter &writer,
                                TextFileFormat::Encoding *written)
{
    try {
        const TextMirror &text = mirror();
        qsizetype breaks = 0;
        for (int i = 0; i < text.chunkCount(); ++i)
            breaks += text.chunk(i).count(QLatin1Char('\n'));

        for (int attempt = 0; attempt < 2; ++attempt) {
            TextFileFormat base = m_format;
            if (attempt == 1)
                base.encoding = TextFileFormat::Encoding::Utf8;
            const bool replay = !base.breaks.isEmpty() && base.breaks.size() == breaks;
            const qsizetype bom = bomLength(base.encoding);

            int next = 0;
            qsizetype breakIndex = 0;
            QString carry;   // a surrogate pair is never split between two pieces
            QString joined;
            bool lost = false;
            auto source = [&](QByteArray &piece) {
                if (next >= text.chunkCount()) {
                    // The added lines: the document's most common break style,
                    // and no second byte-order mark.
                    TextFileFormat format = base;
                    format.breaks.clear();
                    piece = TextFileCodec::encode(carry + trailer, format, &lost);
                    carry.clear();
                    if (next > 0)
                        piece.remove(0, bom);
                    return lost ? TextFileIo::Piece::Abort : TextFileIo::Piece::Last;
                }
                QStringView part = text.chunk(next++);
                if (!carry.isEmpty()) {
                    joined = carry + part.toString();
                    part = joined;
                    carry.clear();
                }
                if (!part.isEmpty() && part.back().isHighSurrogate()) {
                    carry = part.back();
                    part.chop(1);
                }
                QString restored;
                if (m_standIns)
                    part = SeparatorStandIns::restore(part, restored);
                TextFileFormat format = base;
                const qsizetype partBreaks = part.count(QLatin1Char('\n'));
                format.breaks = replay ? base.breaks.mid(breakIndex, partBreaks) : QByteArray();
                breakIndex += partBreaks;
                piece = TextFileCodec::encode(part, format, &lost);
                if (lost)
                    return TextFileIo::Piece::Abort;
                if (next > 1)
                    piece.remove(0, bom);   // the byte-order mark only once
                return TextFileIo::Piece::More;
            };
            const FileError err = writer(source);
            if (!(lost && err.number == FileError::Aborted)) {
                if (written)
                    *written = base.encoding;
                return err;
            }
        }
        return FileErrors::fromErrno(EIO);
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM);
    }
}
