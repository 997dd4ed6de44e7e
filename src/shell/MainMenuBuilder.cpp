/*
 * Builds the main window's bars from the command table in a fixed sequence: the menu bar's top
 * menus, the edit popup, the toolbar and then the status bar. Every menu, action and panel it
 * creates is kept in a MainUi field for the rest of the program to reach. Menu items are the
 * CommandSet's own actions, so a state set on one shows wherever that action appears. Popup items
 * and toolbar buttons are separate actions whose triggered signal calls CommandSet::run with their
 * id, so their enabled states are their own. The View menu must exist before the toolbar, which
 * reuses its live-preview action.
 */
#include "MainMenuBuilder.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QIcon>
#include <QToolBar>
#include <QToolButton>

#include "document/CommandSet.h"
#include "document/MainUi.h"
#include "widgets/PictureIconEngine.h"
#include "widgets/ToolBarExtension.h"

// The pictures are compiled into the static library; naming their
// initialiser here links them into every program that builds the window.
static void initResources()
{
    // Must run before any ":/pictures/" path is read, which is why build calls it first.
    Q_INIT_RESOURCE(voror_pictures);
}

namespace {

// The sizes our own pictures are rendered in at build time.
const QList<int> PictureSizes{16, 24, 32, 48};

// The command's one action, added to `menu`.
QAction *item(QMenu *menu, const CommandSet &commands, CommandId id)
{
    // Every menu entry for a command is this one action. A later setVisible, setEnabled or
    // setCheckable on the returned pointer therefore changes the command's action in every place
    // it is shown, not only in this menu. QMenu::addAction with an existing action does not
    // reparent it.
    QAction *a = commands.action(id);
    menu->addAction(a);
    return a;
}

// The separator gets an object name and is returned, so it can be kept in MainUi and found by
// name. The addSeparator calls made directly on a menu further down have neither.
QAction *separator(QMenu *menu, const char *name)
{
    QAction *a = menu->addSeparator();
    a->setObjectName(QLatin1String(name));
    return a;
}

QMenu *submenu(QMenu *parent, const char *name, const QString &caption)
{
    // The menu and the action that shows it in its parent both get the name, so either one can be
    // found by it.
    QMenu *m = parent->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
}

QMenu *topMenu(QMainWindow &w, const char *name, const QString &caption)
{
    // Appended to the menu bar, so the bar's order is the order of these calls across the build
    // steps.
    QMenu *m = w.menuBar()->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
}

} // namespace

void MainMenuBuilder::build(QMainWindow &window, MainUi &ui, CommandSet &commands)
{
    // The window icon below and the pictures used by the View menu and the toolbar are read from
    // these resources.
    initResources();
    window.setWindowIcon(PictureIconEngine::icon(QStringLiteral(":/pictures/voror"), {16, 24, 32, 48, 64}));
    buildFileMenus(window, ui, commands);
    buildEditMenu(window, ui, commands);
    // The View menu comes before the toolbar because buildToolbar appends ui.livePreview, which
    // only this step sets.
    buildViewMenu(window, ui, commands);
    buildHtmlMenu(window, ui, commands);
    buildRunAndHelpMenus(window, ui, commands);
    buildPopup(window, ui, commands);
    buildToolbar(window, ui, commands);
    buildStatusBar(window, ui);
}

