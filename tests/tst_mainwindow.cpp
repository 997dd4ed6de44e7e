/*
 * Tests the main window that MainFixture builds. It covers each menu action's caption, shortcut
 * and visibility, the menu bar order, the toolbar's layout and key strings, the status bar panels
 * and the editing area's popup. It also covers how the Run menu and the lock and insert panels
 * react to mouse and key input. The toolbar cases find buttons by the key string in
 * QAction::data(), click their widgets, and check through the scripted prompts and the fake
 * platform that the command ran, even when the matching menu item is disabled. Each case builds
 * its own fixture, and prompt answers must be queued before the click that asks for them.
 */
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "FileBytes.h"
#include "TestSupport.h"
#include "editing/CaretKeyboard.h"
#include "editing/KeyStatePanels.h"
#include "document/DocumentState.h"
#include "widgets/PictureIconEngine.h"
#include "ScriptedKeyLocks.h"

// The main window's menus, toolbar and status bar as they stand after the
// load step, and the editing area's undo keys inside it.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void menuItems_data();
    void menuItems();
    void menuBarOrder();
    void toolbar();
    void statusBar();
    void popupMenu();
    void runMenuPopsUpOnlyForHtml();
    void undoAndRedoKeys_data();
    void undoAndRedoKeys();
    void toolbarButtonsRunTheirCommands_data();
    void toolbarButtonsRunTheirCommands();
    void toolbarRunsMenuHandlersWhileItemDisabled_data();
    void toolbarRunsMenuHandlersWhileItemDisabled();
    void toolbarKeysWithoutCommand_data();
    void toolbarKeysWithoutCommand();
    void toolbarPicturesDistinct();
    void windowIcon();
    void keyStatePanels_data();
    void keyStatePanels();
    void insertKeySwitchesInsPanel();
    void rightClickInEditingAreaOpensOnlyItsPopup();
};

