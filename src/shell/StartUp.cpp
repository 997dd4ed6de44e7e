#include "StartUp.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStyle>

#include "BrowserToggle.h"
#include "CommandLine.h"
#include "document/DocumentModes.h"
#include "document/DocumentState.h"
#include "NewDocuments.h"
#include "ViewSettings.h"
#include "WindowCascade.h"
#include "frmMain.h"
#include "frmSplash.h"
#include "lists/FolderList.h"
#include "platform/IPlatform.h"
#include "platform/ISettingsStore.h"
#include "engine/view/TextEngineView.h"
#include "platform/StartFolder.h"
#include "platform/TimedWait.h"
#include "platform/VersionInfo.h"
#include "recovery/RecoveryOffer.h"

StartUp::StartUp(frmMain &form) : m_form(form), m_pause(&TimedWait::pause) {}

StartUp::~StartUp()
{
    closeSplash();
}

void StartUp::nameApplication()
{
    QApplication::setApplicationName(QStringLiteral("Voror"));
    QApplication::setOrganizationName(QStringLiteral("Rired Software"));
    QApplication::setApplicationVersion(VersionInfo::versionNumber());
    // The application id: the desktop entry's name (without ".desktop"),
    // the icon's name and the AppStream id, so that the desktop ties the
    // window to its entry and icon.
    QApplication::setDesktopFileName(QStringLiteral("com.riredsoftware.voror"));
}

void StartUp::refer()
{
    m_form.Form_Load();
}

void StartUp::closeSplash()
{
    if (m_splash) {
        m_splash->close();
        delete m_splash;
        m_splash = nullptr;
    }
}

void StartUp::run(const QStringList &arguments)
{
    DocumentState &doc = m_form.doc();
    MainUi &ui = m_form.ui;
    DocumentModes &modes = m_form.modes();

    m_form.settings().set(QStringLiteral("ZoduzUzazavod"), QStringLiteral("Path"),
                          QStringLiteral("Voror"), m_form.platform().programFolder());
    refer();
    m_form.viewSettings().restore();
    // The place is taken before any further window is started, so that
    // this window comes first.
    if (m_cascade) {
        m_cascade->take();
        placeInCascade();
    }
    m_form.browserToggle().apply();

    m_splash = new frmSplash(m_form.platform());
    m_splash->show();
    m_splash->repaint();

    modes.setSaveAsEnabled(true);
    modes.setHtmlMenus(false);
    modes.setHtmlToolbarEnabled(false);
    m_form.Dir1->setPath(QDir::currentPath());
    m_form.Text1->setHeightTwips(7455);

    // Names keep their case (file systems here are case-sensitive); only
    // the comparisons use upper case.
    // Several names that do not together name a file are documents of their
    // own: the first opens here, each further one in a new window.
    QStringList own = arguments;
    // Handed a journal by another window: an empty editor that recovers it.
    const QString handedJournal = RecoveryOffer::handedJournal(arguments);
    const QStringList documents = handedJournal.isEmpty() ? CommandLine::separateDocuments(arguments) : QStringList();
    if (!handedJournal.isEmpty()) {
        own.clear();
    } else if (!documents.isEmpty()) {
        own = QStringList{documents.first()};
        for (int i = 1; i < documents.size(); ++i)
            openInNewWindow(m_form.platform(), documents.at(i));
    } else if (own.size() == 1) {
        own.first() = CommandLine::localName(own.first());
    }
    doc.CommandLineRaw = CommandLine::join(own);
    doc.CommandLine = doc.CommandLineRaw.toUpper();
    const CommandLine::Form form = CommandLine::formOf(doc.CommandLineRaw);

    // Without a folder or file of its own the program starts where the
    // user can keep files.
    const QString start = StartFolder::path();
    if (form == CommandLine::Form::Folder) {
        const QString folder = CommandLine::folderOf(doc.CommandLineRaw);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            m_form.Dir1->setPath(QFileInfo(folder).absoluteFilePath());
        modes.setSaveExistingEnabled(false);
        m_pause(LongPause);
        closeSplash();
    } else if (form == CommandLine::Form::NewHtml) {
        m_splash->setFocus();
        modes.setSaveExistingEnabled(false);
        QDir::setCurrent(start);
        m_form.Dir1->setPath(start);
        modes.setRunAvailable(true);
        m_pause(LongPause);
        m_form.show();
        closeSplash();
        m_form.newDocuments().NEW_HTML_Click();
    } else if (form != CommandLine::Form::Empty) {
        // A large file's first page is shown while the rest is read: the
        // window comes up then, not after the whole load.
        const QMetaObject::Connection early = QObject::connect(
            m_form.Text1, &TextEngineView::earlyPageShown, m_form.Text1, [this] { showWindowEarly(); });
        if (m_form.cmdLoad)
            m_form.cmdLoad();
        QObject::disconnect(early);
    } else {
        modes.setSaveExistingEnabled(false);
        modes.setRunAvailable(false);
        QDir::setCurrent(start);
        m_form.Dir1->setPath(start);
    }

    if (!m_windowShown)
        leaveSplash();
    if (form == CommandLine::Form::NewHtml && doc.ViewHtmlToolbar == -1)
        ui.HTMLTOOLBAR->setChecked(true);
    m_form.show();
    m_form.offerRecovery(handedJournal);
}

