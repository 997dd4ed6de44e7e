/*
 * Drives the main window's Start command (MM_Comple) on HTML text and checks what follows: the
 * page file written into a private folder under the runtime folder, the menus and toolbars swapped
 * between the idle and previewing states, the pane sized to the central widget, and each way of
 * stopping. Each test builds a fresh PreviewFixture, which points the program folder and
 * XDG_RUNTIME_DIR at temporary folders and shows the window, so the fixture must exist before
 * MM_Comple is triggered. verifyIdle and verifyPreviewing hold the state checks that most tests
 * repeat after each change, and data-driven tests run one scenario per row.
 */
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QSet>
#include <QWebEngineHistory>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QWebEnginePage>

#include "FileBytes.h"
#include "RendererLoad.h"
#include "TestSupport.h"
#include "WebWait.h"
#include "preview/PreviewCommands.h"
#include "preview/PreviewPane.h"
#include "document/DocumentState.h"
#include "lists/FileList.h"
#include "lists/FolderList.h"
#include "webview/IPreviewBrowser.h"

// Start (F5) on an HTML document: the page written beside the program, the
// pane with its web view over the working area, and every way back.
class TestPreview : public QObject {
    Q_OBJECT
private slots:
    void startsWithBlankPageAndToolbar();
    void startAndStop_data();
    void startAndStop();
    void paneCoversWorkingAreaAfterResize();
    void disabledMenusIgnoreTheirKeys();
    void previewOffMinimises();
    void failedPreviewTurnsInWindowPreviewOff();
    void pageHoldsTheSavedBytes_data();
    void pageHoldsTheSavedBytes();
    void plantedLinkIsReplaced();
    void unwritablePageShowsMessageAndStaysIdle();
    void relativePictureLoads_data();
    void relativePictureLoads();
    void refreshCommand();
    void paneCoversWorkingAreaFromStart_data();
    void paneCoversWorkingAreaFromStart();
    void keysDuringPreviewGoToThePage();
    void stopEndsThePageScripts();
    void newPreviewHasNoEarlierHistory();
};

