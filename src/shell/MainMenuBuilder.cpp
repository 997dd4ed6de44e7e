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

#include "MainUi.h"

// The pictures are compiled into the static library; naming their
// initialiser here links them into every program that builds the window.
static void initResources()
{
    Q_INIT_RESOURCE(voror);
}

namespace {

QAction *item(QMenu *menu, const char *name, const QString &caption,
              const QKeySequence &keys = QKeySequence())
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (!keys.isEmpty())
        a->setShortcut(keys);
    return a;
}

QAction *separator(QMenu *menu, const char *name)
{
    QAction *a = menu->addSeparator();
    a->setObjectName(QLatin1String(name));
    return a;
}

QMenu *submenu(QMenu *parent, const char *name, const QString &caption)
{
    QMenu *m = parent->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
}

QMenu *topMenu(QMainWindow &w, const char *name, const QString &caption)
{
    QMenu *m = w.menuBar()->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
}

} // namespace

void MainMenuBuilder::build(QMainWindow &window, MainUi &ui)
{
    initResources();
    window.setWindowIcon(QIcon(QStringLiteral(":/voror.svg")));
    buildFileMenus(window, ui);
    buildEditMenu(window, ui);
    buildViewMenu(window, ui);
    buildHtmlMenu(window, ui);
    buildRunAndHelpMenus(window, ui);
    buildPopup(window, ui);
    buildToolbar(window, ui);
    buildStatusBar(window, ui);
}

