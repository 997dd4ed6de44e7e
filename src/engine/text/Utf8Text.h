#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

// UTF-8 helpers of the text engine. The engine stores text as UTF-8 with a
// single '\n' per line break; a lone UTF-16 surrogate (which a QString may
// hold) is stored in its three-byte form so that every QString survives.
//
// Editor units count what IEditor offsets count: UTF-16 code units, with a
// line break counting two (CR LF).
namespace Utf8Text {

// UTF-16 units of the character that starts with lead byte `b` (0 for a
// continuation byte); '\n' counts 2.
inline int keyOfLead(uchar b)
{
    if (b < 0x80)
        return b == '\n' ? 2 : 1;
    if (b < 0xC0)
        return 0;
    return b < 0xF0 ? 1 : 2;
}

// Bytes of the sequence that starts with lead byte `b`.
inline int sequenceLength(uchar b)
{
    return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

struct Counts {
    qint64 units = 0;   // UTF-16 code units, a break counting one
    qint64 lines = 0;   // line breaks
};
Counts count(const char *p, qsizetype n);

// Byte index of the character at editor unit `key` within p[0..n). A key
// that falls inside a character (the LF half of a break, the low half of a
// surrogate pair) gives the byte after that character.
qsizetype byteAtKey(const char *p, qsizetype n, qint64 key);

// Appends the UTF-8 form of `text` (breaks already single '\n').
void append(QByteArray &out, QStringView text);

// Appends the UTF-16 form of UTF-8 bytes (a lone surrogate's three-byte
// form included), '\n' kept as one unit.
void appendUtf16(QString &out, const char *p, qsizetype n);
// Whether UTF-8 bytes hold a surrogate in three-byte form.
bool holdsSurrogate(const char *p, qsizetype n);
// Converts text with CR LF, lone CR or lone LF breaks to '\n' breaks.
QString toSingleBreaks(QStringView text);

// Checks strict UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF, no cut-off sequence).
bool isStrictUtf8(const char *p, qsizetype n);

} // namespace Utf8Text
