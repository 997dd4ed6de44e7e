#pragma once
#include <QString>

class QListWidget;

// Where a list stands: its current entry and its scroll position, taken
// before its entries are read again and put back after, so that a re-read
// the user did not ask for (a file appeared in the folder) leaves the list
// where it was. Taken with `keep` false, it puts nothing back.
class ListPlace {
public:
    ListPlace(const QListWidget &list, bool keep);
    void restore(QListWidget &list) const;

private:
    bool m_keep;
    QString m_current;
    int m_scrolled = 0;
};
