// A copy of the editing area's text as saving would write it, with lines
// added at its end: the bytes of the preview page and of the batch wrapper.
#include "RichTextBox.h"

#include <cerrno>
#include <new>

#include "FileErrors.h"
#include "SeparatorStandIns.h"
#include "TextFileCodec.h"

FileError RichTextBox::saveCopy(const QString &trailer, const CopyWriter &writer,
                                TextFileFormat::Encoding *written)
{
    try {
        // In the document's own format; when that cannot hold the text, in
        // UTF-8.
        for (int attempt = 0; attempt < 2; ++attempt) {
            TextFileFormat format = m_format;
            if (attempt == 1)
                format.encoding = TextFileFormat::Encoding::Utf8;
            SavePieces pieces(*this, format, trailer);
            const FileError err = writer(std::ref(pieces));
            const bool refused = pieces.unencodable || pieces.misread;
            if (!(refused && err.number == FileError::Aborted)) {
                if (written)
                    *written = format.encoding;
                return err;
            }
        }
        return FileErrors::fromErrno(EIO);
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM);
    }
}
