#pragma once
#include <QByteArray>
#include <QStringList>

// Reads the items of the update data file: leading spaces are skipped; an
// item ends at a comma or at the end of a line; an item that begins with a
// double quote runs to the next double quote, without the quotes.
class UpdateDataFile {
public:
    // At most `count` items from the start of `data`; fewer when the data
    // ends first.
    static QStringList readItems(const QByteArray &data, int count);
};