namespace {

// The comment line that the page gets after the document's text. The expected page bytes in
// pageHoldsTheSavedBytes and plantedLinkIsReplaced are built as the text, a line break, Trailer
// and another line break.
const QString Trailer = QStringLiteral("<!-- This is a tempory File HTLM -->");

// Main window fixture whose program folder and runtime folder are fresh temporary folders.
// programDir and runtimeDir are members, so they are constructed before the constructor body runs
// and their paths are ready here.
struct PreviewFixture : MainFixture {
    PreviewFixture()
    {
        // The program folder is redirected so that programFolderEntries can show that Start and
        // Stop leave nothing beside the program.
        platform.folder = programDir.path();
        // The page goes into the private folder in the user's runtime folder.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
        // A fixed, shown window gives the pane geometry checks a real central widget to compare
        // against.
        form->resize(800, 600);
        form->show();
    }
    // The folder the program is expected to create under the runtime folder. pagePath is the one
    // file inside it, and several tests compare the folder's listing against that single name.
    QString privateDir() const { return runtimeDir.path() + QStringLiteral("/voror"); }
    QString pagePath() const { return privateDir() + QStringLiteral("/~VororTEMP69.HTM"); }
    // Hidden entries are listed too, so a stray temporary or dot file beside the program would
    // fail startAndStop's empty-list check.
    QStringList programFolderEntries() const
    {
        return QDir(programDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Goes through existingBrowser. previewOffMinimises expects this to give no web view when no
    // viewer was opened, while startsWithBlankPageAndToolbar uses browser() instead.
    QWebEngineView *view() { return webViewOf(form->previewPane().existingBrowser()); }
    // Finds a pane toolbar action by the key stored in its data, the same keys that
    // startsWithBlankPageAndToolbar lists. It returns null when no action matches.
    QAction *previewButton(const QString &key)
    {
        for (QAction *a : form->previewPane().tbToolBar()->actions()) {
            if (a->data().toString() == key)
                return a;
        }
        return nullptr;
    }
    // Idle: "&Start", normal menus and toolbar, pane hidden.
    void verifyIdle()
    {
        QCOMPARE(ui().MM_Comple->text(), QStringLiteral("&Start"));
        QVERIFY(ui().FileMenu1->menuAction()->isVisible());
        QVERIFY(!ui().FileMenu2->menuAction()->isVisible());
        QVERIFY(ui().MMEdit->menuAction()->isEnabled());
        QVERIFY(ui().MMHTML->menuAction()->isEnabled());
        QVERIFY(ui().MMView->menuAction()->isEnabled());
        QVERIFY(!ui().Toolbar->isHidden());
        QVERIFY(form->PreWebFra->isHidden());
        // The idle state requires PreviewFile to be cleared as well, not only the widgets to be
        // restored.
        QVERIFY(form->previewCommands().PreviewFile.isEmpty());
    }
    // The mirror of verifyIdle. The second file menu replaces the first, Edit, HTML and View are
    // disabled while Run and About stay enabled, the main toolbar hides, the pane shows, and
    // PreviewFile names exactly pagePath.
    void verifyPreviewing()
    {
        QCOMPARE(ui().MM_Comple->text(), QStringLiteral("&Stop"));
        QVERIFY(!ui().FileMenu1->menuAction()->isVisible());
        QVERIFY(ui().FileMenu2->menuAction()->isVisible());
        QVERIFY(!ui().MMEdit->menuAction()->isEnabled());
        QVERIFY(!ui().MMHTML->menuAction()->isEnabled());
        QVERIFY(!ui().MMView->menuAction()->isEnabled());
        QVERIFY(ui().MM_RUN->menuAction()->isEnabled());
        QVERIFY(ui().MMAbout->menuAction()->isEnabled());
        QVERIFY(ui().Toolbar->isHidden());
        QVERIFY(form->PreWebFra->isVisible());
        QCOMPARE(form->previewCommands().PreviewFile, pagePath());
    }

    QTemporaryDir programDir;
    QTemporaryDir runtimeDir;
};

} // namespace

// Before any Start, the pane already has its toolbar and a web view named PreViewWeb on
// about:blank, but the pane's frame stays hidden.
void TestPreview::startsWithBlankPageAndToolbar()
{
    PreviewFixture f;
    QStringList buttons;
    for (QAction *a : f.form->previewPane().tbToolBar()->actions())
        buttons << (a->isSeparator() ? QString() : a->data().toString() + QLatin1Char('=') + a->toolTip());
    QCOMPARE(buttons, (QStringList{"Back=Back", "Forward=Forward", "Refresh=Refresh Page",
                                   "Stop=Stop Page", "", "editmode=Stop Preview (F5)"}));
    QVERIFY(f.form->PreWebFra->isHidden());
    QWebEngineView *view = webViewOf(f.form->previewPane().browser());
    QVERIFY(view);
    QCOMPARE(view->objectName(), QStringLiteral("PreViewWeb"));
    QCOMPARE(view->url(), QUrl(QStringLiteral("about:blank")));
}

// Three ways to end a running preview, each expected to leave the same idle state.
void TestPreview::startAndStop_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("F5 again") << "F5";
    QTest::newRow("editmode button") << "editmode";
    QTest::newRow("page closes its window") << "close";
}

// Starts a preview and waits for the page's text. It then stops the preview in the row's way and
// requires the page file to be deleted, the program folder to be empty and no prompt to have been
// asked.
void TestPreview::startAndStop()
{
    QFETCH(QString, how);
    PreviewFixture f;
    f.editor().setText(QStringLiteral("<HTML><BODY><P id=\"p\">Hello preview</P></BODY></HTML>"));
    // The text is expected to set HtmlOn to -1 before Start; pageHoldsTheSavedBytes makes the same
    // check for loaded files.
    QCOMPARE(f.doc().HtmlOn, qint16(-1));
    f.ui().MM_Comple->trigger();
    f.verifyPreviewing();
    QVERIFY(QFileInfo::exists(f.pagePath()));
    QVERIFY(f.view());
    // The page loads asynchronously, so waitForJs polls the element's text instead of reading it
    // once.
    QVERIFY(waitForJs(f.view()->page(), QStringLiteral("document.getElementById('p').textContent"),
                      QStringLiteral("Hello preview")));
    QVERIFY(f.view()->url().path().endsWith(QStringLiteral("/~VororTEMP69.HTM")));

    if (how == QLatin1String("F5")) {
        // Key clicks reach the window's shortcuts only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        QTest::keyClick(f.form.get(), Qt::Key_F5);
    } else if (how == QLatin1String("editmode")) {
        QAction *button = f.previewButton(QStringLiteral("editmode"));
        QVERIFY(button);
        button->trigger();
    } else {
        // The close request comes from the page and is handled later. The test therefore polls for
        // up to 15 seconds for the command text to return to &Start before checking the idle
        // state.
        evalJs(f.view()->page(), QStringLiteral("window.close()"));
        QTRY_COMPARE_WITH_TIMEOUT(f.ui().MM_Comple->text(), QStringLiteral("&Start"), 15000);
    }
    f.verifyIdle();
    QVERIFY(!QFileInfo::exists(f.pagePath()));
    QCOMPARE(f.programFolderEntries(), QStringList());
    QCOMPARE(f.prompts.asked.size(), 0);
}

// After Start, resizing the window must carry the pane with it. The frame fills the central
// widget's rectangle, and the web view sits below the pane's toolbar and is as wide as the frame.
void TestPreview::paneCoversWorkingAreaAfterResize()
{
    PreviewFixture f;
    f.editor().setText(QStringLiteral("<HTML>pane"));
    f.ui().MM_Comple->trigger();
    f.verifyPreviewing();
    f.form->resize(900, 700);
    // QTRY because the layout follows the resize through events.
    QTRY_COMPARE(f.form->PreWebFra->geometry(), f.form->centralWidget()->rect());
    QVERIFY(f.view()->geometry().top() >= f.form->previewPane().tbToolBar()->geometry().bottom());
    QCOMPARE(f.view()->width(), f.form->PreWebFra->width());
    f.ui().MM_Comple->trigger();
    f.verifyIdle();
}

// While previewing, Ctrl+F4 and Ctrl+F8 belong to disabled menus and must change nothing. After F5
// stops the preview, Ctrl+F4 moves FRM_status from 0 to 1, which shows the key was ignored before
// and still works.
void TestPreview::disabledMenusIgnoreTheirKeys()
{
    PreviewFixture f;
    f.editor().setText(QStringLiteral("<HTML>keys"));
    f.ui().MM_Comple->trigger();
    f.verifyPreviewing();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QTest::keyClick(f.form.get(), Qt::Key_F4, Qt::ControlModifier);   // View > Hide File Browser
    QCOMPARE(f.doc().FRM_status, qint16(0));
    QTest::keyClick(f.form.get(), Qt::Key_F8, Qt::ControlModifier);   // View > Maximize Window
    QVERIFY(!(f.form->windowState() & Qt::WindowMaximized));
    QTest::keyClick(f.form.get(), Qt::Key_F5);
    f.verifyIdle();
    QTest::keyClick(f.form.get(), Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(f.doc().FRM_status, qint16(1));
}

// With PreViewMainWeb unchecked, Start still writes the page but minimises the window instead of
// opening the pane. The command stays &Start and no web view exists.
void TestPreview::previewOffMinimises()
{
    PreviewFixture f;
    f.ui().PreViewMainWeb->setChecked(false);
    f.editor().setText(QStringLiteral("<HTML>off"));
    f.ui().MM_Comple->trigger();
    QVERIFY(f.form->windowState() & Qt::WindowMinimized);
    QCOMPARE(f.ui().MM_Comple->text(), QStringLiteral("&Start"));
    QVERIFY(f.form->PreWebFra->isHidden());
    QVERIFY(QFileInfo::exists(f.pagePath()));
    QVERIFY(!f.view());   // no viewer was opened
}

// When the pane cannot get a browser, Start unchecks PreViewMainWeb and falls back to the
// minimising path without any prompt. The counter made proves the factory is tried once.
void TestPreview::failedPreviewTurnsInWindowPreviewOff()
{
    PreviewFixture f;
    int made = 0;
    // An engine that cannot start: the pane gets no browser.
    f.form->previewPane().setBrowserFactory([&](QWidget *) -> IPreviewBrowser * {
        ++made;
        return nullptr;
    });
    f.editor().setText(QStringLiteral("<HTML>fails"));
    f.ui().MM_Comple->trigger();
    QCOMPARE(made, 1);
    QVERIFY(!f.ui().PreViewMainWeb->isChecked());
    QVERIFY(f.form->windowState() & Qt::WindowMinimized);
    QCOMPARE(f.ui().MM_Comple->text(), QStringLiteral("&Start"));
    QVERIFY(!f.ui().Toolbar->isHidden());
    QVERIFY(f.form->PreWebFra->isHidden());
    QVERIFY(f.ui().FileMenu1->menuAction()->isVisible());
    QCOMPARE(f.prompts.asked.size(), 0);

    // Every later Start minimises without trying the pane again.
    f.form->showNormal();
    // showNormal is asynchronous. Waiting for the minimised flag to clear means the later
    // minimised check can only pass if a new minimise happened.
    QTRY_VERIFY(!(f.form->windowState() & Qt::WindowMinimized));
    f.ui().MM_Comple->trigger();
    // made stays at 1: with PreViewMainWeb now unchecked, the second Start does not ask the
    // factory again.
    QCOMPARE(made, 1);
    QVERIFY(f.form->windowState() & Qt::WindowMinimized);
    QCOMPARE(f.ui().MM_Comple->text(), QStringLiteral("&Start"));
}

// Each row pairs a file's exact bytes with the page bytes expected after Start: the file's bytes
// unchanged, a line break in the file's own style, Trailer in the file's encoding, and a final
// line break.
void TestPreview::pageHoldsTheSavedBytes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("page");
    const QByteArray t = Trailer.toLatin1();
    QTest::newRow("UTF-8, CR LF") << QByteArray("<HTML>\r\ncaf\xC3\xA9")
                                  << QByteArray("<HTML>\r\ncaf\xC3\xA9\r\n") + t + "\r\n";
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF<HTML>\r\nx")
                                    << QByteArray("\xEF\xBB\xBF<HTML>\r\nx\r\n") + t + "\r\n";
    QTest::newRow("Windows-1252") << QByteArray("<HTML>\r\ncaf\xE9 \x80")
                                  << QByteArray("<HTML>\r\ncaf\xE9 \x80\r\n") + t + "\r\n";
    // Builds UTF-16 bytes as the FF FE byte-order mark followed by the string's code units as
    // stored in memory, which is little-endian on a little-endian machine. Both columns use it, so
    // Trailer is expected in UTF-16 too.
    auto utf16 = [](const QString &s) {
        QByteArray b("\xFF\xFE", 2);
        b.append(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
        return b;
    };
    QTest::newRow("UTF-16 LE") << utf16(QStringLiteral("<HTML>\r\n\u20AC"))
                               << utf16(QStringLiteral("<HTML>\r\n\u20AC\r\n") + Trailer + QStringLiteral("\r\n"));
    // A file that already ends with LF still gets a break before Trailer, so the page holds an
    // empty line: x, LF, LF, Trailer, LF.
    QTest::newRow("ends with a line break (LF)") << QByteArray("<HTML>\nx\n")
                                                 << QByteArray("<HTML>\nx\n\n") + t + "\n";
}

// PreViewMainWeb is off, so Start only writes the page and no web view is needed before the bytes
// are read back.
void TestPreview::pageHoldsTheSavedBytes()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, page);
    PreviewFixture f;
    f.ui().PreViewMainWeb->setChecked(false);
    QTemporaryDir docs;
    const QString path = docs.path() + QStringLiteral("/doc.htm");
    // The file is loaded from disk so the editor takes its encoding, byte-order mark and line
    // breaks from the bytes, which the page must keep byte for byte.
    writeBytes(path, file);
    QVERIFY(f.editor().loadFile(path).ok());
    QCOMPARE(f.doc().HtmlOn, qint16(-1));
    f.ui().MM_Comple->trigger();
    QCOMPARE(readBytes(f.pagePath()), page);
}

