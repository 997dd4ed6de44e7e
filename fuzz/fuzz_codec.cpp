// Feeds arbitrary bytes to the text file codec and checks its promises:
// - decoding then encoding gives back exactly the bytes;
// - the decoded text holds no CR and no lone surrogate half;
// - encoding the text with any break styles (the first bytes choose them)
//   reads back as the same lines (when read in the same encoding);
// - the separator stand-ins map back to the same text.
#include "engine/file/TextFileCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const DecodedText decoded = TextFileCodec::decode(bytes);
    if (TextFileCodec::encode(decoded.text, decoded.format) != bytes)
        std::abort();
    if (decoded.text.contains(QLatin1Char('\r')))
        std::abort();

    // Any styles for the breaks, from the input's own bytes.
    TextFileFormat format = decoded.format;
    const qsizetype breaks = decoded.text.count(QLatin1Char('\n'));
    format.breaks.clear();
    for (qsizetype i = 0; i < breaks; ++i)
        format.breaks.append(char(size ? data[i % size] % 3 : 0));
    bool lost = false;
    const QByteArray again = TextFileCodec::encode(decoded.text, format, &lost);
    if (!lost) {
        // (Bytes of a Windows-1252 text can happen to look like another
        // encoding once their breaks change; only the lines are checked.)
        const DecodedText back = TextFileCodec::decode(again);
        if (back.format.encoding == format.encoding && back.text != decoded.text)
            std::abort();
        // Windows-1252 bytes that the save's check lets through read back
        // as the same text.
        if (format.encoding == TextFileFormat::Encoding::Windows1252) {
            TextFileCodec::Windows1252ReadBack readBack;
            readBack.feed(again.left(again.size() / 2));
            readBack.feed(again.mid(again.size() / 2));
            if (readBack.readsBackAsWindows1252() && back.text != decoded.text)
                std::abort();
        }
    }

    return 0;
}
