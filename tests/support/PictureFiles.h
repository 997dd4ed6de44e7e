#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

// Small picture files for the authoring dialogs' tests.
namespace pictures {

// A 1 x 1 pixel GIF.
inline QByteArray gif()
{
    static const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xff, 0xff, 0xff,
        0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
    return QByteArray(reinterpret_cast<const char *>(bytes), int(sizeof bytes));
}

// A GIF that states a size of `width` x `height` pixels (the 1 x 1
// picture's data, under a larger screen and image).
inline QByteArray gif(int width, int height)
{
    QByteArray bytes = gif();
    for (int at : {6, 32}) {
        bytes[at] = char(width & 0xff);
        bytes[at + 1] = char(width >> 8);
        bytes[at + 2] = char(height & 0xff);
        bytes[at + 3] = char(height >> 8);
    }
    return bytes;
}

// The start of a WebP file of `width` x `height` pixels in one of its
// three kinds: "VP8 " (lossy), "VP8L" (lossless) or "VP8X" (extended);
// as much as states the size.
inline QByteArray webpHead(const char *kind, int width, int height)
{
    QByteArray chunk;
    auto le = [&chunk](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            chunk.append(char((v >> (8 * i)) & 0xff));
    };
    if (qstrcmp(kind, "VP8 ") == 0) {
        chunk.append("\x50\x02\x00\x9d\x01\x2a", 6);
        le(quint32(width), 2);
        le(quint32(height), 2);
    } else if (qstrcmp(kind, "VP8L") == 0) {
        chunk.append('\x2f');
        le(quint32(width - 1) | (quint32(height - 1) << 14), 4);
    } else {
        chunk.append("\x10\x00\x00\x00", 4);
        le(quint32(width - 1), 3);
        le(quint32(height - 1), 3);
    }
    chunk.append(QByteArray(8, '\0'));
    QByteArray file("RIFF");
    const quint32 riffSize = quint32(4 + 8 + chunk.size());
    for (int i = 0; i < 4; ++i)
        file.append(char((riffSize >> (8 * i)) & 0xff));
    file.append("WEBP");
    file.append(kind, 4);
    const quint32 chunkSize = quint32(chunk.size());
    for (int i = 0; i < 4; ++i)
        file.append(char((chunkSize >> (8 * i)) & 0xff));
    return file + chunk;
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace pictures
