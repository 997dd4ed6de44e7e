#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <functional>

#include "FileBytes.h"
#include "LocalHttpServer.h"
#include "RendererLoad.h"
#include "TestSupport.h"
#include "WebWait.h"
#include "document/DocumentState.h"
#include "platform/QtPlatform.h"
#include "platform/QtPrompts.h"
#include "preview/LivePreview.h"
#include "preview/PreviewPane.h"
#include "webview/LivePreviewView.h"

// What a previewed page's scripts may ask and do: their questions go
// through the program's prompts and offer to stop the page; a page that
// asks in a loop is stopped; Stop ends a page without asking it; a link to
// a file that does not exist says so.
class TestPageDialogs : public QObject {
    Q_OBJECT
private slots:
    void questionsGoThroughPrompts_data();
    void questionsGoThroughPrompts();
    void stopThisPage();
    void questionLoopIsStopped_data();
    void questionLoopIsStopped();
    void windowStaysUsableDuringQuestion();
    void stopDoesNotAskThePage();
    void missingLinkSaysNotFound_data();
    void missingLinkSaysNotFound();
};

namespace {

// A script that still ran would keep a renderer busy (a loop takes a whole
// core); an ended one leaves only the engine's own small work.
constexpr double SpinLoad = 0.25;

struct PageFixture : MainFixture {
    PageFixture()
    {
        platform.folder = programDir.path();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
        form->resize(900, 600);
        form->show();
        path = site.path() + QStringLiteral("/page.html");
        // A question asked again and again would never end the test: past
        // a bound the next one stops the page.
        prompts.onAsk = [this](const ScriptedPrompts::Question &) {
            if (prompts.count(ScriptedPrompts::Kind::PageDialog) == 20)
                prompts.answerPageDialog(PageDialogResult::Choice::Stop);
        };
    }
    // Loads `html` from the page file of the site folder.
    void open(const QByteArray &html)
    {
        writeBytes(path, html);
        QVERIFY(editor().loadFile(path).ok());
        doc().CurrentFile = path;
    }
    QWebEngineView *view() { return webViewOf(form->previewPane().existingBrowser()); }
    QWebEnginePage *livePage() { return webViewOf(form->livePreviewView->shownView())->page(); }
    int questions() const { return prompts.count(ScriptedPrompts::Kind::PageDialog); }

    QTemporaryDir programDir;
    QTemporaryDir runtimeDir;
    QTemporaryDir site;
    QString path;
};

} // namespace

void TestPageDialogs::questionsGoThroughPrompts_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("title");
    using C = PageDialogResult::Choice;
    using K = PageDialogRequest::Kind;
    QTest::newRow("alert") << "alert('hello'); document.title = 'after';" << int(K::Alert) << int(C::Accepted) << "after";
    QTest::newRow("confirm, OK") << "document.title = confirm('hello');" << int(K::Confirm) << int(C::Accepted) << "true";
    QTest::newRow("confirm, Cancel") << "document.title = confirm('hello');" << int(K::Confirm) << int(C::Rejected) << "false";
    QTest::newRow("prompt, answered") << "document.title = prompt('hello', 'proposed');" << int(K::Prompt) << int(C::Accepted) << "typed";
    QTest::newRow("prompt, cancelled") << "document.title = String(prompt('hello', 'proposed'));" << int(K::Prompt) << int(C::Rejected) << "null";
}

void TestPageDialogs::questionsGoThroughPrompts()
{
    QFETCH(QString, script);
    QFETCH(int, kind);
    QFETCH(int, choice);
    QFETCH(QString, title);
    PageFixture f;
    f.prompts.answerPageDialog(PageDialogResult::Choice(choice), QStringLiteral("typed"));
    f.open("<HTML><BODY><SCRIPT>" + script.toUtf8() + "</SCRIPT></BODY></HTML>");
    f.ui().MM_Comple->trigger();
    QVERIFY(waitForJs(f.view()->page(), QStringLiteral("document.title"), title));
    QCOMPARE(f.questions(), 1);
    const ScriptedPrompts::Question q = f.prompts.last(ScriptedPrompts::Kind::PageDialog);
    QCOMPARE(int(q.pageRequest.kind), kind);
    QCOMPARE(q.text, QStringLiteral("hello"));
    QCOMPARE(q.pageRequest.view, static_cast<QWidget *>(f.view()));
    if (kind == int(PageDialogRequest::Kind::Prompt))
        QCOMPARE(q.proposed, QStringLiteral("proposed"));
}