void MainMenuBuilder::buildFileMenus(QMainWindow &w, MainUi &ui, const CommandSet &c)
{
    ui.FileMenu1 = topMenu(w, "FileMenu1", tr("&File"));
    ui.MMNew = submenu(ui.FileMenu1, "MMNew", tr("&New"));
    // CreateNew is filled at indices 1 to 4; nothing here sets index 0.
    ui.CreateNew[1] = item(ui.MMNew, c, CommandId::NewBlank);
    ui.CreateNew[2] = item(ui.MMNew, c, CommandId::NewHtml);
    ui.CreateNew[3] = item(ui.MMNew, c, CommandId::NewBatch);
    ui.CreateNew[4] = item(ui.MMNew, c, CommandId::NewPhp);
    ui.MMOpen = item(ui.FileMenu1, c, CommandId::Open);
    ui.MMSave = item(ui.FileMenu1, c, CommandId::SaveAs);
    ui.MMSaveExistingFile = item(ui.FileMenu1, c, CommandId::Save);
    ui.MMPrint = item(ui.FileMenu1, c, CommandId::Print);
    ui.FileMenu1->addSeparator();
    ui.MMEXIT = item(ui.FileMenu1, c, CommandId::Exit);

    // This second File menu holds only the preview's exit. It is added to the bar right after the
    // first one but hidden at start, so only the first File menu shows.
    ui.FileMenu2 = topMenu(w, "FileMenu2", tr("&File"));
    ui.MMEXIT2 = item(ui.FileMenu2, c, CommandId::ExitPreview);
    ui.FileMenu2->menuAction()->setVisible(false);
}

void MainMenuBuilder::buildEditMenu(QMainWindow &w, MainUi &ui, const CommandSet &c)
{
    ui.MMEdit = topMenu(w, "MMEdit", tr("&Edit"));
    QMenu *m = ui.MMEdit;
    ui.UndoLast = item(m, c, CommandId::Undo);
    // Undo and Redo start hidden and disabled. These are the commands' own actions; the toolbar's
    // Undo and Redo buttons are separate actions and keep their own state.
    ui.UndoLast->setVisible(false);
    ui.UndoLast->setEnabled(false);
    ui.Redolast = item(m, c, CommandId::Redo);
    ui.Redolast->setVisible(false);
    ui.Redolast->setEnabled(false);
    ui.EditCut = item(m, c, CommandId::Cut);
    ui.EditCopy = item(m, c, CommandId::Copy);
    ui.EditPaste = item(m, c, CommandId::Paste);
    ui.EditDelete = item(m, c, CommandId::Delete);
    ui.MMInsert = submenu(m, "MMInsert", tr("&Insert"));
    ui.MMTIME = item(ui.MMInsert, c, CommandId::InsertTime);
    ui.MMDATE = item(ui.MMInsert, c, CommandId::InsertDate);
    ui.editline4 = separator(m, "editline4");
    ui.Selectall = item(m, c, CommandId::SelectAll);
    ui.LINE5EDIT = separator(m, "LINE5EDIT");
    // TextCaseUL holds the two case items and, at index 2, the separator that follows them.
    ui.TextCaseUL[0] = item(m, c, CommandId::LowerCase);
    ui.TextCaseUL[1] = item(m, c, CommandId::UpperCase);
    ui.TextCaseUL[2] = separator(m, "TextCaseUL2");
    ui.makehltml = item(m, c, CommandId::ConvertToHtml);
    ui.linehtmltext = separator(m, "linehtmltext");
    ui.MMFind = item(m, c, CommandId::Find);
    ui.MMFindNext = item(m, c, CommandId::FindNext);
    ui.MMReplace = item(m, c, CommandId::Replace);
}

void MainMenuBuilder::buildViewMenu(QMainWindow &w, MainUi &ui, const CommandSet &c)
{
    ui.MMView = topMenu(w, "MMView", tr("&View"));
    QMenu *m = ui.MMView;
    ui.MMAXMIN_TXTEDITOR = item(m, c, CommandId::FileBrowser);
    ui.MMView_Maxmize = item(m, c, CommandId::MaximizeWindow);
    ui.MM_SavViewOEXT = item(m, c, CommandId::SaveViewOnExit);
    ui.MM_SavViewOEXT->setCheckable(true);
    ui.MM_Refresh = item(m, c, CommandId::Refresh);
    ui.HTMLTOOLBAR = item(m, c, CommandId::HtmlToolbar);
    ui.HTMLTOOLBAR->setCheckable(true);
    ui.HTMLTOOLBAR->setVisible(false);
    ui.PreViewMainWeb = item(m, c, CommandId::PreviewInWindow);
    ui.PreViewMainWeb->setCheckable(true);
    // Preview in window starts checked but hidden, and the HTML toolbar item starts hidden; both
    // are checkable, like Save view on exit.
    ui.PreViewMainWeb->setChecked(true);
    ui.PreViewMainWeb->setVisible(false);
    separator(m, "livePreviewSeparator");
    ui.livePreview = item(m, c, CommandId::LivePreview);
    ui.livePreview->setCheckable(true);
    ui.livePreview->setToolTip(tr("Live Preview"));
    // The desktop theme's icon is preferred. The program's own picture, at 16 to 48 pixels, is
    // used when the theme lacks one.
    ui.livePreview->setIcon(QIcon::fromTheme(QStringLiteral("view-split-left-right"),
                                             PictureIconEngine::icon(QStringLiteral(":/pictures/livepreview"), PictureSizes)));
    ui.openInBrowser = item(m, c, CommandId::OpenInBrowser);
}

