/*
 * Builds the main window and joins its parts. The constructor makes the command set and menus,
 * lays out the work area, then creates the document, colouring, editing and view objects and wires
 * their handlers. Menu and toolbar actions run through the command set, and commandsRefused()
 * stops them while a file job or a save is in progress. Keys, mouse, activation and close events
 * are passed to the caret, opener and closing objects, and a close that goes ahead discards the
 * recovery journal.
 */
#include "frmMain.h"

#include <QSplitter>

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "authoring/AuthoringCommands.h"
#include "BrowserToggle.h"
#include "ClosingProcedure.h"
#include "document/DocumentModes.h"
#include "document/DocumentState.h"
#include "FileBrowser.h"
#include "FileOpener.h"
#include "FileProgress.h"
#include "FileSaver.h"
#include "CommandTable.h"
#include "MainMenuBuilder.h"
#include "document/CommandSet.h"
#include "NewDocuments.h"
#include "RecentFiles.h"
#include "ViewSettings.h"
#include "recovery/JournalKeeper.h"
#include "recovery/RecoveryJournal.h"
#include "preview/HelpCommands.h"
#include "preview/LivePreview.h"
#include "preview/ShellOpener.h"
#ifdef VOROR_UPDATE_CHECK
#include "update/UpdateChk.h"
#endif
#include "webview/LivePreviewView.h"
#include "WindowLayout.h"
#include "engine/view/FileJob.h"
#include "colouring/BackgroundColourer.h"
#include "colouring/ColorScheme.h"
#include "colouring/LiveColourer.h"
#include "colouring/RangeColourer.h"
#include "editing/CaretKeyboard.h"
#include "editing/ChangeTracker.h"
#include "editing/ClipboardCommands.h"
#include "editing/FindCommands.h"
#include "editing/ReplaceCommands.h"
#include "editing/ReplaceDialog.h"
#include "editing/PrintCommand.h"
#include "preview/PreviewCommands.h"
#include "preview/PreviewPane.h"
#include "editing/KeyStatePanels.h"
#include "lists/DriveList.h"
#include "lists/FileList.h"
#include "lists/FolderList.h"
#include "platform/IPlatform.h"
#include "platform/IPrompts.h"
#include "engine/view/TextEngineView.h"

frmMain::frmMain(IPrompts &prompts, IPlatform &platform, ISettingsStore &settings, QWidget *parent)
    : QMainWindow(parent), m_prompts(prompts), m_platform(platform), m_settings(settings)
{
    setObjectName(QStringLiteral("frmMain"));
    // Made first because MainMenuBuilder::build takes it; its refusal hook defers to
    // commandsRefused().
    m_commands = std::make_unique<CommandSet>(CommandTable::rows(*this), *this);
    m_commands->setRefused([this] { return commandsRefused(); });
    MainMenuBuilder::build(*this, ui, *m_commands);
    buildWorkArea();
    // Default size, converted from twips per axis; a restored placement can replace it later.
    resize(m_platform.twipsToPixelsX(9480), m_platform.twipsToPixelsY(7260));

    // Needs Text1, so it comes after buildWorkArea(); the objects below take references to it and
    // to one another, so their order matters.
    m_doc = std::make_unique<DocumentState>(*Text1);
    m_scheme = std::make_unique<ColorScheme>();
    m_range = std::make_unique<RangeColourer>(*Text1, *m_scheme, m_doc->LoadedFile);
    m_live = std::make_unique<LiveColourer>(*Text1, *m_scheme);
    m_modes = std::make_unique<DocumentModes>(ui, *m_doc, *Text1, m_prompts);
    // Ctrl+1 to Ctrl+6 on a selection run Html > Headings' items.
    m_caret = std::make_unique<CaretKeyboard>(*Text1, *m_doc, ui, *m_range, *m_live, [this](int level) {
        // Level 1 maps to HtmlHeading1 and level 6 to the fifth id after it, so these ids must
        // stay consecutive.
        m_commands->run(CommandId(int(CommandId::HtmlHeading1) + level - 1));
    });
    m_change = std::make_unique<ChangeTracker>(*Text1, *m_doc, *m_modes, *m_scheme, m_prompts, *m_caret);
    m_new = std::make_unique<NewDocuments>(*Text1, *m_doc, *m_modes, *m_scheme, *m_range, m_prompts, m_platform);
    m_view = std::make_unique<ViewSettings>(m_settings, m_platform, *m_doc, ui, *this);
    m_browser = std::make_unique<BrowserToggle>(*m_doc, ui, *Frame1);

    wireEditor();
    wireMenus();
    wireDocumentCommands();
    wireHelp();
    wireAuthoring();
    wirePreview();
    wireLayout();
    wireKeyStates();
    wireFileProgress();
    wireColouring();
    wireDesktop();
    wireRecovery();
}