// "Stop this page" in a question: the page is gone, its script asks
// nothing more and runs no more, and the preview itself goes on.
void TestPageDialogs::stopThisPage()
{
    PageFixture f;
    f.prompts.answerPageDialog(PageDialogResult::Choice::Stop);
    f.open("<HTML><BODY><SCRIPT>for (;;) confirm('again');</SCRIPT></BODY></HTML>");
    f.ui().MM_Comple->trigger();
    QTRY_COMPARE(f.questions(), 1);
    QTRY_COMPARE(f.view()->url(), QUrl(QStringLiteral("about:blank")));
    QCOMPARE(f.ui().MM_Comple->text(), QStringLiteral("&Stop"));
    QTest::qWait(1000);
    const double after = rendererLoad(1500);
    QVERIFY2(after < SpinLoad, qPrintable(QString::number(after)));
    QCOMPARE(f.questions(), 1);
    f.ui().MM_Comple->trigger();
    QCOMPARE(f.ui().MM_Comple->text(), QStringLiteral("&Start"));
    QVERIFY(f.form->PreWebFra->isHidden());

    // The next preview shows its page with the site's picture as usual.
    QImage picture(37, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(f.site.path() + QStringLiteral("/dot.png")));
    f.open("<HTML><BODY><IMG id=\"p\" src=\"dot.png\"></BODY></HTML>");
    f.ui().MM_Comple->trigger();
    QVERIFY(waitForJs(f.view()->page(),
                      QStringLiteral("(function(){var i=document.getElementById('p');"
                                     "return i && i.complete ? i.naturalWidth : -1;})()"),
                      37));
    QCOMPARE(f.questions(), 1);
}

void TestPageDialogs::questionLoopIsStopped_data()
{
    QTest::addColumn<bool>("live");
    QTest::newRow("Start (F5)") << false;
    QTest::newRow("live preview") << true;
}

// `for (;;) alert()` answered at once each time: after MaxQuestions the
// page is stopped without asking again. The live preview goes off, and
// stays off at the next start.
void TestPageDialogs::questionLoopIsStopped()
{
    QFETCH(bool, live);
    PageFixture f;
    f.open("<HTML><BODY><SCRIPT>for (;;) alert('again');</SCRIPT></BODY></HTML>");
    if (live) {
        f.ui().livePreview->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!f.ui().livePreview->isChecked(), 30000);
        QVERIFY(f.form->livePreviewView->isHidden());
        QCOMPARE(f.settings->get(QStringLiteral("Voror"), QStringLiteral("startup"), LivePreview::SettingKey,
                                 QString()),
                 QStringLiteral("False"));
    } else {
        f.ui().MM_Comple->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(f.view()->url(), QUrl(QStringLiteral("about:blank")), 30000);
    }
    QCOMPARE(f.questions(), 3);
    for (const ScriptedPrompts::Question &q : std::as_const(f.prompts.asked))
        QCOMPARE(q.text, QStringLiteral("again"));
    QTest::qWait(1000);
    const double after = rendererLoad(1500);
    QVERIFY2(after < SpinLoad, qPrintable(QString::number(after)));
    QCOMPARE(f.questions(), 3);
    if (!live) {
        f.ui().MM_Comple->trigger();
        QCOMPARE(f.ui().MM_Comple->text(), QStringLiteral("&Start"));
    }
}

// With the program's real prompts: while a page's question is open, the
// window is not blocked; Start/Stop (F5) ends the preview and the question
// with it, and closing the window works.
void TestPageDialogs::windowStaysUsableDuringQuestion()
{
    QTemporaryDir configDir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configDir.path());
    QTemporaryDir programDir;
    QTemporaryDir runtimeDir;
    QTemporaryDir site;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QSettingsStore settings;
    ScriptedPlatform platform;
    platform.folder = programDir.path();
    QtPrompts prompts(nullptr);
    frmMain form(prompts, platform, settings);
    prompts.setParentWidget(&form);
    form.Form_Load();
    form.resize(900, 600);
    form.show();
    const QString path = site.path() + QStringLiteral("/page.html");
    writeBytes(path, "<HTML><BODY><SCRIPT>for (;;) alert('again');</SCRIPT></BODY></HTML>");
    QVERIFY(form.Text1->loadFile(path).ok());
    form.doc().CurrentFile = path;
    form.doc().TextChanged = 0;   // as opened: closing asks nothing

    auto openQuestion = [] () -> QDialog * {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("pageDialog") && w->isVisible())
                return qobject_cast<QDialog *>(w);
        }
        return nullptr;
    };
    // The page waits for the answer inside the engine's call, so what the
    // user does while the question is open is done from the event loop.
    std::function<void(QDialog *)> act;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        QDialog *question = openQuestion();
        if (!question || !act)
            return;
        const auto now = std::move(act);
        act = nullptr;
        now(question);
    });
    poll.start();

    // The first question: shown, not modal, with the choice to stop; F5
    // while it is open ends the preview, and the question with it.
    bool modal = true;
    bool stopOffered = false;
    QString text;
    bool acted = false;
    act = [&](QDialog *question) {
        modal = question->isModal() || QApplication::activeModalWidget();
        stopOffered = question->findChild<QPushButton *>(QStringLiteral("stopPage")) != nullptr;
        text = question->findChild<QLabel *>()->text();
        form.ui.MM_Comple->trigger();
        acted = true;
    };
    form.ui.MM_Comple->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(acted, 30000);
    QVERIFY(!modal);
    QVERIFY(stopOffered);
    QCOMPARE(text, QStringLiteral("again"));
    QCOMPARE(form.ui.MM_Comple->text(), QStringLiteral("&Start"));
    QTRY_VERIFY(!openQuestion());
    QTest::qWait(1000);
    const double after = rendererLoad(1500);
    QVERIFY2(after < SpinLoad, qPrintable(QString::number(after)));
    QVERIFY(!openQuestion());

    // Again, and this time the window is closed while the page asks.
    bool closed = false;
    acted = false;
    act = [&](QDialog *) {
        closed = form.close();
        acted = true;
    };
    form.ui.MM_Comple->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(acted, 30000);
    QVERIFY(closed);
    QVERIFY(!form.isVisible());
    QTRY_VERIFY(!openQuestion());
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