// A symbolic link planted at the page path and pointing at another file must be replaced by a
// regular page file. The link's target keeps its bytes, and the private folder holds only the
// page.
void TestPreview::plantedLinkIsReplaced()
{
    PreviewFixture f;
    f.ui().PreViewMainWeb->setChecked(false);
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + QStringLiteral("/precious.txt");
    writeBytes(target, "keep me");
    QVERIFY(QDir().mkpath(f.privateDir()));
    QVERIFY(QFile::link(target, f.pagePath()));
    f.editor().setText(QStringLiteral("<HTML>linked"));
    f.ui().MM_Comple->trigger();
    const QFileInfo page(f.pagePath());
    QVERIFY(!page.isSymLink());
    QVERIFY(page.isFile());
    QCOMPARE(readBytes(f.pagePath()), QByteArray("<HTML>linked\r\n") + Trailer.toLatin1() + "\r\n");
    QCOMPARE(readBytes(target), QByteArray("keep me"));
    QCOMPARE(QDir(f.privateDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("~VororTEMP69.HTM")});
}

// Start with an unwritable page path must show one message box of style 48 naming the path. The
// window is left idle and not minimised, and the blocking folder and its file are untouched.
void TestPreview::unwritablePageShowsMessageAndStaysIdle()
{
    PreviewFixture f;
    // A folder holding a file stands where the page should go.
    QVERIFY(QDir().mkpath(f.pagePath()));
    writeBytes(f.pagePath() + QStringLiteral("/inside.txt"), "x");
    f.editor().setText(QStringLiteral("<HTML>blocked"));
    // The scripted answer must be queued before the trigger, because the box is asked for during
    // Start.
    f.prompts.answerMsgBox(IPrompts::OK);
    f.ui().MM_Comple->trigger();
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 1);
    const auto box = f.prompts.last(ScriptedPrompts::Kind::MsgBox);
    QVERIFY2(box.text.startsWith(QStringLiteral("The preview page could not be written.")), qPrintable(box.text));
    QVERIFY(box.text.contains(f.pagePath()));
    QCOMPARE(box.style, 48);
    f.verifyIdle();
    QVERIFY(!(f.form->windowState() & Qt::WindowMinimized));
    QCOMPARE(readBytes(f.pagePath() + QStringLiteral("/inside.txt")), QByteArray("x"));
    // No half-written file is left behind.
    QCOMPARE(QDir(f.privateDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("~VororTEMP69.HTM")});
}

