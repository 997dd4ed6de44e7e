#pragma once
#include <QComboBox>

class QFileSystemWatcher;
class QTimer;

// The drives of the file browser: the volumes a desktop user thinks of, not
// every mount of the system. "/" first, then the home folder, then the
// removable media the desktop mounts under the media roots ("/media" and
// "/run/media"): each folder there that is a mount point or holds files,
// looking one level into the per-user folders ("/media/alice/USB STICK").
// Empty folders there (mount points waiting for a disc) are left out.
//
// The list follows the media roots as folders come and go there, and reads
// the mounts again whenever it is opened.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget *parent = nullptr);
    // With other media roots than the system's (the tests use their own).
    DriveList(const QStringList &mediaRoots, QWidget *parent = nullptr);

    QString drive() const;
    // Selects a listed drive; false (and no change) for one not listed.
    bool setDrive(const QString &root);
    // Reads the volumes again, keeping the chosen drive while it is listed.
    void refresh();
    QStringList mediaRoots() const { return m_mediaRoots; }

    // "/media" and "/run/media".
    static QStringList systemMediaRoots();
    // The drives for the given media roots, in the order listed.
    static QStringList volumeRoots(const QStringList &mediaRoots);
    // The listed drive (with the system's media roots) that holds `path`:
    // the longest drive path it lies in, "/" at least.
    static QString driveOf(const QString &path);
    // The same among `drives`.
    static QString driveOf(const QString &path, const QStringList &drives);
    // The same among the drives this list shows (read at its last refresh,
    // which its watch and its opening keep current): no mounts are read.
    QString shownDriveOf(const QString &path) const;

signals:
    // The chosen drive changed, by the user, by setDrive(), or because the
    // chosen one went away (then to "/").
    void changed(const QString &root);

protected:
    void showPopup() override;

private:
    void watchMediaRoots();
    QStringList shownDrives() const;

    QStringList m_mediaRoots;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_reread = nullptr;
    bool m_filling = false;
};
