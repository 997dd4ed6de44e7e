#include "UpdateDataFile.h"

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Steps over the delimiter at `pos`: a comma, or a line end (CR LF counts
// as one).
void skipDelimiter(const QByteArray &data, qsizetype &pos)
{
    if (pos >= data.size())
        return;
    if (data.at(pos) == ',') {
        ++pos;
    } else if (data.at(pos) == '\r') {
        ++pos;
        if (pos < data.size() && data.at(pos) == '\n')
            ++pos;
    } else if (data.at(pos) == '\n') {
        ++pos;
    }
}

} // namespace

QStringList UpdateDataFile::readItems(const QByteArray &data, int count)
{
    QStringList items;
    qsizetype pos = 0;
    const qsizetype size = data.size();
    while (items.size() < count) {
        while (pos < size && (data.at(pos) == ' ' || data.at(pos) == '\t'))
            ++pos;
        if (pos >= size)
            break;
        QByteArray item;
        if (data.at(pos) == '"') {
            const qsizetype close = data.indexOf('"', pos + 1);
            const qsizetype end = close < 0 ? size : close;
            item = data.mid(pos + 1, end - pos - 1);
            pos = close < 0 ? size : close + 1;
            // Whatever follows the closing quote up to the delimiter is not
            // part of the item.
            while (pos < size && data.at(pos) != ',' && !isLineEnd(data.at(pos)))
                ++pos;
        } else {
            const qsizetype start = pos;
            while (pos < size && data.at(pos) != ',' && !isLineEnd(data.at(pos)))
                ++pos;
            item = data.mid(start, pos - start);
            while (item.endsWith(' ') || item.endsWith('\t'))
                item.chop(1);
        }
        skipDelimiter(data, pos);
        items << QString::fromUtf8(item);
    }
    return items;
}