// Stop (F5) takes the page out without asking it whether it may go
// (beforeunload), and nothing of it runs afterwards: its timer's requests
// stop.
void TestPageDialogs::stopDoesNotAskThePage()
{
    LocalHttpServer server;
    server.put("/tick", "image/gif", QByteArray());
    PageFixture f;
    f.open("<HTML><BODY style=\"height:100%\"><P id=\"p\">running</P><SCRIPT>"
           "addEventListener('beforeunload', function (e) { e.preventDefault(); e.returnValue = 'stay'; });"
           "var n = 0; setInterval(function () { new Image().src = '" + server.base().toUtf8()
           + "/tick?' + (++n); }, 50);</SCRIPT></BODY></HTML>");
    f.ui().MM_Comple->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(server.requested.size() > 2, 30000);
    // A click gives the page the user's activation, without which the
    // engine would not let it ask.
    QWidget *input = f.view()->focusProxy();
    QVERIFY(input);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(waitForJs(f.view()->page(), QStringLiteral("navigator.userActivation.hasBeenActive"), true));
    f.ui().MM_Comple->trigger();
    QCOMPARE(f.ui().MM_Comple->text(), QStringLiteral("&Start"));
    QTest::qWait(300);   // a request already on its way may still arrive
    const int ticks = int(server.requested.size());
    QTest::qWait(2500);   // a hidden page's timers still fire about once a second
    QCOMPARE(int(server.requested.size()), ticks);
    QCOMPARE(f.questions(), 0);
}

void TestPageDialogs::missingLinkSaysNotFound_data()
{
    QTest::addColumn<QByteArray>("href");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("notFound");
    QTest::newRow("missing page") << QByteArray("next.html") << "next.html" << true;
    QTest::newRow("markup in the name") << QByteArray("&lt;b&gt;x.html") << "<b>x.html" << true;
    // A file that is there but may not be served stays refused.
    QTest::newRow("hidden file") << QByteArray(".secret.html") << ".secret.html" << false;
}

void TestPageDialogs::missingLinkSaysNotFound()
{
    QFETCH(QByteArray, href);
    QFETCH(QString, target);
    QFETCH(bool, notFound);
    PageFixture f;
    writeBytes(f.site.path() + QStringLiteral("/.secret.html"), "<HTML>secret");
    f.open("<HTML><BODY><A id=\"a\" href=\"" + href + "\">next</A></BODY></HTML>");
    f.ui().MM_Comple->trigger();
    QWebEnginePage *page = f.view()->page();
    QVERIFY(waitForJs(page, QStringLiteral("document.getElementById('a') !== null"), true));
    QSignalSpy loaded(f.view(), &QWebEngineView::loadFinished);
    evalJs(page, QStringLiteral("document.getElementById('a').click()"));
    QVERIFY(loaded.wait(20000));
    if (!notFound) {
        QTest::qWait(500);
        QVERIFY(evalJs(f.view()->page(), QStringLiteral("document.title")).toString() != QStringLiteral("Not found"));
        return;
    }
    QVERIFY(waitForJs(f.view()->page(), QStringLiteral("document.title"), QStringLiteral("Not found")));
    const QString text = evalJs(f.view()->page(), QStringLiteral("document.body.textContent")).toString();
    QVERIFY2(text.contains(f.site.path() + QLatin1Char('/') + target), qPrintable(text));
    // The name is text, not markup.
    QCOMPARE(evalJs(f.view()->page(), QStringLiteral("document.querySelectorAll('b').length")).toInt(), 0);
    QCOMPARE(f.prompts.asked.size(), 0);
}

QTEST_MAIN(TestPageDialogs)
#include "tst_pagedialogs.moc"