void TestMainWindow::menuItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("visible");
    // The row's tag is also the object name searched for; visible defaults to true, so only hidden
    // items pass false.
    auto row = [](const char *name, const char *caption, const char *keys, bool visible = true) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption)
                            << QString::fromLatin1(keys) << visible;
    };
    row("MMNew", "&New", "");
    row("CreateNew1", "&Blank Document", "Ctrl+N");
    row("CreateNew2", "&HTML Document", "Ctrl+H");
    row("CreateNew3", "&Batch Program", "Ctrl+B");
    // Captions are compared character for character, trailing spaces included.
    row("CreateNew4", "&PHP script ", "");
    row("MMOpen", "&Open", "Ctrl+O");
    row("MMSave", "S&ave As", "Ctrl+Shift+S");
    row("MMSaveExistingFile", "&Save", "Ctrl+S");
    row("MMPrint", "&Print", "Ctrl+P");
    row("MMEXIT", "E&xit", "");
    // Undo and redo exist as menu items but start hidden.
    row("UndoLast", "&Undo", "Ctrl+Z", false);
    row("Redolast", "&Redo", "", false);
    row("EditCut", "Cu&t", "Ctrl+X");
    row("EditCopy", "&Copy", "Ctrl+C");
    row("EditPaste", "&Past", "Ctrl+V");
    row("EditDelete", "&Delete", "Ctrl+D");
    row("MMInsert", "&Insert", "");
    row("MMTIME", "&Time", "");
    row("MMDATE", "&Date", "");
    row("Selectall", "&Select All", "Ctrl+A");
    row("TextCaseUL0", "Selected Text &Lower Case", "Ctrl+L");
    row("TextCaseUL1", "Selected Text &Upper Case", "Ctrl+U");
    row("makehltml", "Convert Text To &Html", "Shift+F12");
    row("MMFind", "&Find", "F3");
    row("MMFindNext", "Fi&nd Next", "Ctrl+F3");
    row("MMAXMIN_TXTEDITOR", "&Hide File Browser", "Ctrl+F4");
    row("MMView_Maxmize", "M&axmize Window", "Ctrl+F8");
    row("MM_SavViewOEXT", "&Save View On Exit", "Ctrl+F12");
    row("MM_Refresh", "&Refresh", "Ctrl+R");
    row("HTMLTOOLBAR", "&Html Toolbar", "", false);
    row("PreViewMainWeb", "&Preview Html ", "", false);
    row("MM_InsHtml_body", "&Body", "F6");
    row("MM_InsHtml_hyplink", "H&ypertext Link", "F9");
    row("MM_InsHtml_Bold", "&Bold ", "Shift+F2");
    row("MM_InsHtml_Italic", "&Italic  ", "Shift+F3");
    row("MM_InsHtml_underline", "&UnderLine ", "Shift+F4");
    row("MM_InsHtml_marquee", "&Marquee text", "Shift+F11");
    row("MM_InsHtml_Image", "&Add a image", "Shift+F9");
    row("MM_InsHtml_Pform", "Page &Formatting", "");
    row("MM_InsHtml_Break", "&Line Break", "F7");
    row("MM_InsHtml_paragraph", "&Paragraph", "F8");
    row("MM_InsHtml_PF_Centertxt", "&Center", "Shift+F8");
    row("MM_InsHtml_horiz", "&Horizontal rule", "Shift+F7");
    row("MM_InsHtml_HTF", "&Text Style", "");
    row("MM_InsHtml_bigprint", "B&ig Print", "");
    row("MM_InsHtml_smallprint", "S&mall Print", "");
    row("MM_InsHtml_Suppsdcrip", "S&upperscript", "");
    row("MM_InsHtml_SubScri", "Su&bscript", "");
    row("MM_InsHtml_Strikethrou", "S&trike Through", "");
    row("MM_InsHtml_teletyp", "T&eleType", "");
    row("MM_InsHtml_head", "&Headings", "");
    row("MM_InsHtml_head_H1", "Heading Size &1", "");
    row("MM_InsHtml_head_h2", "Heading Size &2 ", "");
    row("MM_InsHtml_head_H6", "Heading Szie &6", "");
    row("MM_Comple", "&Start", "F5");
    row("MMHelpFile", "&Content", "F1");
    row("helpMenu_Online", "Online", "");
    row("Homepage", "Rired Software", "");
    row("Homepage_Voror", "Voror", "");
#ifdef VOROR_UPDATE_CHECK
    row("Chk4update", "Check for updates", "");
#endif
    row("HomepageRired", "Donate to Rired Software", "");
    row("MMAbout1", "&About", "Ctrl+F1");
}

void TestMainWindow::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, keys);
    QFETCH(bool, visible);
    MainFixture f;
    QAction *found = nullptr;
    // Several actions can share an object name; the first one with non-empty text is taken, and
    // unnamed or textless ones are passed over.
    for (QAction *a : f.form->findChildren<QAction *>()) {
        if (a->objectName() == name && !a->text().isEmpty()) {
            found = a;
            break;
        }
    }
    QVERIFY2(found, qPrintable(name));
    QCOMPARE(found->text(), caption);
    QCOMPARE(found->shortcut().toString(), keys);
    QCOMPARE(found->isVisible(), visible);
}

void TestMainWindow::menuBarOrder()
{
    MainFixture f;
    QStringList captions;
    QStringList shown;
    // The menu bar's actions are the menus themselves, so captions lists every menu and shown only
    // the visible ones.
    for (QAction *a : f.form->menuBar()->actions()) {
        captions << a->text();
        if (a->isVisible())
            shown << a->text();
    }
    // The second "&File" is the preview's File menu, hidden at start, whose first item is Exit.
    QCOMPARE(captions, (QStringList{"&File", "&File", "&Edit", "&View", "&Html", "&Run", "He&lp"}));
    // A new blank document: no Html menu, and the preview's File menu hidden.
    QCOMPARE(shown, (QStringList{"&File", "&Edit", "&View", "&Run", "He&lp"}));
    QCOMPARE(f.ui().FileMenu2->actions().first()->text(), QStringLiteral("&Exit"));
}

