#include "lists/FolderWatch.h"

#include <QFileSystemWatcher>
#include <QTimer>

namespace {

// A copy or an unpacked archive changes a folder many times in a row; the
// lists read it again once the changes pause.
constexpr int SettleMs = 100;

} // namespace

FolderWatch::FolderWatch(QObject *parent)
    : QObject(parent), m_watcher(new QFileSystemWatcher(this)), m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(SettleMs);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_settle, qOverload<>(&QTimer::start));
    connect(m_settle, &QTimer::timeout, this, &FolderWatch::changed);
}

void FolderWatch::setFolder(const QString &folder)
{
    const QStringList watched = m_watcher->directories();
    if (folder == m_folder && watched.contains(folder))
        return;
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    m_settle->stop();
    m_folder = folder;
    if (!folder.isEmpty())
        m_watcher->addPath(folder);   // false when it cannot be watched; see the class comment
}