void MainMenuBuilder::buildHtmlMenu(QMainWindow &w, MainUi &ui, const CommandSet &c)
{
    ui.MMHTML = topMenu(w, "MMHTML", tr("&Html"));
    QMenu *m = ui.MMHTML;
    ui.MM_InsHtml_body = item(m, c, CommandId::HtmlBody);
    ui.MM_InsHtml_hyplink = item(m, c, CommandId::HtmlHyperlink);
    ui.MM_InsHtml_Bold = item(m, c, CommandId::HtmlBold);
    ui.MM_InsHtml_Italic = item(m, c, CommandId::HtmlItalic);
    ui.MM_InsHtml_underline = item(m, c, CommandId::HtmlUnderline);
    ui.MM_InsHtml_marquee = item(m, c, CommandId::HtmlMarquee);
    ui.MM_InsHtml_Image = item(m, c, CommandId::HtmlImage);
    separator(m, "MM_InsHtml_line01");

    // Three submenus follow the separator, in the order they are created here.
    ui.MM_InsHtml_Pform = submenu(m, "MM_InsHtml_Pform", tr("Page &Formatting"));
    ui.MM_InsHtml_Break = item(ui.MM_InsHtml_Pform, c, CommandId::HtmlLineBreak);
    ui.MM_InsHtml_paragraph = item(ui.MM_InsHtml_Pform, c, CommandId::HtmlParagraph);
    ui.MM_InsHtml_PF_Centertxt = item(ui.MM_InsHtml_Pform, c, CommandId::HtmlCenter);
    ui.MM_InsHtml_horiz = item(ui.MM_InsHtml_Pform, c, CommandId::HtmlHorizontalRule);

    ui.MM_InsHtml_HTF = submenu(m, "MM_InsHtml_HTF", tr("&Text Style"));
    ui.MM_InsHtml_bigprint = item(ui.MM_InsHtml_HTF, c, CommandId::HtmlBigPrint);
    ui.MM_InsHtml_smallprint = item(ui.MM_InsHtml_HTF, c, CommandId::HtmlSmallPrint);
    ui.MM_InsHtml_Suppsdcrip = item(ui.MM_InsHtml_HTF, c, CommandId::HtmlSuperscript);
    ui.MM_InsHtml_SubScri = item(ui.MM_InsHtml_HTF, c, CommandId::HtmlSubscript);
    ui.MM_InsHtml_Strikethrou = item(ui.MM_InsHtml_HTF, c, CommandId::HtmlStrikeThrough);
    ui.MM_InsHtml_teletyp = item(ui.MM_InsHtml_HTF, c, CommandId::HtmlTeletype);

    ui.MM_InsHtml_head = submenu(m, "MM_InsHtml_head", tr("&Headings"));
    ui.MM_InsHtml_head_H1 = item(ui.MM_InsHtml_head, c, CommandId::HtmlHeading1);
    ui.MM_InsHtml_head_h2 = item(ui.MM_InsHtml_head, c, CommandId::HtmlHeading2);
    ui.MM_InsHtml_head_H3 = item(ui.MM_InsHtml_head, c, CommandId::HtmlHeading3);
    ui.MM_InsHtml_head_H4 = item(ui.MM_InsHtml_head, c, CommandId::HtmlHeading4);
    ui.MM_InsHtml_head_H5 = item(ui.MM_InsHtml_head, c, CommandId::HtmlHeading5);
    ui.MM_InsHtml_head_H6 = item(ui.MM_InsHtml_head, c, CommandId::HtmlHeading6);
}