void TestMainWindow::toolbar()
{
    MainFixture f;
    const QStringList keys = {"new", "open", "saveas", "save", "print", "", "undo", "redo", "",
                              "cut", "copy", "past", "delete", "", "find", "", "run", "",
                              "folders", "help"};
    // The layout lives in the action list itself, so order and separators are checked straight
    // from it.
    const QList<QAction *> actions = f.ui().Toolbar->actions();
    // The twenty buttons of the design, then a gap and the live preview's
    // button (the View menu's action itself).
    QCOMPARE(actions.size(), 22);
    // Index 20 is the gap, and index 21 must be the very same action as the View menu's live
    // preview item.
    QVERIFY(actions.at(20)->isSeparator());
    QCOMPARE(actions.at(21), f.ui().livePreview);
    for (int i = 0; i < 20; ++i) {
        // The button array starts at 1, so toolbar position i holds button[i + 1]: position 0 is
        // button[1], "new".
        QCOMPARE(actions.at(i), f.ui().button[size_t(i + 1)]);
        // An empty key marks a separator, e.g. position 5 between "print" and "undo".
        QCOMPARE(actions.at(i)->isSeparator(), keys.at(i).isEmpty());
        QCOMPARE(actions.at(i)->data().toString(), keys.at(i));
    }
    // button[19] is position 18, "folders", which toggles and so is checkable.
    QVERIFY(f.ui().button[19]->isCheckable());
    // New is a split button: its main part runs the command, and its arrow opens the four kinds of
    // new document listed below.
    auto *newButton = qobject_cast<QToolButton *>(f.ui().Toolbar->widgetForAction(f.ui().button[1]));
    QVERIFY(newButton);
    QCOMPARE(newButton->popupMode(), QToolButton::MenuButtonPopup);
    QStringList items;
    for (QAction *a : f.ui().button[1]->menu()->actions())
        items << a->text() + QLatin1Char('=') + a->data().toString();
    QCOMPARE(items, (QStringList{"New Blank Document=newblank", "New HTML Document=newhtml",
                                 "New Batch file=newbatch", "NEW PHP=new_php"}));
    // The blank start-up document cannot be run.
    QVERIFY(!f.ui().button[17]->isEnabled());
}

void TestMainWindow::statusBar()
{
    MainFixture f;
    QCOMPARE(f.form->statusBar()->objectName(), QStringLiteral("bar1"));
    // The panels are numbered from 1: the file name, a hidden panel, the line, Num Lock, Caps Lock
    // and the insert mode.
    QCOMPARE(f.ui().panel[1]->text(), QStringLiteral("File: < Untitled >"));
    QVERIFY(f.ui().panel[2]->isHidden());
    QCOMPARE(f.ui().panel[3]->text(), QStringLiteral("Line: 1"));
    // The offscreen platform cannot tell the lock keys: their panels stay blank.
    QCOMPARE(f.ui().panel[4]->text(), QString());
    QCOMPARE(f.ui().panel[5]->text(), QString());
    QCOMPARE(f.ui().panel[6]->text(), QStringLiteral("INS"));
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Voror"));
}

void TestMainWindow::popupMenu()
{
    MainFixture f;
    const QStringList captions = {"Cu&t", "&Copy", "&Past", "", "&Delete", "", "&Select All"};
    // The popup has seven entries with separators at 3 and 5; only the first separator is hidden.
    for (size_t i = 0; i < 7; ++i) {
        QAction *a = f.ui().EDitClip[i];
        QCOMPARE(a->isSeparator() ? QString() : a->text(), captions.at(int(i)));
    }
    QVERIFY(!f.ui().EDitClip[3]->isVisible());
    QVERIFY(f.ui().EDitClip[5]->isVisible());
    // The popup exists only as a context menu, never on the menu bar.
    QVERIFY(!f.form->menuBar()->actions().contains(f.ui().popup->menuAction()));
}

