/*
 * Checks how the main window lays out its file browser and editing area across resizes,
 * window-state changes and the browser toggle. It also checks how the drive, folder and file lists
 * respond to changes. Each test builds a LayoutFixture, which shows a 900 by 600 window, and
 * drives it through menu actions, toolbar clicks and the file browser's handlers. Message boxes
 * come from the fixture's scripted prompts, and drives reported as not ready come from its
 * platform. Because the folder list changes the process's current folder, init and cleanup save
 * and restore it around every test.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolBar>

#include "FileBytes.h"
#include "TestSupport.h"
#include "shell/BrowserToggle.h"
#include "document/DocumentState.h"
#include "shell/FileBrowser.h"
#include "shell/WindowLayout.h"
#include "lists/DriveList.h"
#include "lists/FileList.h"
#include "lists/FolderList.h"

// The main window's layout on resizes and state changes, the browser
// toggle, the window-size command and the file browser's lists.
class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void browserToggle();
    void maximizeCommand();
    void tallerWindowGrowsFileList();
    void minimiseAndRestore();
    void driveNotReady();
    void driveOtherError();
    void driveChangeMovesFolderList();
    void folderChangeSetsCurrentFolder();
    void fileClickOpensFile();

private:
    // Holds the current folder saved before each test, restored by cleanup.
    QString m_oldCurrent;
};

namespace {

// The fixed 900 by 600 size gives the resize test a known 150-pixel growth.
struct LayoutFixture : MainFixture {
    LayoutFixture()
    {
        form->resize(900, 600);
        form->show();
        // A window not shown in time fails the checks that follow.
        (void)QTest::qWaitForWindowExposed(form.get());
    }
};

} // namespace

void TestLayout::init()
{
    m_oldCurrent = QDir::currentPath();
}

void TestLayout::cleanup()
{
    QDir::setCurrent(m_oldCurrent);
}

void TestLayout::browserToggle()
{
    LayoutFixture f;
    // Geometry in the working area's own coordinates (the editing area sits
    // in a splitter beside the live preview).
    auto inWorkArea = [&f](const QWidget *w) {
        // Maps a widget's rectangle into central-widget coordinates, so the editing area and the
        // browser frame can be compared even though they sit in different parents.
        return QRect(w->mapTo(f.form->centralWidget(), QPoint(0, 0)), w->size());
    };
    QCOMPARE(f.doc().FRM_status, qint16(0));
    QVERIFY(f.form->Frame1->isVisible());
    // The browser frame's width is 2415 twips converted by the fixture's platform, and it stays
    // that width.
    QCOMPARE(f.form->Frame1->width(), f.platform.twipsToPixelsX(2415));
    QVERIFY(inWorkArea(&f.editor()).x() >= inWorkArea(f.form->Frame1).right());
    const int shownWidth = f.editor().QWidget::width();
    const int rightEdge = inWorkArea(&f.editor()).right();

    // Hiding the browser flips the menu text, sets FRM_status and FileBrowserHidden to 1, unchecks
    // toolbar button 19 and shows MMOpen.
    f.ui().MMAXMIN_TXTEDITOR->trigger();   // Ctrl+F4
    QCOMPARE(f.ui().MMAXMIN_TXTEDITOR->text(), QStringLiteral("&Show File Browser"));
    QCOMPARE(f.doc().FRM_status, qint16(1));
    QCOMPARE(f.doc().FileBrowserHidden, qint16(1));
    QVERIFY(!f.ui().button[19]->isChecked());
    QVERIFY(f.ui().MMOpen->isVisible());
    // QTRY_ keeps processing events until the check holds, so the check passes once pending layout
    // work has run.
    QTRY_VERIFY(!f.form->Frame1->isVisible());
    // The editing area takes the whole width.
    QTRY_VERIFY(inWorkArea(&f.editor()).x() < 10);
    QCOMPARE(inWorkArea(&f.editor()).right(), rightEdge);
    // The editing area must gain at least the frame's width while keeping its right edge in place.
    QVERIFY(f.editor().QWidget::width() >= shownWidth + f.form->Frame1->width());

    f.form->Toolbar_ButtonClick(QStringLiteral("folders"));   // button 19
    QCOMPARE(f.ui().MMAXMIN_TXTEDITOR->text(), QStringLiteral("&Hide File Browser"));
    QCOMPARE(f.doc().FRM_status, qint16(0));
    QVERIFY(f.ui().button[19]->isChecked());
    QVERIFY(!f.ui().MMOpen->isVisible());
    QTRY_VERIFY(f.form->Frame1->isVisible());
    QTRY_COMPARE(f.editor().QWidget::width(), shownWidth);
}

void TestLayout::maximizeCommand()
{
    LayoutFixture f;
    // The window-size command is bound to Ctrl+F8. Its text names the state the next trigger
    // switches to.
    QCOMPARE(f.ui().MMView_Maxmize->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F8));
    f.ui().MMView_Maxmize->trigger();
    QTRY_VERIFY(f.form->windowState() & Qt::WindowMaximized);
    QCOMPARE(f.ui().MMView_Maxmize->text(), QStringLiteral("Normal Window"));
    f.ui().MMView_Maxmize->trigger();
    QTRY_VERIFY(!(f.form->windowState() & Qt::WindowMaximized));
    QCOMPARE(f.ui().MMView_Maxmize->text(), QStringLiteral("Maximzed Window"));
    // A state change from elsewhere names the state too.
    f.form->showMaximized();
    QTRY_COMPARE(f.ui().MMView_Maxmize->text(), QStringLiteral("Normal Window"));
}

void TestLayout::tallerWindowGrowsFileList()
{
    LayoutFixture f;
    const int file = f.form->File1->height();
    const int dir = f.form->Dir1->height();
    const int drive = f.form->Drive1->height();
    const int editor = f.editor().QWidget::height();
    // Only the file list and the editing area take up the extra 150 pixels of height. The folder
    // and drive lists keep their heights, and the frame keeps its width.
    f.form->resize(900, 750);
    QTRY_COMPARE(f.form->File1->height(), file + 150);
    QCOMPARE(f.form->Dir1->height(), dir);
    QCOMPARE(f.form->Drive1->height(), drive);
    QCOMPARE(f.editor().QWidget::height(), editor + 150);
    QCOMPARE(f.form->Frame1->width(), f.platform.twipsToPixelsX(2415));
}

void TestLayout::minimiseAndRestore()
{
    LayoutFixture f;
    f.ui().MMAXMIN_TXTEDITOR->trigger();   // browser hidden
    f.form->showMinimized();
    QTRY_VERIFY(f.form->windowState() & Qt::WindowMinimized);
    // A minimised window is left alone by the window-size command.
    f.ui().MMView_Maxmize->trigger();
    QVERIFY(f.form->windowState() & Qt::WindowMinimized);
    f.form->showNormal();
    QTRY_VERIFY(!(f.form->windowState() & Qt::WindowMinimized));
    QCOMPARE(f.ui().MMView_Maxmize->text(), QStringLiteral("Maximzed Window"));
    QVERIFY(!f.form->Frame1->isVisible());
    QTRY_VERIFY(f.editor().mapTo(f.form->centralWidget(), QPoint(0, 0)).x() < 10);
}

void TestLayout::driveNotReady()
{
    LayoutFixture f;
    QTemporaryDir dir;
    f.form->Dir1->setPath(dir.path());
    // The fake platform reports this drive as not ready. The OK answer is queued for the message
    // box that follows.
    f.platform.drivesNotReady << QStringLiteral("/media/floppy");
    f.prompts.answerMsgBox(IPrompts::OK);
    f.form->fileBrowser().Drive1_Change(QStringLiteral("/media/floppy"));
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 1);
    const auto box = f.prompts.last(ScriptedPrompts::Kind::MsgBox);
    QCOMPARE(box.text, QStringLiteral("Unable To Load Form The Drive.   Make Sure The Disk Is In The Drive."));
    QCOMPARE(box.style, 0);
    QCOMPARE(box.title, QStringLiteral("Voror"));
    // After the warning, both the drive list and the folder list fall back to the root path.
    QCOMPARE(f.form->Drive1->drive(), QDir::rootPath());
    QCOMPARE(f.form->Dir1->path(), QDir::rootPath());
}

void TestLayout::driveOtherError()
{
    LayoutFixture f;
    f.prompts.answerMsgBox(IPrompts::OK);
    const QString before = f.form->Dir1->path();
    // A root that does not exist shows an error box with style 1 and title ERROR, and the folder
    // list stays where it was.
    f.form->fileBrowser().Drive1_Change(QStringLiteral("/no/such/root/"));
    const auto box = f.prompts.last(ScriptedPrompts::Kind::MsgBox);
    QCOMPARE(box.text, QStringLiteral("Error Code  76"));
    QCOMPARE(box.style, 1);
    QCOMPARE(box.title, QStringLiteral("ERROR"));
    QCOMPARE(f.form->Dir1->path(), before);
}

void TestLayout::driveChangeMovesFolderList()
{
    LayoutFixture f;
    QCOMPARE(f.form->Drive1->itemText(0), QDir::rootPath());
    QTemporaryDir dir;
    f.form->Dir1->setPath(dir.path());
    const QString drive = DriveList::driveOf(dir.path());
    // Another drive first, then back: the folder list returns to the folder
    // last shown on that drive.
    f.form->fileBrowser().Drive1_Change(QDir::rootPath() == drive ? QStringLiteral("/proc") : QDir::rootPath());
    QVERIFY(f.form->Dir1->path() != dir.path());
    f.form->fileBrowser().Drive1_Change(drive);
    // Switching back restores the folder last shown on that drive and makes it the process's
    // current folder, all without any prompt.
    QCOMPARE(f.form->Dir1->path(), QDir::cleanPath(dir.path()));
    QCOMPARE(QDir::currentPath(), f.form->Dir1->path());
    QCOMPARE(f.prompts.asked.size(), 0);
}

void TestLayout::folderChangeSetsCurrentFolder()
{
    LayoutFixture f;
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    writeBytes(dir.path() + QStringLiteral("/sub/page.htm"), "<HTML>");
    writeBytes(dir.path() + QStringLiteral("/sub/picture.png"), "x");
    QVERIFY(f.form->Dir1->setPath(dir.path() + QStringLiteral("/sub")));
    // The canonical form is used because the current path comes back with links resolved.
    QCOMPARE(QDir::currentPath(), QDir(dir.path() + QStringLiteral("/sub")).canonicalPath());
    QCOMPARE(f.form->File1->path(), f.form->Dir1->path());
    QCOMPARE(f.form->File1->pattern(),
             QStringLiteral("*.job;*.txt;*.LOG;*.bat;*.htm;*.html;config.sys;*.java;*.js;*.asp;*.css;*.php"));
    QCOMPARE(f.form->File1->fileNames(), QStringList{QStringLiteral("page.htm")});
}

void TestLayout::fileClickOpensFile()
{
    LayoutFixture f;
    QTemporaryDir dir;
    writeBytes(dir.path() + QStringLiteral("/notes.txt"), "from the browser");
    QVERIFY(f.form->Dir1->setPath(dir.path()));
    QCOMPARE(f.form->File1->count(), 1);
    QListWidgetItem *item = f.form->File1->item(0);
    const QRect rect = f.form->File1->visualItemRect(item);
    // A real click at the centre of the item opens the file. It must load the file's text and set
    // CurrentFile to the folder path plus the file name.
    QTest::mouseClick(f.form->File1->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(f.editor().text(), QStringLiteral("from the browser"));
    QCOMPARE(f.doc().CurrentFile, f.form->Dir1->path() + QStringLiteral("/notes.txt"));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