void MainMenuBuilder::buildRunAndHelpMenus(QMainWindow &w, MainUi &ui, const CommandSet &c)
{
    ui.MM_RUN = topMenu(w, "MM_RUN", tr("&Run"));
    ui.MM_Comple = item(ui.MM_RUN, c, CommandId::Start);

    ui.MMAbout = topMenu(w, "MMAbout", tr("He&lp"));
    ui.MMHelpFile = item(ui.MMAbout, c, CommandId::HelpContents);
    ui.helpMenu_Online = submenu(ui.MMAbout, "helpMenu_Online", tr("Online"));
    ui.Homepage = item(ui.helpMenu_Online, c, CommandId::HomepageRired);
    ui.Homepage_Voror = item(ui.helpMenu_Online, c, CommandId::HomepageVoror);
    // Without VOROR_UPDATE_CHECK, this is the only separator between the homepages and the
    // donation item.
    ui.helpMenu_Online->addSeparator();
#ifdef VOROR_UPDATE_CHECK
    // Built without the update check (a distribution updates the program
    // itself), the item is not there at all.
    ui.Chk4update = item(ui.helpMenu_Online, c, CommandId::CheckForUpdates);
    ui.helpMenu_Online->addSeparator();
#endif
    ui.HomepageRired = item(ui.helpMenu_Online, c, CommandId::Donate);
    ui.MMAbout->addSeparator();
    ui.MMAbout1 = item(ui.MMAbout, c, CommandId::About);
}

void MainMenuBuilder::buildPopup(QMainWindow &w, MainUi &ui, CommandSet &c)
{
    // The popup is parented to the window, so the window deletes it; nothing here shows it.
    ui.popup = new QMenu(&w);
    ui.popup->setObjectName(QStringLiteral("popup"));
    // Items of their own, enabled by the selection and the clipboard, that
    // run the Edit menu's commands; 3 and 5 are separators.
    static const CommandId commands[7] = {CommandId::Cut, CommandId::Copy, CommandId::Paste, CommandId::Count,
                                          CommandId::Delete, CommandId::Count, CommandId::SelectAll};
    // Count stands for a separator. Entry i becomes EDitClip[i] and gets the object name EDitClip
    // followed by i, from 0 to 6.
    for (int i = 0; i < 7; ++i) {
        const CommandId id = commands[i];
        QAction *a = nullptr;
        if (id == CommandId::Count) {
            a = ui.popup->addSeparator();
        } else {
            // The caption is translated in the "Command" context. These are new actions, not the
            // commands' own, so their enabled states stay apart from the Edit menu's.
            a = ui.popup->addAction(QCoreApplication::translate("Command", c.command(id).caption));
            // The lambda holds a reference to the CommandSet, which must outlive the connection.
            // Because the window is the context object, the connection ends when the window is
            // destroyed.
            QObject::connect(a, &QAction::triggered, &w, [&c, id] { c.run(id); });
        }
        a->setObjectName(QStringLiteral("EDitClip%1").arg(i));
        ui.EDitClip[size_t(i)] = a;
    }
    // Cut, Copy and Delete start disabled, while Paste and Select all start enabled. The first
    // separator, at index 3, starts hidden.
    ui.EDitClip[0]->setEnabled(false);
    ui.EDitClip[1]->setEnabled(false);
    ui.EDitClip[3]->setVisible(false);
    ui.EDitClip[4]->setEnabled(false);
}