void MainMenuBuilder::buildFileMenus(QMainWindow &w, MainUi &ui)
{
    ui.FileMenu1 = topMenu(w, "FileMenu1", QStringLiteral("&File"));
    ui.MMNew = submenu(ui.FileMenu1, "MMNew", QStringLiteral("&New"));
    ui.CreateNew[1] = item(ui.MMNew, "CreateNew1", QStringLiteral("&Blank Document"), QKeySequence(Qt::CTRL | Qt::Key_N));
    ui.CreateNew[2] = item(ui.MMNew, "CreateNew2", QStringLiteral("&HTML Document"), QKeySequence(Qt::CTRL | Qt::Key_H));
    ui.CreateNew[3] = item(ui.MMNew, "CreateNew3", QStringLiteral("&Batch Program"), QKeySequence(Qt::CTRL | Qt::Key_B));
    ui.CreateNew[4] = item(ui.MMNew, "CreateNew4", QStringLiteral("&PHP script "));
    ui.MMOpen = item(ui.FileMenu1, "MMOpen", QStringLiteral("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O));
    ui.MMSave = item(ui.FileMenu1, "MMSave", QStringLiteral("S&ave As"));
    ui.MMSaveExistingFile = item(ui.FileMenu1, "MMSaveExistingFile", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    ui.MMPrint = item(ui.FileMenu1, "MMPrint", QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P));
    ui.FileMenu1->addSeparator();
    ui.MMEXIT = item(ui.FileMenu1, "MMEXIT", QStringLiteral("E&xit"));

    ui.FileMenu2 = topMenu(w, "FileMenu2", QStringLiteral("&File"));
    ui.MMEXIT2 = item(ui.FileMenu2, "MMEXIT2", QStringLiteral("&Exit"));
    ui.FileMenu2->menuAction()->setVisible(false);
}

void MainMenuBuilder::buildEditMenu(QMainWindow &w, MainUi &ui)
{
    ui.MMEdit = topMenu(w, "MMEdit", QStringLiteral("&Edit"));
    QMenu *m = ui.MMEdit;
    ui.UndoLast = item(m, "UndoLast", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    ui.UndoLast->setVisible(false);
    ui.UndoLast->setEnabled(false);
    ui.Redolast = item(m, "Redolast", QStringLiteral("&Redo"));
    ui.Redolast->setVisible(false);
    ui.Redolast->setEnabled(false);
    ui.EditCut = item(m, "EditCut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    ui.EditCopy = item(m, "EditCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    ui.EditPaste = item(m, "EditPaste", QStringLiteral("&Past"), QKeySequence(Qt::CTRL | Qt::Key_V));
    ui.EditDelete = item(m, "EditDelete", QStringLiteral("&Delete"), QKeySequence(Qt::CTRL | Qt::Key_D));
    ui.MMInsert = submenu(m, "MMInsert", QStringLiteral("&Insert"));
    ui.MMTIME = item(ui.MMInsert, "MMTIME", QStringLiteral("&Time"));
    ui.MMDATE = item(ui.MMInsert, "MMDATE", QStringLiteral("&Date"));
    ui.editline4 = separator(m, "editline4");
    ui.Selectall = item(m, "Selectall", QStringLiteral("&Select All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    ui.LINE5EDIT = separator(m, "LINE5EDIT");
    ui.TextCaseUL[0] = item(m, "TextCaseUL0", QStringLiteral("Selected Text &Lower Case"), QKeySequence(Qt::CTRL | Qt::Key_L));
    ui.TextCaseUL[1] = item(m, "TextCaseUL1", QStringLiteral("Selected Text &Upper Case"), QKeySequence(Qt::CTRL | Qt::Key_U));
    ui.TextCaseUL[2] = separator(m, "TextCaseUL2");
    ui.makehltml = item(m, "makehltml", QStringLiteral("Convert Text To &Html"), QKeySequence(Qt::SHIFT | Qt::Key_F12));
    ui.linehtmltext = separator(m, "linehtmltext");
    ui.MMFind = item(m, "MMFind", QStringLiteral("&Find"), QKeySequence(Qt::Key_F3));
    ui.MMFindNext = item(m, "MMFindNext", QStringLiteral("Fi&nd Next"), QKeySequence(Qt::CTRL | Qt::Key_F3));
    ui.MMReplace = item(m, "MMReplace", QStringLiteral("R&eplace\u2026"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
}

void MainMenuBuilder::buildViewMenu(QMainWindow &w, MainUi &ui)
{
    ui.MMView = topMenu(w, "MMView", QStringLiteral("&View"));
    QMenu *m = ui.MMView;
    ui.MMAXMIN_TXTEDITOR = item(m, "MMAXMIN_TXTEDITOR", QStringLiteral("&Hide File Browser"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    ui.MMView_Maxmize = item(m, "MMView_Maxmize", QStringLiteral("M&axmize Window"), QKeySequence(Qt::CTRL | Qt::Key_F8));
    ui.MM_SavViewOEXT = item(m, "MM_SavViewOEXT", QStringLiteral("&Save View On Exit"), QKeySequence(Qt::CTRL | Qt::Key_F12));
    ui.MM_SavViewOEXT->setCheckable(true);
    ui.MM_Refresh = item(m, "MM_Refresh", QStringLiteral("&Refresh"), QKeySequence(Qt::CTRL | Qt::Key_R));
    ui.HTMLTOOLBAR = item(m, "HTMLTOOLBAR", QStringLiteral("&Html Toolbar"));
    ui.HTMLTOOLBAR->setCheckable(true);
    ui.HTMLTOOLBAR->setVisible(false);
    ui.PreViewMainWeb = item(m, "PreViewMainWeb", QStringLiteral("&Preview Html "));
    ui.PreViewMainWeb->setCheckable(true);
    ui.PreViewMainWeb->setChecked(true);
    ui.PreViewMainWeb->setVisible(false);
    separator(m, "livePreviewSeparator");
    ui.livePreview = item(m, "livePreview", QStringLiteral("&Live Preview"), QKeySequence(Qt::CTRL | Qt::Key_F5));
    ui.livePreview->setCheckable(true);
    ui.livePreview->setToolTip(QStringLiteral("Live Preview"));
    ui.livePreview->setIcon(QIcon::fromTheme(QStringLiteral("view-split-left-right"),
                                             QIcon(QStringLiteral(":/icons/livepreview.svg"))));
    ui.openInBrowser = item(m, "openInBrowser", QStringLiteral("Open in &Browser"), QKeySequence(Qt::SHIFT | Qt::Key_F5));
}

void MainMenuBuilder::buildHtmlMenu(QMainWindow &w, MainUi &ui)
{
    ui.MMHTML = topMenu(w, "MMHTML", QStringLiteral("&Html"));
    QMenu *m = ui.MMHTML;
    ui.MM_InsHtml_body = item(m, "MM_InsHtml_body", QStringLiteral("&Body"), QKeySequence(Qt::Key_F6));
    ui.MM_InsHtml_hyplink = item(m, "MM_InsHtml_hyplink", QStringLiteral("H&ypertext Link"), QKeySequence(Qt::Key_F9));
    ui.MM_InsHtml_Bold = item(m, "MM_InsHtml_Bold", QStringLiteral("&Bold "), QKeySequence(Qt::SHIFT | Qt::Key_F2));
    ui.MM_InsHtml_Italic = item(m, "MM_InsHtml_Italic", QStringLiteral("&Italic  "), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    ui.MM_InsHtml_underline = item(m, "MM_InsHtml_underline", QStringLiteral("&UnderLine "), QKeySequence(Qt::SHIFT | Qt::Key_F4));
    ui.MM_InsHtml_marquee = item(m, "MM_InsHtml_marquee", QStringLiteral("&Marquee text"), QKeySequence(Qt::SHIFT | Qt::Key_F11));
    ui.MM_InsHtml_Image = item(m, "MM_InsHtml_Image", QStringLiteral("&Add a image"), QKeySequence(Qt::SHIFT | Qt::Key_F9));
    separator(m, "MM_InsHtml_line01");

    ui.MM_InsHtml_Pform = submenu(m, "MM_InsHtml_Pform", QStringLiteral("Page &Formatting"));
    ui.MM_InsHtml_Break = item(ui.MM_InsHtml_Pform, "MM_InsHtml_Break", QStringLiteral("&Line Break"), QKeySequence(Qt::Key_F7));
    ui.MM_InsHtml_paragraph = item(ui.MM_InsHtml_Pform, "MM_InsHtml_paragraph", QStringLiteral("&Paragraph"), QKeySequence(Qt::Key_F8));
    ui.MM_InsHtml_PF_Centertxt = item(ui.MM_InsHtml_Pform, "MM_InsHtml_PF_Centertxt", QStringLiteral("&Center"), QKeySequence(Qt::SHIFT | Qt::Key_F8));
    ui.MM_InsHtml_horiz = item(ui.MM_InsHtml_Pform, "MM_InsHtml_horiz", QStringLiteral("&Horizontal rule"), QKeySequence(Qt::SHIFT | Qt::Key_F7));

    ui.MM_InsHtml_HTF = submenu(m, "MM_InsHtml_HTF", QStringLiteral("&Text Style"));
    ui.MM_InsHtml_bigprint = item(ui.MM_InsHtml_HTF, "MM_InsHtml_bigprint", QStringLiteral("B&ig Print"));
    ui.MM_InsHtml_smallprint = item(ui.MM_InsHtml_HTF, "MM_InsHtml_smallprint", QStringLiteral("S&mall Print"));
    ui.MM_InsHtml_Suppsdcrip = item(ui.MM_InsHtml_HTF, "MM_InsHtml_Suppsdcrip", QStringLiteral("S&upperscript"));
    ui.MM_InsHtml_SubScri = item(ui.MM_InsHtml_HTF, "MM_InsHtml_SubScri", QStringLiteral("Su&bscript"));
    ui.MM_InsHtml_Strikethrou = item(ui.MM_InsHtml_HTF, "MM_InsHtml_Strikethrou", QStringLiteral("S&trike Through"));
    ui.MM_InsHtml_teletyp = item(ui.MM_InsHtml_HTF, "MM_InsHtml_teletyp", QStringLiteral("T&eleType"));

    ui.MM_InsHtml_head = submenu(m, "MM_InsHtml_head", QStringLiteral("&Headings"));
    ui.MM_InsHtml_head_H1 = item(ui.MM_InsHtml_head, "MM_InsHtml_head_H1", QStringLiteral("Heading Size &1"));
    ui.MM_InsHtml_head_h2 = item(ui.MM_InsHtml_head, "MM_InsHtml_head_h2", QStringLiteral("Heading Size &2 "));
    ui.MM_InsHtml_head_H3 = item(ui.MM_InsHtml_head, "MM_InsHtml_head_H3", QStringLiteral("Heading Size &3"));
    ui.MM_InsHtml_head_H4 = item(ui.MM_InsHtml_head, "MM_InsHtml_head_H4", QStringLiteral("Heading Size &4"));
    ui.MM_InsHtml_head_H5 = item(ui.MM_InsHtml_head, "MM_InsHtml_head_H5", QStringLiteral("Heading Size &5"));
    ui.MM_InsHtml_head_H6 = item(ui.MM_InsHtml_head, "MM_InsHtml_head_H6", QStringLiteral("Heading Szie &6"));
}

void MainMenuBuilder::buildRunAndHelpMenus(QMainWindow &w, MainUi &ui)
{
    ui.MM_RUN = topMenu(w, "MM_RUN", QStringLiteral("&Run"));
    ui.MM_Comple = item(ui.MM_RUN, "MM_Comple", QStringLiteral("&Start"), QKeySequence(Qt::Key_F5));

    ui.MMAbout = topMenu(w, "MMAbout", QStringLiteral("He&lp"));
    ui.MMHelpFile = item(ui.MMAbout, "MMHelpFile", QStringLiteral("&Content"), QKeySequence(Qt::Key_F1));
    ui.helpMenu_Online = submenu(ui.MMAbout, "helpMenu_Online", QStringLiteral("Online"));
    ui.Homepage = item(ui.helpMenu_Online, "Homepage", QStringLiteral("Rired Software"));
    ui.Homepage_Voror = item(ui.helpMenu_Online, "Homepage_Voror", QStringLiteral("Voror"));
    ui.helpMenu_Online->addSeparator();
#ifdef VOROR_UPDATE_CHECK
    // Built without the update check (a distribution updates the program
    // itself), the item is not there at all.
    ui.Chk4update = item(ui.helpMenu_Online, "Chk4update", QStringLiteral("Check for updates"));
    ui.helpMenu_Online->addSeparator();
#endif
    ui.HomepageRired = item(ui.helpMenu_Online, "HomepageRired", QStringLiteral("Donate to Rired Software"));
    ui.MMAbout->addSeparator();
    ui.MMAbout1 = item(ui.MMAbout, "MMAbout1", QStringLiteral("&About"), QKeySequence(Qt::CTRL | Qt::Key_F1));
}

void MainMenuBuilder::buildPopup(QMainWindow &w, MainUi &ui)
{
    ui.popup = new QMenu(&w);
    ui.popup->setObjectName(QStringLiteral("popup"));
    static const char *const captions[7] = {"Cu&t", "&Copy", "&Past", "-", "&Delete", "-", "&Select All"};
    for (int i = 0; i < 7; ++i) {
        QAction *a = (i == 3 || i == 5) ? ui.popup->addSeparator()
                                        : ui.popup->addAction(QString::fromLatin1(captions[i]));
        a->setObjectName(QStringLiteral("EDitClip%1").arg(i));
        ui.EDitClip[size_t(i)] = a;
    }
    ui.EDitClip[0]->setEnabled(false);
    ui.EDitClip[1]->setEnabled(false);
    ui.EDitClip[3]->setVisible(false);
    ui.EDitClip[4]->setEnabled(false);
}

void MainMenuBuilder::buildToolbar(QMainWindow &w, MainUi &ui)
{
    ui.Toolbar = w.addToolBar(QStringLiteral("Toolbar"));
    ui.Toolbar->setObjectName(QStringLiteral("Toolbar"));
    ui.Toolbar->setMovable(false);
    // The desktop's icon theme where it has the picture; our own otherwise,
    // so that every button shows a distinct picture on any desktop.
    struct Button { const char *key; const char *tip; const char *picture; const char *theme; };
    static const Button buttons[21] = {
        {nullptr, nullptr, nullptr, nullptr},
        {"new", "New", "new", "document-new"},
        {"open", "Open", "open", "document-open"},
        {"saveas", "Save As", "saveas", "document-save-as"},
        {"save", "Save", "save", "document-save"},
        {"print", "Print", "print", "document-print"},
        {nullptr, nullptr, nullptr, nullptr},
        {"undo", "Undo", "undo", "edit-undo"},
        {"redo", "Redo", "redo", "edit-redo"},
        {nullptr, nullptr, nullptr, nullptr},
        {"cut", "Cut", "cut", "edit-cut"},
        {"copy", "Copy", "copy", "edit-copy"},
        {"past", "Paste", "paste", "edit-paste"},
        {"delete", "Delete", "delete", "edit-delete"},
        {nullptr, nullptr, nullptr, nullptr},
        {"find", "Find", "find", "edit-find"},
        {nullptr, nullptr, nullptr, nullptr},
        {"run", "Start", "run", "media-playback-start"},
        {nullptr, nullptr, nullptr, nullptr},
        {"folders", "File Browser", "folders", "view-list-tree"},
        {"help", "Help", "help", "help-contents"},
    };
    for (int i = 1; i <= 20; ++i) {
        const Button &b = buttons[i];
        QAction *a = nullptr;
        if (!b.key) {
            a = ui.Toolbar->addSeparator();
        } else {
            const QIcon own(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(b.picture)));
            const QIcon icon = QIcon::fromTheme(QLatin1String(b.theme), own);
            a = ui.Toolbar->addAction(icon, QString::fromLatin1(b.tip));
            a->setData(QString::fromLatin1(b.key));
            a->setObjectName(QStringLiteral("button_") + QLatin1String(b.key));
            a->setToolTip(QString::fromLatin1(b.tip));
        }
        ui.button[size_t(i)] = a;
    }
    ui.button[19]->setCheckable(true);
    // The live preview's button is the View menu's action itself.
    if (ui.livePreview) {
        ui.Toolbar->addSeparator();
        ui.Toolbar->addAction(ui.livePreview);
    }

    QMenu *drop = new QMenu(&w);
    ui.newblank = drop->addAction(QStringLiteral("New Blank Document"));
    ui.newblank->setData(QStringLiteral("newblank"));
    ui.newhtml = drop->addAction(QStringLiteral("New HTML Document"));
    ui.newhtml->setData(QStringLiteral("newhtml"));
    ui.newbatch = drop->addAction(QStringLiteral("New Batch file"));
    ui.newbatch->setData(QStringLiteral("newbatch"));
    ui.new_php = drop->addAction(QStringLiteral("NEW PHP"));
    ui.new_php->setData(QStringLiteral("new_php"));
    ui.button[1]->setMenu(drop);
    if (auto *tb = qobject_cast<QToolButton *>(ui.Toolbar->widgetForAction(ui.button[1])))
        tb->setPopupMode(QToolButton::MenuButtonPopup);
}

void MainMenuBuilder::buildStatusBar(QMainWindow &w, MainUi &ui)
{
    QStatusBar *bar = w.statusBar();
    bar->setObjectName(QStringLiteral("bar1"));
    bar->setSizeGripEnabled(true);
    static const char *const initial[7] = {"", "", "", "", "NUM", "CAPS", "INS"};
    for (int i = 1; i <= 6; ++i) {
        auto *l = new QLabel(QString::fromLatin1(initial[i]), bar);
        l->setObjectName(QStringLiteral("panel%1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        if (i == 1)
            bar->addWidget(l, 3);
        else if (i == 2)
            bar->addWidget(l, 2);
        else
            bar->addPermanentWidget(l);
        ui.panel[size_t(i)] = l;
    }
}
