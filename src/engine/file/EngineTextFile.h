#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

#include "engine/file/FileError.h"
#include "engine/file/FileStamp.h"
#include "engine/text/TextFileFormat.h"
#include "engine/text/LineBreakStyles.h"
#include "engine/text/TextBuffer.h"

class TextDocument;

// Loading and saving a text engine document with the same guarantees as
// TextFileCodec: UTF-8 with or without a byte-order mark, UTF-16 LE or BE
// with one, else Windows-1252 so that every byte is kept; CR LF, LF and CR
// breaks (mixed ones remembered one by one); an unchanged file saves back
// byte for byte.
//
// A UTF-8 file is not converted at all: its bytes become the document's
// storage, with the breaks folded to '\n' in place. Saving streams the text
// out a slice at a time.
class EngineTextFile {
public:
    // How far a read or a write has come: `done` of `total` (units of
    // the caller's choosing). Called on the thread doing the work.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // A file read and turned into the engine's text, not yet any
    // document's. Needs no widget or document: it may be built on another
    // thread and handed to a document with apply().
    struct Loaded {
        TextBuffer buffer;
        TextFileFormat format;
        FileStamp stamp;
    };
    // Told once, on the reading thread, the file's first bytes as soon as
    // they are read (HeadBytes of them, or the whole file when it is
    // shorter), long before the rest is in and decoded. They are raw
    // bytes: what encoding they are in is settled only by the whole file.
    using Head = std::function<void(const QByteArray &first)>;
    static constexpr qsizetype HeadBytes = qsizetype(256) * 1024;
    static FileError read(const QString &path, Loaded &loaded, const Progress &progress = {},
                          const Head &head = {});
    static void apply(Loaded &&loaded, TextDocument &doc);

    // Reads the whole file first: on failure the document is untouched.
    // A file larger than the memory at hand can hold once opened (see
    // MemoryBudget: what the system has available, and what a limit on the
    // address space leaves) or than the editing area's offsets reach is
    // refused as out of memory. `stamp` (if given) receives how the file
    // looked as read.
    static FileError load(const QString &path, TextDocument &doc, TextFileFormat &format,
                          FileStamp *stamp = nullptr);
    // Atomic, streamed. A character the encoding cannot hold fails with
    // FileError::Unencodable, bytes that would read back as another text
    // with FileError::Misread; both leave the file as it was. `stamp` (if
    // given) receives how the file looks once written.
    static FileError save(const QString &path, const TextDocument &doc, const TextFileFormat &format,
                          FileStamp *stamp = nullptr);
    // The same from a text and its break styles held apart from their
    // document (copies are cheap: the buffers are shared, never changed).
    static FileError save(const QString &path, const TextBuffer &buffer, const LineBreakStyles &breaks,
                          const TextFileFormat &format, FileStamp *stamp = nullptr,
                          const Progress &progress = {});
};
