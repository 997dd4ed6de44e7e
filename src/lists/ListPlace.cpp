/*
 * Remembers a list's current entry by its text, together with the scroll value, and applies both
 * again after a refill.
 */
#include "lists/ListPlace.h"

#include <QListWidget>
#include <QScrollBar>

ListPlace::ListPlace(const QListWidget &list, bool keep)
    : m_keep(keep)
{
    if (!keep)
        return;
    if (list.currentItem())
        m_current = list.currentItem()->text();
    m_scrolled = list.verticalScrollBar()->value();
}

void ListPlace::restore(QListWidget &list) const
{
    if (!m_keep)
        return;
    if (!m_current.isEmpty()) {
        // The match is exact and case-sensitive, so "A.txt" never stands in for "a.txt"; an entry
        // that is gone leaves no current item.
        const QList<QListWidgetItem *> same = list.findItems(m_current, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (!same.isEmpty())
            list.setCurrentItem(same.first());
    }
    list.verticalScrollBar()->setValue(m_scrolled);
}