void TestMainWindow::runMenuPopsUpOnlyForHtml()
{
    MainFixture f;
    f.form->show();
    const QPoint at = f.form->mapToGlobal(QPoint(20, 20));
    // Before the text is HTML, button 2 does not bring up the Run menu.
    f.form->caret().Form_MouseDown(2, at);
    QVERIFY(!f.ui().MM_RUN->isVisible());
    f.editor().setText(QStringLiteral("<HTML>"));
    // Button 1 does not bring it up even for HTML; only button 2 does, once the text is HTML.
    f.form->caret().Form_MouseDown(1, at);
    QVERIFY(!f.ui().MM_RUN->isVisible());
    f.form->caret().Form_MouseDown(2, at);
    QVERIFY(f.ui().MM_RUN->isVisible());
    // The popup is hidden so it does not outlive the case.
    f.ui().MM_RUN->hide();
}

void TestMainWindow::undoAndRedoKeys_data()
{
    QTest::addColumn<int>("redoModifiers");
    QTest::addColumn<int>("redoKey");
    // Both redo chords must work; Ctrl+Z alone is undo.
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_Z);
    QTest::newRow("Ctrl+Y") << int(Qt::ControlModifier) << int(Qt::Key_Y);
}

void TestMainWindow::undoAndRedoKeys()
{
    QFETCH(int, redoModifiers);
    QFETCH(int, redoKey);
    MainFixture f;
    f.form->show();
    f.editor().setFocus();
    QTest::keyClicks(&f.editor(), QStringLiteral("hello"));
    // A single Ctrl+Z takes back all five typed letters, leaving the text empty.
    QTest::keyClick(&f.editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.editor().text(), QString());
    QTest::keyClick(&f.editor(), Qt::Key(redoKey), Qt::KeyboardModifiers(redoModifiers));
    QCOMPARE(f.editor().text(), QStringLiteral("hello"));
}

void TestMainWindow::toolbarButtonsRunTheirCommands_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("document");   // "untitled", "command line", "opened"
    QTest::newRow("save, untitled") << "save" << "untitled";
    QTest::newRow("save, from the command line") << "save" << "command line";
    QTest::newRow("save, opened") << "save" << "opened";
    QTest::newRow("saveas, untitled") << "saveas" << "untitled";
    QTest::newRow("open, menu item disabled") << "open" << "untitled";
    QTest::newRow("new, menu item disabled") << "new" << "opened";
    QTest::newRow("find, menu item disabled") << "find" << "untitled";
    QTest::newRow("folders") << "folders" << "untitled";
}

