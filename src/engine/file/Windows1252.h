#pragma once
#include <QtGlobal>

// The Windows-1252 ("ANSI") code page. Every one of the 256 bytes maps to a
// distinct character: the five bytes the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, so any
// byte sequence survives a decode/encode round trip unchanged.
class Windows1252 {
public:
    static char16_t toUnicode(uchar byte);
    // The byte for `ch`, or -1 when the code page cannot represent it.
    static int fromUnicode(char16_t ch);
    // Converts `size` bytes into `size` UTF-16 code units at `out`.
    static void decode(const char *bytes, qsizetype size, char16_t *out);
};