frmMain::~frmMain()
{
    // The editor's callbacks reach into the command objects: silence them
    // before those go.
    if (Text1) {
        // Members are destroyed before the QMainWindow base deletes its child widgets, so without
        // this the editor could still call into objects that are already gone.
        Text1->events() = EditorEvents();
        Text1->setFileJobObserver(nullptr);
    }
}

void frmMain::buildWorkArea()
{
    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(2, 2, 2, 2);

    Frame1 = new QWidget(central);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // A fixed width, so the row layout gives all extra width to the editing area.
    Frame1->setFixedWidth(m_platform.twipsToPixelsX(2415));
    auto *column = new QVBoxLayout(Frame1);
    column->setContentsMargins(0, 0, 0, 0);
    Drive1 = new DriveList(Frame1);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Dir1 = new FolderList(Frame1);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    File1 = new FileList(Frame1);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setPattern(QStringLiteral(
        "*.job;*.txt;*.LOG;*.bat;*.htm;*.html;config.sys;*.java;*.js;*.asp;*.css;*.php"));
    column->addWidget(Drive1);
    // Spare height is shared 3 to 4 between the folder and file lists.
    column->addWidget(Dir1, 3);
    column->addWidget(File1, 4);
    row->addWidget(Frame1);

    // The editing area, and beside it the live preview when it is shown.
    m_editorSplit = new QSplitter(Qt::Horizontal, central);
    m_editorSplit->setObjectName(QStringLiteral("editorSplit"));
    // Neither pane can be dragged down to nothing, and with equal stretch they share extra width
    // evenly.
    m_editorSplit->setChildrenCollapsible(false);
    Text1 = new TextEngineView(m_editorSplit);
    Text1->setObjectName(QStringLiteral("Text1"));
    m_editorSplit->addWidget(Text1);
    livePreviewView = new LivePreviewView(m_editorSplit);
    m_editorSplit->addWidget(livePreviewView);
    m_editorSplit->setStretchFactor(0, 1);
    m_editorSplit->setStretchFactor(1, 1);
    livePreviewView->hide();
    row->addWidget(m_editorSplit, 1);

    // The preview pane covers the working area while a page is previewed.
    PreWebFra = new PreviewPane(central);

    setCentralWidget(central);
}

void frmMain::wireEditor()
{
    EditorEvents &ev = Text1->events();
    ev.change = [this] { m_change->Text1_Change(); };
    ev.selChange = [this] { m_caret->Text1_SelChange(); };
    // keyCode is passed by reference, so a change the handler makes is seen by the editor that
    // raised the event.
    ev.keyDown = [this](int &keyCode, int shift) { m_caret->Text1_KeyDown(keyCode, shift); };
    ev.keyPress = [this](int &keyAscii) { m_caret->Text1_KeyPress(keyAscii); };
    ev.mouseDown = [this](int button, int, QPoint pos) { m_caret->Text1_MouseDown(button, pos); };
}

bool frmMain::commandsRefused() const
{
    // m_saver may not exist yet; while it is null, saving counts as not in progress.
    return FileJob::running() || (m_saver && m_saver->saving());
}

