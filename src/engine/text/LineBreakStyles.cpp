/*
 * Keeps the byte array of per-break styles in step with edits, by break index. remove cuts out and
 * returns a slice, insert puts such a slice back, and insertNew fills new breaks with the common
 * style. While nothing is tracked, each call does nothing.
 */
#include "engine/text/LineBreakStyles.h"

void LineBreakStyles::reset(const QByteArray &styles, TextFileFormat::Break common)
{
    m_styles = styles;
    m_common = common;
    m_tracked = !styles.isEmpty();
}

QByteArray LineBreakStyles::remove(qint64 first, qint64 count)
{
    if (!m_tracked || count <= 0)
        return QByteArray();
    // Both ends are clamped to the styles held, so a removal reaching past the last break returns
    // only those that exist; e.g. size 5, first 3, count 10 takes 2.
    first = qBound<qint64>(0, first, m_styles.size());
    count = qMin(count, m_styles.size() - first);
    QByteArray out = m_styles.mid(first, count);
    m_styles.remove(first, count);
    return out;
}

void LineBreakStyles::insert(qint64 first, const QByteArray &styles)
{
    if (!m_tracked || styles.isEmpty())
        return;
    m_styles.insert(qBound<qint64>(0, first, m_styles.size()), styles);
}

void LineBreakStyles::insertNew(qint64 first, qint64 count)
{
    if (!m_tracked || count <= 0)
        return;
    m_styles.insert(qBound<qint64>(0, first, m_styles.size()), count, char(m_common));
}