void TestMainWindow::toolbarButtonsRunTheirCommands()
{
    QFETCH(QString, key);
    QFETCH(QString, document);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.txt"));
    writeBytes(path, "text\r\n");

    MainFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // CommandLine holds an upper-cased copy while CommandLineRaw keeps the real path; the save
    // check below reads back from the real path.
    if (document == QLatin1String("command line")) {
        f.doc().CommandLineRaw = path;
        f.doc().CommandLine = path.toUpper();
        f.form->cmdLoad();
    } else if (document == QLatin1String("opened")) {
        f.prompts.answerOpenFile({true, path, 0});
        f.ui().MMOpen->trigger();
    }
    // "more " goes in at the start, so saving the loaded file gives "more text\r\n" while saving
    // the untitled one gives just "more ".
    f.editor().setSelStart(0);
    f.editor().setSelText(QStringLiteral("more "));
    // The prompts raised while opening are dropped from the record, so the checks below see only
    // what the click raised.
    f.prompts.asked.clear();

    // The button runs its command whatever the state of the menu item.
    for (QAction *item : {f.ui().MMOpen, f.ui().MMSaveExistingFile, f.ui().CreateNew[1], f.ui().MMFind})
        item->setEnabled(false);

    QAction *button = nullptr;
    for (QAction *a : f.ui().Toolbar->actions()) {
        if (a->data().toString() == key)
            button = a;
    }
    QVERIFY(button);
    QWidget *widget = f.ui().Toolbar->widgetForAction(button);
    QVERIFY(widget);
    const qint16 browserBefore = f.doc().FileBrowserHidden;

    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    // Saving a document that already has a file asks for no name and only reports "File Saved"; an
    // untitled save and save as first ask where to save.
    if (key == QLatin1String("save") && document != QLatin1String("untitled")) {
        f.prompts.answerMsgBox(IPrompts::OK);
    } else if (key == QLatin1String("save") || key == QLatin1String("saveas")) {
        f.prompts.answerSaveFile({true, saved, 0});
        f.prompts.answerMsgBox(IPrompts::OK);
    } else if (key == QLatin1String("open")) {
        f.prompts.answerMsgBox(IPrompts::No);
        f.prompts.answerOpenFile({});
    } else if (key == QLatin1String("new")) {
        f.prompts.answerMsgBox(IPrompts::No);
    } else if (key == QLatin1String("find")) {
        // Find's input box is answered with an empty string.
        f.prompts.answerInput(QString());
    }
    // The main part of the button, away from a drop-down arrow.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->height() / 2, widget->height() / 2));

    QCOMPARE(f.prompts.unexpected(), 0);
    // Every queued answer was used, so the command asked exactly what was scripted.
    QCOMPARE(f.prompts.pending(), 0);
    if (key == QLatin1String("save") && document != QLatin1String("untitled")) {
        QCOMPARE(f.prompts.last(ScriptedPrompts::Kind::MsgBox).text, QStringLiteral("File Saved ") + path);
        QCOMPARE(readBytes(path), QByteArray("more text\r\n"));
    } else if (key == QLatin1String("save") || key == QLatin1String("saveas")) {
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::SaveFile), 1);
        QCOMPARE(readBytes(saved), QByteArray("more "));
        QCOMPARE(f.doc().CurrentFile, saved);
    } else if (key == QLatin1String("open")) {
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::OpenFile), 1);
    } else if (key == QLatin1String("new")) {
        QCOMPARE(f.editor().text(), QString());
        QVERIFY(f.doc().CurrentFile.isEmpty());
    } else if (key == QLatin1String("find")) {
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::InputBox), 1);
    } else if (key == QLatin1String("folders")) {
        // The folders button flips FileBrowserHidden.
        QVERIFY(f.doc().FileBrowserHidden != browserBefore);
    }
}

void TestMainWindow::toolbarRunsMenuHandlersWhileItemDisabled_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("item");
    QTest::newRow("run") << "run" << "MM_Comple";
    QTest::newRow("print") << "print" << "MMPrint";
}

void TestMainWindow::toolbarRunsMenuHandlersWhileItemDisabled()
{
    QFETCH(QString, key);
    QFETCH(QString, item);
    MainFixture f;
    QTemporaryDir dir;
    // The fake platform gets a folder and two executables to find; started records each launch the
    // run command makes.
    f.platform.folder = dir.path();
    f.platform.executables.insert(QStringLiteral("xterm"), QStringLiteral("/usr/bin/xterm"));
    f.platform.executables.insert(QStringLiteral("wine"), QStringLiteral("/usr/bin/wine"));
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.editor().setText(QStringLiteral("@ECHO OFF\r\nECHO hello"));
    QAction *menuItem = nullptr;
    QAction *button = nullptr;
    for (QAction *a : f.form->findChildren<QAction *>()) {
        if (a->objectName() == item)
            menuItem = a;
        if (a->data().toString() == key && f.ui().Toolbar->actions().contains(a))
            button = a;
    }
    QVERIFY(menuItem && button);
    int ran = 0;
    // The counter must stay at zero, which shows that the button ran the command without
    // triggering the menu item.
    connect(menuItem, &QAction::triggered, this, [&ran] { ++ran; });
    // The run button is enabled by rules of its own, apart from the menu item.
    menuItem->setEnabled(false);
    button->setEnabled(true);
    if (key == QLatin1String("print"))
        f.prompts.answerPrinter(false);
    QWidget *widget = f.ui().Toolbar->widgetForAction(button);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());

    // The command itself ran, not the disabled menu item.
    QCOMPARE(ran, 0);
    QCOMPARE(f.prompts.unexpected(), 0);
    if (key == QLatin1String("print"))
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::Printer), 1);
    else
        QCOMPARE(f.platform.started.size(), 1);
}

