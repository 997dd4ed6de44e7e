#pragma once
#include <QByteArray>
#include <QString>

#include "../FileError.h"
#include "../TextFileFormat.h"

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
    // The file's bytes turned into the engine's form: UTF-8 with '\n'
    // breaks from byte `from` on. Same decisions as TextFileCodec::decode.
    struct Decoded {
        QByteArray utf8;
        qsizetype from = 0;
        TextFileFormat format;
    };
    static Decoded decode(QByteArray bytes);

    // Reads the whole file first: on failure the document is untouched.
    static FileError load(const QString &path, TextDocument &doc, TextFileFormat &format);
    // Atomic, streamed. A character the encoding cannot hold fails with
    // FileError::Unencodable and leaves the file as it was.
    static FileError save(const QString &path, const TextDocument &doc, const TextFileFormat &format);
};
