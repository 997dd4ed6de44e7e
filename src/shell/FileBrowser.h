#pragma once
#include <QCoreApplication>
#include <QHash>
#include <QString>

class DriveList;
class FileList;
class FolderList;
class IPlatform;
class IPrompts;

// Keeps the drive, folder and file lists and the process's current folder
// together.
class FileBrowser {
    Q_DECLARE_TR_FUNCTIONS(FileBrowser)

public:
    FileBrowser(DriveList &drive1, FolderList &dir1, FileList &file1, IPrompts &prompts,
                IPlatform &platform);

    // A drive was chosen: the folder list moves to the folder last shown on
    // that drive (its root at first).
    void Drive1_Change(const QString &root);
    // A folder was chosen: the file list shows it and it becomes current.
    void Dir1_Change(const QString &path);

private:
    // The drive whose last folder `path` is.
    QString driveHolding(const QString &path) const;

    DriveList &m_drive1;
    FolderList &m_dir1;
    FileList &m_file1;
    IPrompts &m_prompts;
    IPlatform &m_platform;
    QHash<QString, QString> m_lastFolder;   // by drive
    QString m_chosenDrive;
    bool m_fallingBack = false;
};
