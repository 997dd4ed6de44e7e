#include "frmMain.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "DialogFolder.h"
#include "document/DocumentState.h"
#include "FileOpener.h"
#include "FileSaver.h"
#include "RecentFiles.h"
#include "StartUp.h"
#include "platform/IPrompts.h"

// Files dropped on the window, the Recent Files menu and the folder the
// file dialogs start in.

namespace {

// The local files a drag carries (folders and remote addresses left out);
// empty when it carries none, so that the drop is text.
QStringList droppedFiles(const QMimeData *mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl &url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isFile())
            files << path;
    }
    return files;
}

} // namespace

void frmMain::wireDesktop()
{
    setAcceptDrops(true);
    m_recent = std::make_unique<RecentFiles>(m_settings);

    auto folder = [this] { return DialogFolder::initial(m_doc->CurrentFile, m_recent->lastFolder()); };
    m_opener->dialogFolder = folder;
    m_saver->dialogFolder = folder;
    m_opener->fileRead = [this](const QString &path) {
        m_recent->add(path);
        rebuildRecentFilesMenu();
    };
    m_saver->fileWritten = m_opener->fileRead;

    // "Recent Files" sits above the separator before Exit.
    m_recentMenu = new QMenu(tr("&Recent Files"), ui.FileMenu1);
    m_recentMenu->setObjectName(QStringLiteral("MMRecentFiles"));
    m_recentMenu->menuAction()->setObjectName(QStringLiteral("MMRecentFiles"));
    m_recentMenu->setToolTipsVisible(true);
    const QList<QAction *> items = ui.FileMenu1->actions();
    const int exitAt = int(items.indexOf(ui.MMEXIT));
    QAction *before = exitAt > 0 ? items.at(exitAt - 1) : ui.MMEXIT;
    ui.FileMenu1->insertMenu(before, m_recentMenu);
    connect(m_recentMenu, &QMenu::aboutToShow, this, &frmMain::rebuildRecentFilesMenu);
    rebuildRecentFilesMenu();
}

void frmMain::rebuildRecentFilesMenu()
{
    // The entries are removed now and deleted later: the rebuild may run
    // inside the trigger of one of them.
    for (QAction *a : m_recentMenu->actions()) {
        m_recentMenu->removeAction(a);
        if (a->parent() == m_recentMenu)
            a->deleteLater();
    }
    const QStringList entries = m_recent->entries();
    const QString home = QDir::homePath();
    for (int i = 0; i < entries.size(); ++i) {
        const QString path = entries.at(i);
        // Numbered for the keyboard: &1 to &9, then 1&0.
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
        QString shown = RecentFiles::displayName(path, home);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *a = m_recentMenu->addAction(number + QLatin1Char(' ') + shown);
        a->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        a->setToolTip(path);
        a->setStatusTip(path);
        connect(a, &QAction::triggered, this, [this, path] { openRecentFile(path); });
    }
    m_recentMenu->addSeparator();
    QAction *clear = m_recentMenu->addAction(tr("&Clear List"));
    clear->setObjectName(QStringLiteral("RecentFilesClear"));
    clear->setEnabled(!entries.isEmpty());
    connect(clear, &QAction::triggered, this, [this] {
        m_recent->clear();
        rebuildRecentFilesMenu();
    });
    m_recentMenu->menuAction()->setEnabled(!entries.isEmpty());
}

void frmMain::openRecentFile(const QString &path)
{
    if (commandsRefused())
        return;
    if (!QFileInfo::exists(path)) {
        const int answer = m_prompts.msgBox(
            path + tr("\r\n\r\nThis file no longer exists. Remove it from the Recent Files list?"),
            36, QStringLiteral("Voror"));
        if (answer == IPrompts::Yes) {
            m_recent->remove(path);
            rebuildRecentFilesMenu();
        }
        return;
    }
    m_opener->openDocument(path);
}

void frmMain::dragEnterEvent(QDragEnterEvent *e)
{
    if (!droppedFiles(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        QMainWindow::dragEnterEvent(e);
}

void frmMain::dragMoveEvent(QDragMoveEvent *e)
{
    if (!droppedFiles(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        QMainWindow::dragMoveEvent(e);
}

void frmMain::dropEvent(QDropEvent *e)
{
    const QStringList files = droppedFiles(e->mimeData());
    if (files.isEmpty() || commandsRefused()) {
        QMainWindow::dropEvent(e);
        return;
    }
    e->acceptProposedAction();
    // Opened once the drop has ended: the save-changes question must not
    // run inside the drag source's wait for the drop.
    QPointer<frmMain> self(this);
    QTimer::singleShot(0, this, [self, files] {
        if (!self || self->commandsRefused())
            return;
        for (int i = 1; i < files.size(); ++i)
            StartUp::openInNewWindow(self->m_platform, files.at(i));
        self->m_opener->openDocument(files.first());
    });
}