void MainMenuBuilder::buildToolbar(QMainWindow &w, MainUi &ui, CommandSet &c)
{
    ui.Toolbar = w.addToolBar(tr("Toolbar"));
    ToolBarExtension::name(ui.Toolbar);
    ToolBarExtension::name(w.menuBar());
    ui.Toolbar->setObjectName(QStringLiteral("Toolbar"));
    ui.Toolbar->setMovable(false);
    // A button is an action of its own with its own enabled state (the run
    // button follows rules apart from the menu item's) that runs the
    // command's handler whatever the menu item's state. Its key is the
    // command table's toolbar key. The desktop's icon theme gives the
    // picture where it has it; our own otherwise, so that every button shows
    // a distinct picture on any desktop. Count marks a separator.
    struct Button { CommandId id; const char *tip; const char *picture; const char *theme; };
    // Index 0 is a placeholder that the loop skips, so table indices match ui.button indices:
    // button[1] is New and button[19] is File Browser.
    static const Button buttons[21] = {
        {CommandId::Count, nullptr, nullptr, nullptr},
        {CommandId::NewBlank, QT_TRANSLATE_NOOP("MainMenuBuilder", "New"), "new", "document-new"},
        {CommandId::Open, QT_TRANSLATE_NOOP("MainMenuBuilder", "Open"), "open", "document-open"},
        {CommandId::SaveAs, QT_TRANSLATE_NOOP("MainMenuBuilder", "Save As"), "saveas", "document-save-as"},
        {CommandId::Save, QT_TRANSLATE_NOOP("MainMenuBuilder", "Save"), "save", "document-save"},
        {CommandId::Print, QT_TRANSLATE_NOOP("MainMenuBuilder", "Print"), "print", "document-print"},
        {CommandId::Count, nullptr, nullptr, nullptr},
        {CommandId::Undo, QT_TRANSLATE_NOOP("MainMenuBuilder", "Undo"), "undo", "edit-undo"},
        {CommandId::Redo, QT_TRANSLATE_NOOP("MainMenuBuilder", "Redo"), "redo", "edit-redo"},
        {CommandId::Count, nullptr, nullptr, nullptr},
        {CommandId::Cut, QT_TRANSLATE_NOOP("MainMenuBuilder", "Cut"), "cut", "edit-cut"},
        {CommandId::Copy, QT_TRANSLATE_NOOP("MainMenuBuilder", "Copy"), "copy", "edit-copy"},
        {CommandId::Paste, QT_TRANSLATE_NOOP("MainMenuBuilder", "Paste"), "paste", "edit-paste"},
        {CommandId::Delete, QT_TRANSLATE_NOOP("MainMenuBuilder", "Delete"), "delete", "edit-delete"},
        {CommandId::Count, nullptr, nullptr, nullptr},
        {CommandId::Find, QT_TRANSLATE_NOOP("MainMenuBuilder", "Find"), "find", "edit-find"},
        {CommandId::Count, nullptr, nullptr, nullptr},
        {CommandId::Start, QT_TRANSLATE_NOOP("MainMenuBuilder", "Start"), "run", "media-playback-start"},
        {CommandId::Count, nullptr, nullptr, nullptr},
        {CommandId::FileBrowser, QT_TRANSLATE_NOOP("MainMenuBuilder", "File Browser"), "folders", "view-list-tree"},
        {CommandId::HelpContents, QT_TRANSLATE_NOOP("MainMenuBuilder", "Help"), "help", "help-contents"},
    };
    // Separators are stored in ui.button too, at indices 6, 9, 14, 16 and 18, so every index from
    // 1 to 20 holds an action.
    for (int i = 1; i <= 20; ++i) {
        const Button &b = buttons[i];
        QAction *a = nullptr;
        if (b.id == CommandId::Count) {
            a = ui.Toolbar->addSeparator();
        } else {
            // The key comes from the command table's toolbarKey, not from this table. It becomes
            // both the action's data and its object name, so a key k gives "button_k".
            const QString key = QLatin1String(c.command(b.id).toolbarKey);
            const QIcon own = PictureIconEngine::icon(QStringLiteral(":/pictures/") + QLatin1String(b.picture), PictureSizes);
            const QIcon icon = QIcon::fromTheme(QLatin1String(b.theme), own);
            // tr finds these tips because QT_TRANSLATE_NOOP marked them in the same
            // MainMenuBuilder context that Q_DECLARE_TR_FUNCTIONS gives tr.
            a = ui.Toolbar->addAction(icon, tr(b.tip));
            a->setData(key);
            a->setObjectName(QStringLiteral("button_") + key);
            a->setToolTip(tr(b.tip));
            const CommandId id = b.id;
            QObject::connect(a, &QAction::triggered, &w, [&c, id] { c.run(id); });
        }
        ui.button[size_t(i)] = a;
    }
    // Index 19 is the File Browser button, the only checkable button in the table.
    ui.button[19]->setCheckable(true);
    // The live preview's button is the View menu's action itself.
    if (ui.livePreview) {
        // The separator and the live-preview button are added together after button 20, and only
        // when the View menu produced the action.
        ui.Toolbar->addSeparator();
        ui.Toolbar->addAction(ui.livePreview);
    }

    // The drop-down of "new": items that name the New commands by keys of
    // their own (frmMain::Toolbar_ButtonMenuClick).
    struct DropItem { const char *caption; const char *key; CommandId id; };
    static const DropItem dropItems[4] = {
        {QT_TRANSLATE_NOOP("MainMenuBuilder", "New Blank Document"), "newblank", CommandId::NewBlank},
        {QT_TRANSLATE_NOOP("MainMenuBuilder", "New HTML Document"), "newhtml", CommandId::NewHtml},
        {QT_TRANSLATE_NOOP("MainMenuBuilder", "New Batch file"), "newbatch", CommandId::NewBatch},
        {QT_TRANSLATE_NOOP("MainMenuBuilder", "NEW PHP"), "new_php", CommandId::NewPhp},
    };
    // The menu is parented to the window, because QAction::setMenu below does not take ownership
    // of it.
    QMenu *drop = new QMenu(&w);
    // These point at the four MainUi fields, so the loop fills them in table order.
    QAction **dropActions[4] = {&ui.newblank, &ui.newhtml, &ui.newbatch, &ui.new_php};
    for (int i = 0; i < 4; ++i) {
        QAction *a = drop->addAction(tr(dropItems[i].caption));
        a->setData(QString::fromLatin1(dropItems[i].key));
        // Nothing is connected here. Each item carries its key as data and its CommandId, as an
        // int, under CommandProperty for whatever handles the menu's actions.
        a->setProperty(CommandProperty, int(dropItems[i].id));
        *dropActions[i] = a;
    }
    // button[1] is New; giving its action this menu adds a drop-down to the toolbar button.
    ui.button[1]->setMenu(drop);
    // MenuButtonPopup splits the button: pressing its body triggers the button's own action, which
    // runs NewBlank, and the arrow opens the four items. The cast is checked in case the toolbar
    // returns no tool button for the action.
    if (auto *tb = qobject_cast<QToolButton *>(ui.Toolbar->widgetForAction(ui.button[1])))
        tb->setPopupMode(QToolButton::MenuButtonPopup);
}