void TestMainWindow::toolbarKeysWithoutCommand_data()
{
    QTest::addColumn<QString>("key");
    // Keys are matched exactly, so a different case, an unknown key and an empty key all do
    // nothing: the text, the caret and the prompts stay as they were.
    QTest::newRow("other case") << "Save";
    QTest::newRow("unknown") << "nothing";
    QTest::newRow("empty") << "";
}

void TestMainWindow::toolbarKeysWithoutCommand()
{
    QFETCH(QString, key);
    MainFixture f;
    f.editor().setText(QStringLiteral("kept"));
    f.editor().setSelStart(2);
    f.form->Toolbar_ButtonClick(key);
    QCOMPARE(f.editor().text(), QStringLiteral("kept"));
    QCOMPARE(f.editor().selStart(), 2);
    QVERIFY(f.prompts.asked.isEmpty());
}

void TestMainWindow::toolbarPicturesDistinct()
{
    MainFixture f;
    QMap<QString, QImage> pictures;
    for (QAction *a : f.ui().Toolbar->actions()) {
        if (a->isSeparator())
            continue;
        const QString key = a->data().toString();
        QVERIFY2(!a->icon().isNull(), qPrintable(key));
        // Every icon is drawn at 24 by 24 in one format, so two buttons whose pictures look the
        // same compare equal.
        const QImage image = a->icon().pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!image.isNull(), qPrintable(key));
        for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
            QVERIFY2(it.value() != image, qPrintable(key + QStringLiteral(" looks like ") + it.key()));
        pictures.insert(key, image);
    }
    // Fifteen keyed buttons plus the live preview's button, every one with its own picture.
    QCOMPARE(pictures.size(), 16);   // with the live preview's button
    // Our own pictures are there for a desktop without an icon theme.
    for (const char *name : {"new", "open", "save", "saveas", "print", "undo", "redo", "cut", "copy",
                             "paste", "delete", "find", "run", "folders", "help"}) {
        // The bundled picture must give an exact pixmap at each size asked for, and a disabled
        // form as well.
        const QIcon own = PictureIconEngine::icon(QStringLiteral(":/pictures/") + QLatin1String(name), {16, 24, 32, 48});
        for (int size : {16, 24, 48})
            QCOMPARE(own.pixmap(QSize(size, size)).size(), QSize(size, size));
        QVERIFY2(!own.pixmap(QSize(24, 24), QIcon::Disabled).isNull(), name);
    }
}

void TestMainWindow::windowIcon()
{
    MainFixture f;
    // Both sizes of the window picture must be present in the resources.
    QVERIFY(QFile::exists(QStringLiteral(":/pictures/voror-16.png")));
    QVERIFY(QFile::exists(QStringLiteral(":/pictures/voror-64.png")));
    QVERIFY(!f.form->windowIcon().isNull());
    QVERIFY(!f.form->windowIcon().pixmap(QSize(32, 32)).isNull());
}

