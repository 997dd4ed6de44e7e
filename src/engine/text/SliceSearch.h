#pragma once
#include <QString>

#include <functional>

// Case-blind search of a text read piecewise: the text is read in slices from
// the start position on, each overlapping the next by the length of the
// search text less one, so no match is cut and no copy of the whole text is
// made. Case is folded character by character, as QStringMatcher with
// Qt::CaseInsensitive does, so a match's position is its offset in the text
// itself (upper-casing a whole string may change its length, as with
// "\u00df").
namespace SliceSearch {

constexpr qint64 DefaultSlice = qint64(1) << 20;

// Offset of the first match of `needle` starting at or after `from` in a
// text of `total` units, read through `read(start, count)` (which must
// return text().mid(start, count)); -1 for none or for an empty needle.
// Each slice but the first starts one unit early, so that a low surrogate at
// its start is folded together with its high half, as in the whole text.
qint64 find(qint64 total, const std::function<QString(qint64 start, qint64 count)> &read,
            const QString &needle, qint64 from, qint64 slice = DefaultSlice);

} // namespace SliceSearch