void frmMain::onCommand(QAction *action, std::function<void()> handler)
{
    // The refusal is checked each time the action fires, not once when it is wired.
    connect(action, &QAction::triggered, this, [this, handler = std::move(handler)] {
        if (!commandsRefused())
            handler();
    });
}

void frmMain::wireMenus()
{
    // The menu items, the toolbar buttons and the popup items run their
    // commands through the command set; the "new" drop-down has a routine
    // of its own.
    for (QAction *a : {ui.newblank, ui.newhtml, ui.newbatch, ui.new_php})
        onCommand(a, [this, a] { Toolbar_ButtonMenuClick(a->data().toString()); });
}

void frmMain::showReplaceDialog()
{
    // Made on first use with this window as its parent, then reused.
    if (!m_replaceDialog)
        m_replaceDialog = new ReplaceDialog(*m_replace, m_platform, this);
    m_replaceDialog->showFor(Text1->selText());
}

void frmMain::Form_Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    setWindowTitle(QStringLiteral("Voror"));
    ui.panel[1]->setText(tr("File: < Untitled >"));
    // The preview pane's browser starts on "about:blank" when it is first
    // made (PreviewPane); the pane is only shown while a page is previewed.
    m_scheme->SetColorScheme(0);
    m_range->ColorRange(1, -1, 0);
    m_new->NewBlank();
}

void frmMain::CreateNew_Click(int index)
{
    // A cancelled save question stops here. An index outside 1 to 4 still asks the question and
    // then makes nothing.
    if (!m_modes->AskSaveChanges())
        return;
    switch (index) {
    case 1: m_new->NewBlank(); break;
    case 2: m_new->NEW_HTML_Click(); break;
    case 3: m_new->NewBatch(); break;
    case 4: m_new->NewPHP(); break;
    default: break;
    }
}

void frmMain::Toolbar_ButtonClick(const QString &key)
{
    // A key with no command does nothing.
    if (const auto id = m_commands->byToolbarKey(key))
        m_commands->run(*id);
}

void frmMain::Toolbar_ButtonMenuClick(const QString &key)
{
    // The item's File > New command (which asks the save-changes question
    // first), with running out of memory reported under this routine's name.
    try {
        // The first item whose data equals the key runs; with no match nothing runs.
        for (QAction *a : ui.button[1]->menu()->actions()) {
            if (a->data().toString() == key) {
                m_commands->run(CommandId(a->property(MainMenuBuilder::CommandProperty).toInt()));
                break;
            }
        }
    } catch (const std::bad_alloc &) {
        m_prompts.msgBox(tr("Unexpected error in procedure: Toolbar_ButtonMenuClick\r\n"
                                        "Error #7: Out of memory"),
                         16, QStringLiteral("Voror"));
    }
}

void frmMain::keyPressEvent(QKeyEvent *e)
{
    const Qt::KeyboardModifiers m = e->modifiers();
    // Modifier bits are 1 for Shift, 2 for Ctrl and 4 for Alt. Ctrl+Shift+F6 gives shift 3 and
    // code 117, and any other key gives code 0.
    const int shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0)
        | (m & Qt::AltModifier ? 4 : 0);
    const int code = e->key() == Qt::Key_F6 ? 117 : 0;
    if (CaretKeyboard::Form_KeyDown(code, shift)) {
        e->accept();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void frmMain::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton)
        m_caret->Form_MouseDown(2, e->globalPosition().toPoint());
    QMainWindow::mousePressEvent(e);
}

void frmMain::changeEvent(QEvent *e)
{
    // Both steps act only when the window becomes active, not when it loses activation.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_caret)
        m_caret->ShowLineNumber();
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_opener)
        m_opener->offerReloadIfChanged();
    QMainWindow::changeEvent(e);
}

void frmMain::closeEvent(QCloseEvent *e)
{
    qint16 cancel = 0;
    // Form_Unload sets cancel to nonzero to keep the window open.
    m_closing->Form_Unload(cancel);
    if (cancel != 0) {
        e->ignore();
    } else {
        // A clean end: saved, or closed without saving.
        m_recovery->keeper().discard();
        e->accept();
    }
}
