#pragma once
#include <QByteArray>

#include "engine/text/TextFileFormat.h"

// Turns a text file's bytes into the text engine's form: UTF-8 with every
// line break as '\n', and the format (encoding, break styles) needed to
// write the same bytes back. The one set of rules for telling encodings and
// line breaks apart: the codec and the engine's file loading both read
// through it. UTF-8 with or without a byte-order mark, UTF-16 LE or BE with
// one, else Windows-1252 so that every byte is kept.
class TextFileDecoder {
public:
    struct Decoded {
        QByteArray utf8;
        qsizetype from = 0;   // the text starts at this byte (after a UTF-8 byte-order mark)
        TextFileFormat format;
    };
    // A UTF-8 file's bytes are taken over as they are, with the breaks
    // folded in place; another encoding is converted, after checking that
    // the memory for the copy can be had (std::bad_alloc otherwise).
    static Decoded decode(QByteArray bytes);
};
