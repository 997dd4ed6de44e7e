#include "FileBrowser.h"

#include <QDir>
#include <QFileInfo>

#include "lists/DriveList.h"
#include "engine/file/FileErrors.h"
#include "lists/FileList.h"
#include "lists/FolderList.h"
#include "platform/IPlatform.h"
#include "platform/IPrompts.h"

FileBrowser::FileBrowser(DriveList &drive1, FolderList &dir1, FileList &file1, IPrompts &prompts,
                         IPlatform &platform)
    : m_drive1(drive1), m_dir1(dir1), m_file1(file1), m_prompts(prompts), m_platform(platform)
{
}

void FileBrowser::Drive1_Change(const QString &root)
{
    if (m_fallingBack)
        return;
    m_chosenDrive = QDir::cleanPath(root);
    if (!m_platform.driveReady(root)) {
        m_prompts.msgBox(tr("Unable To Load Form The Drive.   Make Sure The Disk Is In The Drive."),
                         0, QStringLiteral("Voror"));
        // Back to the first drive, the root of the system.
        m_fallingBack = true;
        m_drive1.setDrive(QDir::rootPath());
        m_fallingBack = false;
        m_chosenDrive = QDir::rootPath();
        m_dir1.setPath(QDir::rootPath());
        return;
    }
    const QString last = m_lastFolder.value(root);
    if (!last.isEmpty() && m_dir1.setPath(last))
        return;
    if (!m_dir1.setPath(root)) {
        const QFileInfo info(root);
        const int number = info.exists() ? 70 : 76;
        m_prompts.msgBox(tr("Error Code ") + FileErrors::quotedNumber(number), 1,
                         tr("ERROR"));
    }
}

void FileBrowser::Dir1_Change(const QString &path)
{
    m_file1.setPath(path);
    QDir::setCurrent(path);
    m_lastFolder.insert(driveHolding(path), path);
}

QString FileBrowser::driveHolding(const QString &path) const
{
    // A folder shown while a drive is chosen belongs to that drive when it
    // lies in it, even where the drive list would name a shorter one (a
    // mount such as /proc chosen by name).
    const QString listed = m_drive1.shownDriveOf(path);
    const QString clean = QDir::cleanPath(path);
    const bool inChosen = !m_chosenDrive.isEmpty()
        && (clean == m_chosenDrive || clean.startsWith(m_chosenDrive + QLatin1Char('/')));
    return inChosen && m_chosenDrive.size() > listed.size() ? m_chosenDrive : listed;
}