// Relative addresses resolve against the saved document's folder, or against the current folder
// when the document is untitled.
void TestPreview::relativePictureLoads_data()
{
    QTest::addColumn<bool>("saved");
    QTest::newRow("saved document: its folder") << true;
    QTest::newRow("untitled document: the current folder") << false;
}

// The picture is 37 pixels wide and the stylesheet sets width 123px, so the page's script can
// prove both relative loads by their numbers.
void TestPreview::relativePictureLoads()
{
    QFETCH(bool, saved);
    PreviewFixture f;
    QTemporaryDir site;
    QVERIFY(QDir(site.path()).mkpath(QStringLiteral("img")));
    QImage picture(37, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(site.path() + QStringLiteral("/img/dot.png")));
    writeBytes(site.path() + QStringLiteral("/look.css"), "#p { width: 123px; }");
    const QString html = QStringLiteral(
        "<HTML><HEAD><LINK rel=\"stylesheet\" href=\"look.css\"></HEAD>"
        "<BODY><IMG id=\"p\" src=\"img/dot.png\"></BODY></HTML>");
    const QString oldCurrent = QDir::currentPath();
    if (saved) {
        const QString path = site.path() + QStringLiteral("/index.html");
        writeBytes(path, html.toUtf8());
        QVERIFY(f.editor().loadFile(path).ok());
        // CurrentFile is set explicitly so the document counts as saved at that path.
        f.doc().CurrentFile = path;
    } else {
        f.editor().setText(html);
        // The untitled case depends on the process's current folder, which is restored at the end.
        QDir::setCurrent(site.path());
    }
    const QStringList before = QDir(site.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    f.ui().MM_Comple->trigger();
    f.verifyPreviewing();
    // The script returns -1 until the image is complete, so the wait ends only when the natural
    // width reaches 37.
    QVERIFY(waitForJs(f.view()->page(),
                      QStringLiteral("(function(){var i=document.getElementById('p');"
                                     "return i && i.complete ? i.naturalWidth : -1;})()"),
                      37));
    QCOMPARE(evalJs(f.view()->page(), QStringLiteral("getComputedStyle(document.getElementById('p')).width")),
             QVariant(QStringLiteral("123px")));
    // Nothing was written into the document's folder.
    QCOMPARE(QDir(site.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    // Stopping before the current folder is restored keeps the untitled row's state until the
    // preview has ended.
    f.ui().MM_Comple->trigger();
    QDir::setCurrent(oldCurrent);
}

// Ctrl+R (MM_Refresh) re-reads the file list. A file created after the folder was set is absent
// until the command runs.
void TestPreview::refreshCommand()
{
    PreviewFixture f;
    QTemporaryDir dir;
    f.form->Dir1->setPath(dir.path());
    QCOMPARE(f.form->File1->count(), 0);
    writeBytes(dir.path() + QStringLiteral("/new.txt"), "x");
    QCOMPARE(f.ui().MM_Refresh->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    f.ui().MM_Refresh->trigger();
    QCOMPARE(f.form->File1->fileNames(), QStringList{QStringLiteral("new.txt")});
}

// Window states from which the pane must cover the working area on its first frame: default,
// maximised, file browser hidden, and hidden then shown again.
void TestPreview::paneCoversWorkingAreaFromStart_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("default size") << "default";
    QTest::newRow("maximised") << "maximised";
    QTest::newRow("file browser hidden") << "browser hidden";
    QTest::newRow("file browser hidden and shown again") << "browser toggled";
}

void TestPreview::paneCoversWorkingAreaFromStart()
{
    QFETCH(QString, window);
    PreviewFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    if (window == QLatin1String("maximised")) {
        f.form->showMaximized();
        QTRY_VERIFY(f.form->windowState() & Qt::WindowMaximized);
    } else if (window.startsWith(QLatin1String("browser"))) {
        // The row names make MMAXMIN_TXTEDITOR the file browser toggle. Triggering it twice
        // returns the browser to shown after two layout changes.
        f.ui().MMAXMIN_TXTEDITOR->trigger();
        if (window == QLatin1String("browser toggled"))
            f.ui().MMAXMIN_TXTEDITOR->trigger();
    }
    // A short wait lets the layout settle before Start.
    QTest::qWait(50);
    f.editor().setText(QStringLiteral("<HTML>covered"));
    f.ui().MM_Comple->trigger();
    // Before any event is handled: what the first frame shows.
    const QRect first = f.form->PreWebFra->geometry();
    QTest::qWait(200);
    f.verifyPreviewing();
    // The geometry read right after the trigger must already match, so the pane has to be sized
    // during Start and not by a later event.
    QCOMPARE(first, f.form->centralWidget()->rect());
    QCOMPARE(f.form->PreWebFra->geometry(), f.form->centralWidget()->rect());
    // Besides the size, the frame's origin in window coordinates must equal the central widget's
    // position.
    QCOMPARE(f.form->PreWebFra->mapTo(f.form.get(), QPoint(0, 0)), f.form->centralWidget()->pos());
    f.ui().MM_Comple->trigger();
    f.verifyIdle();
}

// While previewing, typing goes to the page's focused input and not to the disabled editor, so the
// editor text and TextChanged stay as they were.
void TestPreview::keysDuringPreviewGoToThePage()
{
    PreviewFixture f;
    const QString text = QStringLiteral("<HTML><BODY><INPUT id=\"i\" autofocus></BODY></HTML>");
    f.editor().setText(text);
    const auto changedBefore = f.doc().TextChanged;
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.ui().MM_Comple->trigger();
    // autofocus puts the input in focus once the page loads. Waiting for its id confirms this
    // before any keys are sent.
    QVERIFY(waitForJs(f.view()->page(), QStringLiteral("document.activeElement.id"), QStringLiteral("i")));
    QVERIFY(!f.editor().isEnabled());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY(focus == f.view() || f.view()->isAncestorOf(focus));
    QTest::keyClicks(focus, QStringLiteral("typed"));
    // X and Return are sent to the window rather than the focus widget, and they must not reach
    // the editor either.
    QTest::keyClick(f.form.get(), Qt::Key_X);
    QTest::keyClick(f.form.get(), Qt::Key_Return);
    QTest::qWait(100);
    QCOMPARE(f.editor().text(), text);
    QCOMPARE(f.doc().TextChanged, changedBefore);
    QTest::keyClick(f.form.get(), Qt::Key_F5);
    f.verifyIdle();
    QVERIFY(f.editor().isEnabled());
}

// The page script keeps the renderer busy: each turn spins for 40 ms and schedules the next turn,
// so the load stays high until the page is stopped.
void TestPreview::stopEndsThePageScripts()
{
    PreviewFixture f;
    f.editor().setText(QStringLiteral(
        "<HTML><BODY><P id=\"p\">busy</P><SCRIPT>function spin(){var e=Date.now()+40;"
        "while(Date.now()<e){}setTimeout(spin,0)}spin();</SCRIPT></BODY></HTML>"));
    f.ui().MM_Comple->trigger();
    QVERIFY(waitForJs(f.view()->page(), QStringLiteral("document.getElementById('p').textContent"),
                      QStringLiteral("busy")));
    const double busy = rendererLoad(1500);
    QVERIFY2(busy > 0.1, qPrintable(QString::number(busy)));   // the measure sees the script
    f.ui().MM_Comple->trigger();
    f.verifyIdle();
    // A one-second pause lets the stop take effect. The second measure, over the same span as the
    // first, must then be under 0.05.
    QTest::qWait(1000);
    const double after = rendererLoad(1500);
    QVERIFY2(after < 0.05, qPrintable(QString::number(after)));
}

// Following a link builds history. After Stop the view returns to about:blank, and a new Start
// must begin with nothing to go back to, so the Back button leaves the page in place.
void TestPreview::newPreviewHasNoEarlierHistory()
{
    PreviewFixture f;
    QTemporaryDir site;
    writeBytes(site.path() + QStringLiteral("/other.html"), "<HTML><BODY id=\"o\">other</BODY></HTML>");
    const QString path = site.path() + QStringLiteral("/index.html");
    writeBytes(path, "<HTML><BODY><A id=\"a\" href=\"other.html\">go</A></BODY></HTML>");
    QVERIFY(f.editor().loadFile(path).ok());
    f.doc().CurrentFile = path;
    f.ui().MM_Comple->trigger();
    QVERIFY(waitForJs(f.view()->page(), QStringLiteral("!!document.getElementById('a')"), true));
    evalJs(f.view()->page(), QStringLiteral("document.getElementById('a').click()"));
    QVERIFY(waitForJs(f.view()->page(), QStringLiteral("document.body.id"), QStringLiteral("o")));
    QVERIFY(f.view()->history()->canGoBack());
    f.ui().MM_Comple->trigger();
    f.verifyIdle();
    QTRY_COMPARE(f.view()->url(), QUrl(QStringLiteral("about:blank")));

    f.ui().MM_Comple->trigger();
    QVERIFY(waitForJs(f.view()->page(), QStringLiteral("!!document.getElementById('a')"), true));
    // QTRY because the history may settle after the load has finished.
    QTRY_VERIFY(!f.view()->history()->canGoBack());
    f.previewButton(QStringLiteral("Back"))->trigger();
    QTest::qWait(300);
    QVERIFY(evalJs(f.view()->page(), QStringLiteral("!!document.getElementById('a')")).toBool());
    f.ui().MM_Comple->trigger();
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
