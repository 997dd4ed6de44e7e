#include "lists/DriveList.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QStorageInfo>
#include <QTimer>

namespace {

// Folders appear and vanish in a burst while a volume is mounted; one
// re-read after the burst is enough.
constexpr int RereadDelayMs = 150;

QSet<QString> mountPoints()
{
    QSet<QString> points;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        points.insert(QDir::cleanPath(volume.rootPath()));
    return points;
}

QFileInfoList subfolders(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

bool isEmptyFolder(const QString &folder)
{
    return QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

bool holdsOnlyFolders(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

// The volumes in one media root. A folder that is no mount point and holds
// only folders is a per-user folder; its folders are looked at instead.
void addMediaVolumes(const QString &folder, bool perUserLevel, const QSet<QString> &mounts,
                     QStringList &out)
{
    for (const QFileInfo &sub : subfolders(folder)) {
        const QString path = QDir::cleanPath(sub.absoluteFilePath());
        if (mounts.contains(path))
            out << path;
        else if (isEmptyFolder(path))
            continue;
        else if (!perUserLevel && holdsOnlyFolders(path))
            addMediaVolumes(path, true, mounts, out);
        else
            out << path;
    }
}

} // namespace

DriveList::DriveList(QWidget *parent) : DriveList(systemMediaRoots(), parent)
{
}

DriveList::DriveList(const QStringList &mediaRoots, QWidget *parent)
    : QComboBox(parent), m_mediaRoots(mediaRoots)
{
    setObjectName(QStringLiteral("Drive1"));
    setAccessibleName(QStringLiteral("Drive"));
    // The list that drops down is a window of its own to a screen reader.
    view()->setAccessibleName(QStringLiteral("Drive"));
    m_watcher = new QFileSystemWatcher(this);
    m_reread = new QTimer(this);
    m_reread->setSingleShot(true);
    m_reread->setInterval(RereadDelayMs);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_reread, qOverload<>(&QTimer::start));
    connect(m_reread, &QTimer::timeout, this, &DriveList::refresh);
    refresh();
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            emit changed(itemText(index));
    });
}

QStringList DriveList::systemMediaRoots()
{
    return {QStringLiteral("/media"), QStringLiteral("/run/media")};
}

QStringList DriveList::volumeRoots(const QStringList &mediaRoots)
{
    QStringList roots{QDir::rootPath()};
    const QString home = QDir::cleanPath(QDir::homePath());
    if (QFileInfo(home).isDir() && !roots.contains(home))
        roots << home;
    const QSet<QString> mounts = mountPoints();
    QStringList media;
    for (const QString &mediaRoot : mediaRoots)
        addMediaVolumes(mediaRoot, false, mounts, media);
    media.sort(Qt::CaseInsensitive);
    for (const QString &volume : std::as_const(media)) {
        if (!roots.contains(volume))
            roots << volume;
    }
    return roots;
}

QString DriveList::driveOf(const QString &path)
{
    return driveOf(path, volumeRoots(systemMediaRoots()));
}

QStringList DriveList::shownDrives() const
{
    QStringList drives;
    for (int i = 0; i < count(); ++i)
        drives << itemText(i);
    return drives;
}

QString DriveList::shownDriveOf(const QString &path) const
{
    return driveOf(path, shownDrives());
}

QString DriveList::driveOf(const QString &path, const QStringList &drives)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString best = QDir::rootPath();
    for (const QString &root : drives) {
        const bool inside = clean == root || clean.startsWith(root + QLatin1Char('/'));
        if (inside && root.size() > best.size())
            best = root;
    }
    return best;
}

void DriveList::watchMediaRoots()
{
    // The media roots and their per-user folders: a volume's folder appears
    // in one of them when it is mounted and goes when it is unmounted.
    QStringList folders;
    for (const QString &mediaRoot : std::as_const(m_mediaRoots)) {
        if (!QFileInfo(mediaRoot).isDir())
            continue;
        folders << mediaRoot;
        for (const QFileInfo &sub : subfolders(mediaRoot))
            folders << sub.absoluteFilePath();
    }
    const QStringList watched = m_watcher->directories();
    QStringList stale;
    for (const QString &folder : watched) {
        if (!folders.contains(folder))
            stale << folder;
    }
    if (!stale.isEmpty())
        m_watcher->removePaths(stale);
    QStringList fresh;
    for (const QString &folder : std::as_const(folders)) {
        if (!watched.contains(folder))
            fresh << folder;
    }
    if (!fresh.isEmpty())
        m_watcher->addPaths(fresh);   // where watching fails, opening the list still re-reads
}

void DriveList::refresh()
{
    const QString current = drive();
    const QStringList roots = volumeRoots(m_mediaRoots);
    watchMediaRoots();
    if (shownDrives() == roots)
        return;
    m_filling = true;
    clear();
    addItems(roots);
    const int index = findText(current);
    setCurrentIndex(index >= 0 ? index : 0);
    m_filling = false;
    // The chosen drive went away (a stick pulled out): the browser follows
    // to the first drive.
    if (!current.isEmpty() && index < 0)
        emit changed(itemText(0));
}

void DriveList::showPopup()
{
    // Mounting on an existing folder changes no folder the list watches.
    refresh();
    QComboBox::showPopup();
}

QString DriveList::drive() const
{
    return currentText();
}

bool DriveList::setDrive(const QString &root)
{
    const int index = findText(root);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}
