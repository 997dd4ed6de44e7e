#pragma once
#include <QString>

class TextBuffer;

// Case-blind search of the text engine's buffer. Its results are those of
// QStringMatcher(needle, Qt::CaseInsensitive).indexIn(text, from) over the
// text in editor units (breaks as CR LF), without building that text.
//
// The search runs over the UTF-8 bytes themselves for every needle but one
// holding a lone surrogate (which may match half of a pair): a vector scan
// for two of the needle's rarer bytes, each compared under a mask that
// covers the forms folding alike (a letter in either case), then a check of
// the whole needle. The few characters whose UTF-8 form is longer or
// shorter than that of the character they fold to (U+212A KELVIN SIGN to
// 'k', U+017F LONG S to 's', U+1E9E to U+00DF, ...) are found apart and the
// match checked around them, as are matches that straddle two stretches of
// the buffer not adjacent in memory. A needle with a lone surrogate is
// matched against the text converted in large slices.
class TextSearch {
public:
    // Offset of the first match starting at or after `from`; -1 for none or
    // for an empty needle.
    static qint64 find(const TextBuffer &buffer, const QString &needle, qint64 from);
};
