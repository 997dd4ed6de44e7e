/*
 * Tests the live preview pane of the main window, built on MainFixture. LiveFixture shows a 1000
 * by 700 form, writes a page into a temporary site folder, loads it, and turns the pane on,
 * waiting for the pane's first refreshed signal. Tests then type through real key events and read
 * the shown page back with evalJs, comparing the folder listing against the snapshot taken in open
 * to show that nothing was written. The width test runs only inside a window-manager session,
 * which the companion test starts with windowmanager::run, and it drives keys and the mouse
 * through xdotool. The remaining tests cover the stored shown state, the inUnfinishedTag check and
 * the open-in-browser command.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>
#include <QWebEnginePage>

#include "FileBytes.h"
#include "TestSupport.h"
#include "WebWait.h"
#include "WindowManagerRun.h"
#include "preview/LivePreview.h"
#include "document/DocumentState.h"
#include "webview/LivePreviewView.h"

// The live preview beside the editing area: it follows the typed text
// after a pause, keeps its place, keeps the last page while a tag is
// being typed, and writes nothing anywhere.
class TestLivePreview : public QObject {
    Q_OBJECT
private slots:
    void oneCommandInMenuAndToolbar();
    void typingUpdatesThePage();
    void scrollPositionIsKept();
    void halfTypedTagKeepsLastPage();
    void shownStateIsRemembered();
    void paneTakesHalfTheArea();
    void paneTakesHalfTheAreaUnderWindowManager();
    void unfinishedTag_data();
    void unfinishedTag();
    void openInBrowser_data();
    void openInBrowser();
};

namespace {

struct LiveFixture : MainFixture {
    LiveFixture()
    {
        // Wide enough that both halves of the split stay well over 100 pixels.
        form->resize(1000, 700);
        form->show();
        path = site.path() + QStringLiteral("/page.html");
    }
    // Loads `html` from a file of the site folder and shows the live pane.
    void open(const QByteArray &html)
    {
        // Order matters: write, load, record the current file, take the listing snapshot, then
        // create the spy before triggering, so the first refresh cannot be missed.
        writeBytes(path, html);
        QVERIFY(editor().loadFile(path).ok());
        doc().CurrentFile = path;
        before = entries();
        QSignalSpy shown(form->livePreviewView, &LivePreviewView::refreshed);
        ui().livePreview->trigger();
        QVERIFY(form->livePreviewView->isVisible());
        // Waits up to 20 seconds for the page to load.
        QVERIFY(shown.wait(20000));
    }
    // Fetched on each call, because the pane's shown view can change between refreshes.
    QWebEnginePage *page() { return webViewOf(form->livePreviewView->shownView())->page(); }
    QStringList entries() const
    {
        // Hidden entries are included, so any temporary file written into the site folder would
        // show up in the listing.
        return QDir(site.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Types `keys` at `offset`, the way a user does.
    void typeAt(int offset, const QString &keys)
    {
        editor().setFocus();
        editor().setSelStart(offset);
        // Keys go to Text1 as real key events, at the caret set just before.
        QTest::keyClicks(form->Text1, keys);
    }
    QTemporaryDir site;
    QString path;
    QStringList before;
};

const QString TextOfP = QStringLiteral("document.getElementById('p').textContent");

bool xdotool(const QStringList &arguments)
{
    // True only on exit code 0. A program that cannot be started returns a negative code, so it
    // also gives false.
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// The pane's width next to the editing area's: the same but for the odd
// pixel of the split.
bool halves(const LiveFixture &f)
{
    const int pane = f.form->livePreviewView->width();
    const int text = f.form->Text1->width();
    // The 100-pixel floor rejects a collapsed pane. A pane of 500 beside text of 502 passes, and
    // 500 beside 503 fails.
    return pane > 100 && qAbs(pane - text) <= 2;
}

} // namespace

void TestLivePreview::oneCommandInMenuAndToolbar()
{
    LiveFixture f;
    QAction *command = f.ui().livePreview;
    QVERIFY(command);
    QVERIFY(f.ui().MMView->actions().contains(command));
    QVERIFY(f.ui().Toolbar->actions().contains(command));
    QVERIFY(command->isCheckable());
    // A shortcut of its own.
    int same = 0;
    for (QAction *a : f.form->findChildren<QAction *>())
        same += !a->shortcut().isEmpty() && a->shortcut() == command->shortcut();
    QCOMPARE(same, 1);
    QVERIFY(f.form->livePreviewView->isHidden());
    command->trigger();
    QVERIFY(f.form->livePreviewView->isVisible());
    // The working area is split: editing area and page side by side, half
    // and half.
    QVERIFY(f.form->livePreviewView->geometry().left() >= f.form->Text1->geometry().right());
    QTRY_VERIFY(halves(f));
    QVERIFY(f.form->Text1->widthTwips() > 100);
    command->trigger();
    QVERIFY(f.form->livePreviewView->isHidden());
}

void TestLivePreview::typingUpdatesThePage()
{
    LiveFixture f;
    f.open("<HTML><BODY><P id=\"p\">Hello</P></BODY></HTML>");
    QCOMPARE(evalJs(f.page(), TextOfP).toString(), QStringLiteral("Hello"));
    QSignalSpy refreshed(f.form->livePreviewView, &LivePreviewView::refreshed);
    // The offset is the length of the text up to "Hello", so " world" goes in just before "</P>".
    f.typeAt(int(QByteArray("<HTML><BODY><P id=\"p\">Hello").size()), QStringLiteral(" world"));
    QVERIFY(refreshed.wait(20000));
    QTRY_COMPARE(evalJs(f.page(), TextOfP).toString(), QStringLiteral("Hello world"));
    // Nothing was written into the document's folder, nor to the file.
    QCOMPARE(f.entries(), f.before);
    QCOMPARE(readBytes(f.path), QByteArray("<HTML><BODY><P id=\"p\">Hello</P></BODY></HTML>"));
}

void TestLivePreview::scrollPositionIsKept()
{
    LiveFixture f;
    QByteArray html = "<HTML><BODY><P id=\"p\">top</P>";
    // 300 extra paragraphs make the page tall enough to scroll 1500 pixels.
    for (int i = 0; i < 300; ++i)
        html += "<P>line " + QByteArray::number(i) + "</P>";
    html += "</BODY></HTML>";
    f.open(html);
    evalJs(f.page(), QStringLiteral("window.scrollTo(0, 1500)"));
    QTRY_VERIFY(evalJs(f.page(), QStringLiteral("window.scrollY")).toInt() >= 1400);
    // The real offset is read back, because the page may not stop at exactly 1500.
    const int y = evalJs(f.page(), QStringLiteral("window.scrollY")).toInt();
    QSignalSpy refreshed(f.form->livePreviewView, &LivePreviewView::refreshed);
    f.typeAt(int(QByteArray("<HTML><BODY><P id=\"p\">top").size()), QStringLiteral("!"));
    QVERIFY(refreshed.wait(20000));
    QCOMPARE(evalJs(f.page(), TextOfP).toString(), QStringLiteral("top!"));
    // The refresh must restore the earlier scroll offset exactly.
    QCOMPARE(evalJs(f.page(), QStringLiteral("window.scrollY")).toInt(), y);
}

void TestLivePreview::halfTypedTagKeepsLastPage()
{
    LiveFixture f;
    f.open("<HTML><BODY><P id=\"p\">Hello</P></BODY></HTML>");
    QWidget *shown = f.form->livePreviewView->shownView();
    QSignalSpy refreshed(f.form->livePreviewView, &LivePreviewView::refreshed);
    const int at = int(QByteArray("<HTML><BODY><P id=\"p\">Hel").size());
    // This leaves "Hel<b" followed by "lo" with the tag still open.
    f.typeAt(at, QStringLiteral("<b"));
    // Three pauses give the pane ample time to refresh if it were going to.
    QTest::qWait(LivePreview::PauseMs * 3);
    QCOMPARE(refreshed.count(), 0);
    // The same view stays shown, so the last good page is kept.
    QCOMPARE(f.form->livePreviewView->shownView(), shown);
    QCOMPARE(evalJs(f.page(), TextOfP).toString(), QStringLiteral("Hello"));
    // Closing the tag shows the new page.
    QTest::keyClicks(f.form->Text1, QStringLiteral(">"));
    QVERIFY(refreshed.wait(20000));
    // After ">", the text reads "Hel<b>lo</P>", so the new b element holds "lo".
    QCOMPARE(evalJs(f.page(), QStringLiteral("document.querySelector('#p b').textContent")).toString(),
             QStringLiteral("lo"));
    QCOMPARE(f.entries(), f.before);
}

void TestLivePreview::shownStateIsRemembered()
{
    QTemporaryDir config;
    {
        MainFixture f;
        // Starting writes nothing back: the choice is stored when made.
        QCOMPARE(f.settings->get(QStringLiteral("Voror"), QStringLiteral("startup"),
                                 LivePreview::SettingKey, QStringLiteral("never written")),
                 QStringLiteral("never written"));
        f.ui().livePreview->trigger();
        QCOMPARE(f.settings->get(QStringLiteral("Voror"), QStringLiteral("startup"),
                                 LivePreview::SettingKey, QString()),
                 QStringLiteral("True"));
    }
    {
        // A new window with the same settings shows the pane again.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        QSettingsStore store;
        store.set(QStringLiteral("Voror"), QStringLiteral("startup"), LivePreview::SettingKey,
                  QStringLiteral("True"));
        ScriptedPrompts prompts;
        ScriptedPlatform platform;
        frmMain form(prompts, platform, store);
        form.Form_Load();
        // The stored "True" makes the new window start with the command checked and the pane
        // shown.
        QVERIFY(form.ui.livePreview->isChecked());
        QVERIFY(!form.livePreviewView->isHidden());
        form.ui.livePreview->trigger();
        // Turning the pane off stores "False" at once.
        QCOMPARE(store.get(QStringLiteral("Voror"), QStringLiteral("startup"), LivePreview::SettingKey,
                           QString()),
                 QStringLiteral("False"));
    }
}

// A fresh profile's first Ctrl+F5 on a real window: the pane takes half
// the area, also when the window is maximised and after toggling; once the
// user has dragged the divider, the pane keeps that width.
void TestLivePreview::paneTakesHalfTheArea()
{
    if (!windowmanager::insideRun())
        QSKIP("runs on X under a window manager (paneTakesHalfTheAreaUnderWindowManager)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("needs xdotool (scripts/deps.sh installs it)");
    LiveFixture f;
    writeBytes(f.path, "<HTML><BODY><P id=\"p\">half</P></BODY></HTML>");
    QVERIFY(f.editor().loadFile(f.path).ok());
    f.doc().CurrentFile = f.path;
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // Activated first, so the keys xdotool sends reach this window.
    QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                     QString::number(f.form->winId())}));
    QTRY_VERIFY(f.form->isActiveWindow());
    auto toggle = [&] {
        QSignalSpy checked(f.ui().livePreview, &QAction::toggled);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F5")}));
        // The spy may already hold the toggle by the time wait starts, so an emission before the
        // wait is accepted too.
        QVERIFY(checked.wait(10000) || !checked.isEmpty());
    };
    QSignalSpy refreshed(f.form->livePreviewView, &LivePreviewView::refreshed);
    toggle();
    QVERIFY(f.ui().livePreview->isChecked());
    QVERIFY(refreshed.wait(30000));
    QTRY_VERIFY2(halves(f), qPrintable(QStringLiteral("pane %1, text %2").arg(f.form->livePreviewView->width()).arg(f.form->Text1->width())));

    const int narrow = f.form->width();
    // The halves must hold again at the larger maximised width.
    f.form->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(f.form->width() > narrow, 20000);
    QTRY_VERIFY2(halves(f), qPrintable(QStringLiteral("maximised: pane %1, text %2").arg(f.form->livePreviewView->width()).arg(f.form->Text1->width())));

    toggle();
    QVERIFY(f.form->livePreviewView->isHidden());
    toggle();
    QTRY_VERIFY2(halves(f), qPrintable(QStringLiteral("shown again: pane %1, text %2").arg(f.form->livePreviewView->width()).arg(f.form->Text1->width())));

    // The user drags the divider 150 pixels to the right.
    auto *split = qobject_cast<QSplitter *>(f.form->livePreviewView->parentWidget());
    QVERIFY(split);
    const int before = f.form->livePreviewView->width();
    // Handle 1 lies between the editing area and the pane.
    const QPoint grip = split->handle(1)->mapToGlobal(split->handle(1)->rect().center());
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(grip.x()), QString::number(grip.y())}));
    QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    // Moving in two steps while the button is held makes the drag register as a move of the
    // divider.
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(grip.x() + 75), QString::number(grip.y())}));
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(grip.x() + 150), QString::number(grip.y())}));
    QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    // Moving the divider 150 pixels right narrows the pane by 150, within 2 pixels.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(f.form->livePreviewView->width() - (before - 150)) <= 2, 10000);
    const int dragged = f.form->livePreviewView->width();
    toggle();
    toggle();
    // Hiding and showing again keeps the width the user dragged, not half and half.
    QTRY_COMPARE(f.form->livePreviewView->width(), dragged);
}

void TestLivePreview::paneTakesHalfTheAreaUnderWindowManager()
{
    if (windowmanager::insideRun())
        QSKIP("this is the run under the window manager itself");
    // run returns an empty string on success, kUnavailable when no window manager can be started,
    // and the failure text otherwise.
    const QString failure = windowmanager::run(QStringLiteral("paneTakesHalfTheArea"));
    if (failure == QLatin1String(windowmanager::kUnavailable))
        QSKIP(windowmanager::kUnavailable);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestLivePreview::unfinishedTag_data()
{
    // before is the text left of the caret and after is the text right of it.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("unfinished");
    QTest::newRow("plain text") << "<P>Hel" << "lo</P>" << false;
    // A "<" followed by a name with no ">" yet counts as unfinished, also at the very end of the
    // text.
    QTest::newRow("tag name typed") << "<P>Hel<b" << "lo</P>" << true;
    QTest::newRow("at the end of the text") << "<P>Hel<i" << "" << true;
    // A caret inside the quoted value of a tag that the text after the caret closes does not count
    // as unfinished.
    QTest::newRow("attribute of a closed tag") << "<A href=\"x" << "\">link</A>" << false;
    QTest::newRow("after a closed tag") << "<B>" << "x</B>" << false;
    QTest::newRow("no tag near") << "text" << "more" << false;
}

void TestLivePreview::unfinishedTag()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, unfinished);
    QCOMPARE(LivePreview::inUnfinishedTag(before, after), unfinished);
}

void TestLivePreview::openInBrowser_data()
{
    QTest::addColumn<bool>("saved");
    QTest::newRow("saved page") << true;
    QTest::newRow("untitled page") << false;
}

void TestLivePreview::openInBrowser()
{
    QFETCH(bool, saved);
    LiveFixture f;
    // The command sits on Shift+F5.
    QCOMPARE(f.ui().openInBrowser->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F5));
    if (saved) {
        writeBytes(f.path, "<HTML>saved");
        QVERIFY(f.editor().loadFile(f.path).ok());
        f.doc().CurrentFile = f.path;
    } else {
        // The answer is queued before triggering, because the untitled page leads to a message
        // box.
        f.prompts.answerMsgBox(IPrompts::OK);
    }
    f.ui().openInBrowser->trigger();
    if (saved) {
        // A saved page is handed to the platform to open, with no question asked.
        QCOMPARE(f.platform.opened, QStringList{f.path});
        QCOMPARE(f.prompts.asked.size(), 0);
    } else {
        // An untitled page opens nothing and shows exactly one message box.
        QCOMPARE(f.platform.opened, QStringList());
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 1);
    }
}

// Builds the test's main. The moc include is needed because the Q_OBJECT class is declared in this
// .cpp.
QTEST_MAIN(TestLivePreview)
#include "tst_livepreview.moc"
