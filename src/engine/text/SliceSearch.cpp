/*
 * Finds a needle case-blind by reading the text slice by slice through the caller's reader and
 * running one QStringMatcher over each slice.
 */
#include "engine/text/SliceSearch.h"

#include <QStringMatcher>

namespace SliceSearch {

qint64 find(qint64 total, const std::function<QString(qint64, qint64)> &read, const QString &needle,
            qint64 from, qint64 slice)
{
    const qint64 length = needle.size();
    if (length == 0 || slice <= 0)
        return -1;
    from = qMax<qint64>(from, 0);
    const QStringMatcher matcher(needle, Qt::CaseInsensitive);
    for (qint64 at = from; at <= total - length; at += slice) {
        const qint64 context = at > 0 ? 1 : 0;
        // A slice of 4 with a needle of 3 reads 6 units plus the one before, so a match starting
        // in its last units is whole; indexIn starts past that extra unit.
        const QString text = read(at - context, qMin(total - at, slice + length - 1) + context);
        const qsizetype hit = matcher.indexIn(text, context);
        if (hit >= 0)
            return at - context + hit;
    }
    return -1;
}

} // namespace SliceSearch
