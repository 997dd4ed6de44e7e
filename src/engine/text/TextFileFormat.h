#pragma once
#include <QByteArray>
#include <QString>

// How a text file's bytes map to the editor's text: the character encoding
// and the line-break style(s). Keeping this alongside the text lets an
// unchanged document be written back byte for byte.
struct TextFileFormat {
    enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };
    enum class Break : char { CRLF = 0, LF = 1, CR = 2 };

    Encoding encoding = Encoding::Utf8;
    // Style for writing; for a file that was read, its most common style
    // (CRLF when the file has no breaks at all).
    Break lineBreak = Break::CRLF;
    // Filled only when the file mixed styles: the style (a Break value) of
    // each break, in order of appearance.
    QByteArray breaks;
};

// A decoded file: the text with every line break as a single '\n', and the
// format needed to turn it back into the same bytes.
struct DecodedText {
    QString text;
    TextFileFormat format;
};
