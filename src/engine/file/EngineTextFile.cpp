/*
 * Loads and saves a TextDocument as a file. read() fills a Loaded value (buffer, format and disk
 * stamp) without touching any document, and reports progress and the file's first bytes along the
 * way. apply() then moves that value into a document, and load() runs both. save() streams
 * EngineSavePieces into an atomic write and turns the pieces' unencodable or misread flags into
 * errors of their own. An allocation failure anywhere becomes an out-of-memory error for the path.
 */
#include "engine/file/EngineTextFile.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <QFile>
#include <QFileInfo>

#include "engine/file/FileErrors.h"
#include "engine/file/MemoryBudget.h"
#include "engine/file/TextFileCodec.h"
#include "engine/file/TextFileDecoder.h"
#include "engine/file/TextFileIo.h"
#include "engine/file/EngineSavePieces.h"
#include "engine/text/TextDocument.h"
#include "engine/text/Utf8Text.h"

FileError EngineTextFile::read(const QString &path, Loaded &loaded, const Progress &progress,
                               const Head &head)
{
    if (TextFileIo::unusablePath(path))
        return FileErrors::fromErrno(EINVAL, path);
    try {
        QByteArray bytes;
        FileStamp read;
        // Reading is most of the time a slow disk takes; decoding and
        // building the pieces count for a fifth.
        qint64 total = 0;
        // With no head callback, headTold starts true and the head branch never runs.
        bool headTold = !head;
        TextFileIo::ReadProgress onRead;
        if (progress || head) {
            // qMax keeps total at least 1, so an empty file still gives a nonzero scale.
            total = qMax<qint64>(1, QFileInfo(path).size());
            onRead = [&](const char *data, qint64 done) {
                if (!headTold && (done >= HeadBytes || done >= total)) {
                    headTold = true;
                    // The head is the first HeadBytes bytes, or the whole file when it is shorter,
                    // and it is passed on only once.
                    head(QByteArray(data, qsizetype(qMin<qint64>(done, HeadBytes))));
                }
                if (progress)
                    progress(qMin(done, total), total + total / 4);
            };
        }
        const FileError err = TextFileIo::readAll(path, bytes, &read, onRead);
        if (!err.ok())
            return err;
        // The document keeps the file's bytes as read when they are UTF-8;
        // decoding another encoding checks for room for its copy.
        TextFileDecoder::Decoded d = TextFileDecoder::decode(std::move(bytes));
        if (progress)
            progress(total + total / 8, total + total / 4);
        TextBuffer buffer;
        buffer.setUtf8(d.utf8, d.from);
        // Offsets in the editing area count UTF-16 units in an int.
        if (buffer.length() > MemoryBudget::LargestFile)
            return FileErrors::fromErrno(ENOMEM, path);
        loaded.buffer = std::move(buffer);
        loaded.format = d.format;
        loaded.stamp = read;
        if (progress)
            progress(total + total / 4, total + total / 4);
        return FileError::none();
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM, path);
    }
}

void EngineTextFile::apply(Loaded &&loaded, TextDocument &doc)
{
    doc.loadBuffer(std::move(loaded.buffer));
    // The document keeps the file's per-break styles and its usual break, so a save can write each
    // break back as it was read.
    doc.setBreakStyles(loaded.format.breaks, loaded.format.lineBreak);
}

FileError EngineTextFile::load(const QString &path, TextDocument &doc, TextFileFormat &format,
                               FileStamp *stamp)
{
    try {
        Loaded loaded;
        const FileError err = read(path, loaded);
        if (!err.ok())
            return err;
        format = loaded.format;
        if (stamp)
            *stamp = loaded.stamp;
        apply(std::move(loaded), doc);
        return FileError::none();
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM, path);
    }
}

FileError EngineTextFile::save(const QString &path, const TextDocument &doc, const TextFileFormat &format,
                               FileStamp *stamp)
{
    return save(path, doc.buffer(), doc.breakStyles(), format, stamp);
}

FileError EngineTextFile::save(const QString &path, const TextBuffer &buffer, const LineBreakStyles &breaks,
                               const TextFileFormat &format, FileStamp *stamp, const Progress &progress)
{
    try {
        EngineSavePieces pieces(buffer, breaks, format);
        TextFileIo::PieceSource source = std::ref(pieces);
        if (progress) {
            // Progress counts the editor offsets handed out so far, capped at the buffer's length.
            const qint64 total = qMax<qint64>(1, buffer.length());
            source = [&pieces, &progress, total](QByteArray &piece) {
                const TextFileIo::Piece result = pieces(piece);
                progress(qMin(pieces.position(), total), total);
                return result;
            };
        }
        const FileError err = TextFileCodec::writeFileAtomic(path, source, buffer.byteCount(), stamp);
        // These flags are checked before err, because when a piece aborts the write they say why,
        // and that reason is returned instead of the write's error.
        if (pieces.unencodable)
            return FileError{FileError::Unencodable,
                             QStringLiteral("The text holds characters that the file's encoding cannot store.")};
        if (pieces.misread)
            return FileError{FileError::Misread,
                             QStringLiteral("In the file's encoding the text would read back as another text.")};
        return err;
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM, path);
    }
}