void MainMenuBuilder::buildStatusBar(QMainWindow &w, MainUi &ui)
{
    QStatusBar *bar = w.statusBar();
    bar->setObjectName(QStringLiteral("bar1"));
    bar->setSizeGripEnabled(true);
    // Index 0 is never read because the loop runs from 1 to 6, so panel[i] and the object name
    // "panel" plus i agree. Panels 4 to 6 start with the key-state captions, translated at run
    // time in the KeyStatePanels context they were marked in.
    static const char *const initial[7] = {"", "", "", "", QT_TRANSLATE_NOOP("KeyStatePanels", "NUM"),
                                          QT_TRANSLATE_NOOP("KeyStatePanels", "CAPS"),
                                          QT_TRANSLATE_NOOP("KeyStatePanels", "INS")};
    for (int i = 1; i <= 6; ++i) {
        auto *l = new QLabel(QCoreApplication::translate("KeyStatePanels", initial[i]), bar);
        l->setObjectName(QStringLiteral("panel%1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // Panels 1 and 2 share the bar's stretchable left part in the ratio 3 to 2. Panels 3 to 6
        // are permanent widgets at the right, each at its own size.
        if (i == 1)
            bar->addWidget(l, 3);
        else if (i == 2)
            bar->addWidget(l, 2);
        else
            bar->addPermanentWidget(l);
        ui.panel[size_t(i)] = l;
    }
}
