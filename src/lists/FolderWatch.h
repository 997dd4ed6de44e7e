#pragma once
#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

// Watches one folder and reports, once per burst, that its entries changed:
// a file or folder created, renamed or removed in it, or the folder itself
// renamed or removed. Where the system cannot watch the folder (no inotify
// watches left, some network file systems) nothing is reported, and the
// lists are read again on Refresh as before.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    explicit FolderWatch(QObject *parent = nullptr);

    // The folder to watch; an empty path watches nothing.
    void setFolder(const QString &folder);
    QString folder() const { return m_folder; }

signals:
    void changed();

private:
    QFileSystemWatcher *m_watcher;
    QTimer *m_settle;
    QString m_folder;
};
