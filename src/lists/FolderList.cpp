/*
 * Shows one folder's subfolders, each item holding the absolute path it opens in Qt::UserRole, so
 * activating an item is just setPath() on that path. Changes reported by the watch either re-read
 * the folder in place or, once the folder is gone, climb to a folder that still exists.
 */
#include "lists/FolderList.h"

#include <QDir>
#include <QFileInfo>

#include "lists/FolderWatch.h"
#include "lists/ListPlace.h"

FolderList::FolderList(QWidget *parent) : QListWidget(parent), m_watch(new FolderWatch(this))
{
    setObjectName(QStringLiteral("Dir1"));
    setAccessibleName(QStringLiteral("Folder"));
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (item)
            setPath(item->data(Qt::UserRole).toString());
    });
    connect(m_watch, &FolderWatch::changed, this, &FolderList::folderChanged);
    setPath(QDir::currentPath());
}

bool FolderList::setPath(const QString &folder)
{
    const QFileInfo info(folder);
    // A missing path or a plain file leaves path() and the list as they were.
    if (folder.isEmpty() || !info.isDir())
        return false;
    const QString clean = QDir::cleanPath(info.absoluteFilePath());
    // The same folder after cleaning counts as success, with no re-read and no changed signal.
    if (clean == m_path)
        return true;
    m_path = clean;
    setToolTip(m_path);
    setAccessibleDescription(m_path);
    // Filled before the signal, so a slot connected to changed already finds the new entries
    // listed.
    fill(false);
    emit changed(m_path);
    return true;
}

void FolderList::refresh()
{
    fill(true);
}

void FolderList::folderChanged()
{
    if (QFileInfo(m_path).isDir()) {
        fill(true);
        return;
    }
    // The shown folder was removed or renamed: up to the nearest folder that
    // is still there.
    QString up = m_path;
    // For example, with "/home/a/b/c" shown and "b" removed, this tries "/home/a/b" and then stops
    // at "/home/a"; it never climbs above the root.
    while (!QFileInfo(up).isDir() && up != QDir::rootPath())
        up = QFileInfo(up).absolutePath();
    setPath(up);
}

void FolderList::fill(bool keepCurrent)
{
    const ListPlace place(*this, keepCurrent);
    clear();
    m_watch->setFolder(m_path);
    QDir dir(m_path);
    // The root has no ".." entry.
    if (!dir.isRoot()) {
        auto *up = new QListWidgetItem(QStringLiteral(".."), this);
        QDir parent(m_path);
        parent.cdUp();
        up->setData(Qt::UserRole, parent.absolutePath());
    }
    const QFileInfoList folders =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &sub : folders) {
        auto *item = new QListWidgetItem(sub.fileName(), this);
        item->setData(Qt::UserRole, sub.absoluteFilePath());
    }
    place.restore(*this);
}
