#pragma once
#include <functional>

#include "engine/file/TextFileIo.h"
#include "engine/file/FileError.h"
#include "engine/text/TextFileFormat.h"

#include <QByteArray>
#include <QString>

// Converts between a text file's bytes and the editor's text, and reads and
// writes such files safely. Saving an unchanged document gives back exactly
// the bytes that were opened.
class TextFileCodec {
public:
    // Detects the encoding (byte order mark, else UTF-8 when valid, else
    // Windows-1252) and the line-break styles. Any input round-trips:
    // encode(result.text, result.format) == bytes.
    static DecodedText decode(const QByteArray &bytes);

    // `text` has '\n' breaks. When format.breaks is not empty and holds
    // exactly as many entries as text has '\n', each break is written in its
    // recorded style; otherwise every break uses format.lineBreak. A break
    // written as LF right after one written as CR would read back as one
    // CR LF break, so such an LF is written as CR LF: the bytes always read
    // back as the same lines. `crBreakBefore` (if given) says whether the
    // bytes before this text ended with a CR break, and receives whether
    // this text's bytes do (for encoding a text in pieces).
    // *unencodable (if given) is set true when a character cannot be
    // represented in the encoding (Windows-1252 only); such a character is
    // then written as '?' -- the caller must not save that result without
    // asking.
    static QByteArray encode(QStringView text, const TextFileFormat &format,
                             bool *unencodable = nullptr, bool *crBreakBefore = nullptr);

    // Reads the whole file first; never returns partial text on failure
    // (`out` is only assigned on success).
    static FileError readFile(const QString &path, DecodedText &out, FileStamp *stamp = nullptr);

    // Safe write (see TextFileIo::writeAtomic): on any failure the old file
    // keeps its bytes. Keeps the existing file's owner, permissions, links
    // and attributes and writes through to the target of a symbolic link.
    static FileError writeFileAtomic(const QString &path, const QByteArray &bytes,
                                     FileStamp *stamp = nullptr);

    // The same, with the bytes handed out piece by piece, so that a large
    // text need not be encoded into one buffer first. The source fills
    // `piece` and says whether more follows; Abort stops the write without
    // touching the file (the result is then FileError::Aborted).
    // Follows bytes handed in piece by piece and tells whether decode()
    // would read them in the encoding they were written in: Windows-1252
    // bytes that begin like a byte order mark, or that form valid UTF-8
    // with non-ASCII characters, would be read as another text.
    class Windows1252ReadBack {
    public:
        void feed(const QByteArray &piece);
        bool readsBackAsWindows1252() const;

    private:
        void feedUtf16(uchar b);

        QByteArray m_head;     // the first three bytes
        qint64 m_total = 0;
        // UTF-16 after a byte order mark: 0 none yet, 1 little, 2 big endian.
        int m_utf16 = 0;
        bool m_validUtf16 = true;
        bool m_expectLow = false;
        int m_carry = -1;      // the first byte of a unit not yet complete
        int m_pending = 0;     // continuation bytes a UTF-8 sequence still needs
        uchar m_lo = 0x80, m_hi = 0xBF;   // range of the next continuation byte
        bool m_validUtf8 = true;
        bool m_nonAscii = false;
    };

    using Piece = TextFileIo::Piece;
    using PieceSource = TextFileIo::PieceSource;
    static FileError writeFileAtomic(const QString &path, const PieceSource &source,
                                     qint64 sizeHint, FileStamp *stamp = nullptr);
};
