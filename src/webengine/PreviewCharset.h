#pragma once
#include <QByteArray>

class QIODevice;

// The encoding the editor reads a text file in, as a charset label for the
// file server's Content-Type: a byte-order mark's (utf-8, utf-16le,
// utf-16be), else utf-8 when the bytes are valid UTF-8, else windows-1252.
// Empty when the start of the file declares a charset in a META tag: then
// the page's declaration decides, as it does for a file opened in a
// browser. (The same rules as the text engine's decoder, which the web
// engine plugin does not link.)
class PreviewCharset {
public:
    // How far a META declaration is looked for.
    static constexpr qsizetype DeclarationScan = 4096;
    // How much of a file is checked for valid UTF-8; a longer file is
    // judged by its start, so that a huge file does not hold its answer.
    static constexpr qint64 CheckLimit = 64 * 1024 * 1024;

    // Reads `file` from its start in pieces; its position afterwards is
    // unspecified.
    static QByteArray of(QIODevice &file);
    static QByteArray of(const QByteArray &bytes);
};
