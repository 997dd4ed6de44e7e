/*
 * Maps bytes to UTF-16 and back for the Windows-1252 code page. Only bytes 0x80-0x9F differ from
 * Latin-1, so each direction checks that range and uses the 32-entry table; every other byte
 * stands for the code unit of equal value.
 */
#include "engine/file/Windows1252.h"

namespace {

// Characters for bytes 0x80-0x9F; the undefined bytes keep their own value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char16_t Windows1252::toUnicode(uchar byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

int Windows1252::fromUnicode(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    // Reverse search of the table, so each byte in 0x80-0x9F round-trips through toUnicode. A
    // character outside Latin-1 and outside the table gives -1.
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == ch)
            return 0x80 + i;
    }
    return -1;
}

void Windows1252::decode(const char *bytes, qsizetype size, char16_t *out)
{
    for (qsizetype i = 0; i < size; ++i) {
        const uchar b = uchar(bytes[i]);
        // Same mapping as toUnicode, done inline per byte; `out` must have room for `size` units.
        out[i] = (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : char16_t(b);
    }
}
