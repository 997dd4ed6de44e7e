#pragma once
#include <QString>
#include <functional>

// The address a local file gets in a page's markup: a URL, with what a URL
// cannot hold percent-encoded (a blank is %20, '&' is %26, non-ASCII is its
// UTF-8 bytes). Relative to the page's own folder when the page has one and
// the user wants it ("pics/a%20b.gif", "../img/x.png"); otherwise, and for a
// file on another file system than the page, the absolute "File://" form.
class LocalAddress {
public:
    // The root of the file system holding `path` (a mount point).
    using RootOf = std::function<QString(const QString &path)>;
    static QString storageRoot(const QString &path);

    // `path` with every character outside the URL path's safe set
    // percent-encoded; separators become '/'.
    static QString encodePath(const QString &path);
    // "File://" and the encoded absolute path ("File:///home/a%20b.gif").
    static QString absolute(const QString &path);
    // The address of `path` for a page in `documentFolder` (empty for an
    // untitled page, which always gets the absolute form).
    static QString of(const QString &path, const QString &documentFolder, bool relative,
                      const RootOf &rootOf = storageRoot);
};
