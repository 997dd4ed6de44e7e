#pragma once
#include <QString>

// Which local files a previewed page may use: those of its site, a folder
// around the page's own. Used by the preview's scheme handler and its file
// server; needs no web engine.
class PreviewSite {
public:
    // The folder whose files a page in `folder` may use: the folder,
    // widened upward while the parent is neither `home`, nor the root, nor
    // a folder of another user, nor world-writable, nor hidden. A page in
    // the root folder has no site (empty).
    static QString siteFolder(const QString &folder, const QString &home);
    // The file to serve for `path` inside `site` (both absolute); empty
    // when the path leaves the site, names a hidden file or folder, is no
    // regular file, or is a file with more than one name (a hard link,
    // which may lead anywhere).
    static QString servableFile(const QString &site, const QString &path);
};