void TestMainWindow::keyStatePanels_data()
{
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("caps");
    QTest::addColumn<QString>("numPanel");
    QTest::addColumn<QString>("capsPanel");
    // On shows the panel's text; Off and Unknown both leave it blank.
    QTest::newRow("both on") << int(LockState::On) << int(LockState::On) << "NUM" << "CAPS";
    QTest::newRow("both off") << int(LockState::Off) << int(LockState::Off) << "" << "";
    QTest::newRow("caps only") << int(LockState::Off) << int(LockState::On) << "" << "CAPS";
    QTest::newRow("platform cannot tell") << int(LockState::Unknown) << int(LockState::Unknown) << "" << "";
}

// The lock panels follow the platform's answer, asked again when a lock
// key is pressed in the editing area.
void TestMainWindow::keyStatePanels()
{
    QFETCH(int, num);
    QFETCH(int, caps);
    QFETCH(QString, numPanel);
    QFETCH(QString, capsPanel);
    MainFixture f;
    f.form->show();
    ScriptedKeyLocks locks;
    f.form->keyStates().setKeyLocks(locks);
    // Right after setKeyLocks the panels are still blank; they take the scripted states only when
    // the lock key is pressed below.
    QCOMPARE(f.ui().panel[4]->text(), QString());
    QCOMPARE(f.ui().panel[5]->text(), QString());
    locks.num = LockState(num);
    locks.caps = LockState(caps);
    // A Caps Lock press refreshes both panels, so Num Lock follows its scripted state too.
    QTest::keyClick(&f.editor(), Qt::Key_CapsLock);
    QCOMPARE(f.ui().panel[4]->text(), numPanel);
    QCOMPARE(f.ui().panel[5]->text(), capsPanel);
    // Lock keys leave the insert mode as it was.
    QCOMPARE(f.ui().panel[6]->text(), QStringLiteral("INS"));
}

void TestMainWindow::insertKeySwitchesInsPanel()
{
    MainFixture f;
    f.form->show();
    f.editor().setFocus();
    QCOMPARE(f.ui().panel[6]->text(), QStringLiteral("INS"));
    // Insert switches to overwrite: after "ab" with the caret at 0, typing "x" replaces the "a",
    // giving "xb".
    QTest::keyClick(&f.editor(), Qt::Key_Insert);
    QCOMPARE(f.ui().panel[6]->text(), QStringLiteral("OVR"));
    QTest::keyClicks(&f.editor(), QStringLiteral("ab"));
    f.editor().setSelStart(0);
    QTest::keyClicks(&f.editor(), QStringLiteral("x"));
    QCOMPARE(f.editor().text(), QStringLiteral("xb"));
    QTest::keyClick(&f.editor(), Qt::Key_Insert);
    QCOMPARE(f.ui().panel[6]->text(), QStringLiteral("INS"));
}

// A right click in the editing area of an HTML document opens the editing
// area's popup menu only; the Run menu is for clicks on the window outside it.
void TestMainWindow::rightClickInEditingAreaOpensOnlyItsPopup()
{
    MainFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.editor().setText(QStringLiteral("<HTML>\r\n"));
    // HtmlOn reads -1 after this text, the state in which the Run menu can appear.
    QCOMPARE(f.doc().HtmlOn, qint16(-1));
    // The press goes to the viewport, the widget of a scroll area that receives its mouse events.
    QTest::mousePress(f.editor().viewport(), Qt::RightButton, {}, QPoint(10, 10));
    QVERIFY(f.ui().popup->isVisible());
    QVERIFY(!f.ui().MM_RUN->isVisible());
    f.ui().popup->hide();
    QTest::mouseRelease(f.editor().viewport(), Qt::RightButton, {}, QPoint(10, 10));
    // Outside the editing area the window's own rule still applies.
    QWidget *outside = f.form->statusBar();
    // A right press on the status bar, outside the editing area, brings up the Run menu and not
    // the popup.
    QTest::mousePress(outside, Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(f.ui().MM_RUN->isVisible());
    QVERIFY(!f.ui().popup->isVisible());
    f.ui().MM_RUN->hide();
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