void StartUp::leaveSplash()
{
    m_pause(ShortPause);
    closeSplash();
    fitToScreen();
}

void StartUp::showWindowEarly()
{
    if (m_windowShown)
        return;
    m_windowShown = true;
    leaveSplash();
    m_form.show();
}

bool StartUp::openInNewWindow(IPlatform &platform, const QString &path)
{
    // Everything after "--" is the new process's own command line, so a
    // name that starts with a dash is not taken for a toolkit option.
    return platform.startProgram(QCoreApplication::applicationFilePath(),
                                 {QStringLiteral("--"), path});
}

bool StartUp::recoverInNewWindow(IPlatform &platform, const QString &journal)
{
    return platform.startProgram(QCoreApplication::applicationFilePath(),
                                 {QStringLiteral("--"), RecoveryOffer::HandOverArgument, journal});
}

int StartUp::cascadeStep(const QWidget &window)
{
    return qMax(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window),
                window.fontMetrics().height() + 8);
}

void StartUp::placeInCascade()
{
    if (m_cascade->place() <= 0)
        return;
    // A maximised window covers the screen whatever its place; one the
    // program leaves to the window manager (the view is not remembered) is
    // placed there, like any new window.
    if (m_form.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)
        || !m_form.testAttribute(Qt::WA_Moved))
        return;
    const QRect now(m_form.pos(), m_form.size());
    const QScreen *screen = QGuiApplication::screenAt(now.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const int step = cascadeStep(m_form);
    // The window manager's frame is not known before the window is shown:
    // a step's height of title bar and a quarter step of border stand for
    // it. The position is the frame's.
    const int border = step / 4;
    const QSize frameAdds(2 * border, step + border);
    const QRect frame = WindowCascade::placed(QRect(now.topLeft(), now.size() + frameAdds), m_cascade->place(),
                                              step, screen->availableGeometry());
    m_form.move(frame.topLeft());
    m_form.resize((frame.size() - frameAdds).expandedTo(QSize(1, 1)));
}

void StartUp::fitToScreen()
{
    IPlatform &p = m_form.platform();
    const QSize screen = p.screenSizeTwips();
    const int screenW = p.twipsToPixelsX(screen.width());
    const int screenH = p.twipsToPixelsY(screen.height());
    if (screenW <= 0 || screenH <= 0)
        return;
    const Qt::WindowStates state = m_form.windowState();
    const bool normal = !(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    if (m_form.width() > screenW && normal)
        m_form.resize(screenW, m_form.height());
    if (m_form.height() > screenH) {
        // Top at 1 twip, and 400 twips less than the screen's height.
        m_form.move(m_form.x(), p.twipsToPixelsY(1));
        m_form.resize(m_form.width(), qMax(1, screenH - p.twipsToPixelsY(400)));
    }
}
