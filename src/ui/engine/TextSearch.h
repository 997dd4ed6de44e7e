#pragma once
#include <QString>

class TextBuffer;

// Case-blind search of the text engine's buffer. Its results are those of
// QStringMatcher(needle, Qt::CaseInsensitive).indexIn(text, from) over the
// text in editor units (breaks as CR LF), without building that text.
//
// A needle whose case folding is ASCII throughout (the usual search) is
// looked for in the UTF-8 bytes themselves: a vector scan for two of its
// rarer bytes in either case, then a check of the whole needle. The few
// non-ASCII characters that fold to ASCII (U+212A KELVIN SIGN to 'k', U+017F
// LONG S to 's') are found apart and checked character by character, as are
// matches that straddle two stretches of the buffer not adjacent in memory.
// Any other needle is matched against the text converted in large slices.
class TextSearch {
public:
    // Offset of the first match starting at or after `from`; -1 for none or
    // for an empty needle.
    static qint64 find(const TextBuffer &buffer, const QString &needle, qint64 from);
};
