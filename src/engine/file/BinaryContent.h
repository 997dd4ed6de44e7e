#pragma once
#include <QString>

// Tells a file that is probably not text (an executable, a picture) from
// one that is, by its first 64 KiB: NUL bytes or control characters other
// than the usual white space and escape mean "not text". A byte-order mark
// of UTF-16 (whose text holds NUL bytes) means text.
class BinaryContent {
public:
    static constexpr qint64 SniffBytes = 64 * 1024;
    // False as well when the file cannot be read: the load reports that.
    static bool looksBinary(const QString &path);
    static bool looksBinary(const QByteArray &head);
};
