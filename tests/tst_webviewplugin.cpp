// The web engine comes in a plugin that the program loads at the first
// preview: a window that shows no web page has neither the engine nor its
// OpenGL stack mapped, and a missing plugin is reported while the document
// stays as it was. This suite links no web engine itself, as the program.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QOpenGLContext>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include "FileBytes.h"
#include "MappedLibraries.h"
#include "TestSupport.h"
#include "preview/PreviewPane.h"
#include "document/DocumentState.h"
#include "webview/LivePreviewView.h"
#include "webview/WebViewPlugin.h"

class TestWebViewPlugin : public QObject {
    Q_OBJECT
private slots:
    void startMapsNoEngine();
    void missingPluginIsReported_data();
    void missingPluginIsReported();
    void firstPreviewLoadsEngine_data();
    void firstPreviewLoadsEngine();
    void noOpenGLIsReported_data();
    void noOpenGLIsReported();
    void noOpenGLIsReportedWithoutDisplay();
};

namespace {

struct PluginFixture : MainFixture {
    PluginFixture()
    {
        platform.folder = programDir.path();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
        form->resize(900, 600);
        form->show();
    }
    // The page in the editor, loaded from a file of its own.
    void open(const QByteArray &html)
    {
        path = site.path() + QStringLiteral("/page.html");
        writeBytes(path, html);
        QVERIFY(editor().loadFile(path).ok());
        doc().CurrentFile = path;
    }
    QTemporaryDir programDir;
    QTemporaryDir runtimeDir;
    QTemporaryDir site;
    QString path;
};

const QByteArray Page = "<HTML><BODY><P id=\"p\">plugin</P></BODY></HTML>";

} // namespace

void TestWebViewPlugin::startMapsNoEngine()
{
    PluginFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QCoreApplication::processEvents();
    QVERIFY(!WebViewPlugin::loaded());
    QVERIFY(!mapped(QStringLiteral("libvoror_webengine")));
    QVERIFY(!mapped(QStringLiteral("libQt6WebEngine")));
    // Nothing on screen draws with OpenGL: its drivers stay out too (Qt Gui
    // itself links only the small dispatch libraries of libglvnd).
    QVERIFY(!mapped(QStringLiteral("libGLX_mesa")));
    QVERIFY(!mapped(QStringLiteral("libEGL_mesa")));
    QVERIFY(!mapped(QStringLiteral("swrast_dri")));
    QVERIFY(!mapped(QStringLiteral("libLLVM")));
}

void TestWebViewPlugin::missingPluginIsReported_data()
{
    QTest::addColumn<bool>("live");
    QTest::newRow("Start (F5)") << false;
    QTest::newRow("live preview") << true;
}

void TestWebViewPlugin::missingPluginIsReported()
{
    QFETCH(bool, live);
    QTemporaryDir empty;
    qputenv("VOROR_WEBVIEW_PLUGIN_DIR", QFile::encodeName(empty.path()));
    PluginFixture f;
    f.open(Page);
    if (live) {
        f.ui().livePreview->trigger();
        auto *message = f.form->livePreviewView->findChild<QLabel *>(QStringLiteral("livePreviewUnavailable"));
        QVERIFY(message);
        QVERIFY(message->text().startsWith(QStringLiteral("The preview is not available: ")));
        QVERIFY(message->text().contains(empty.path()));
        QVERIFY(!f.form->livePreviewView->shownView());
        QCOMPARE(f.prompts.asked.size(), 0);
    } else {
        f.ui().MM_Comple->trigger();
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 1);
        const ScriptedPrompts::Question q = f.prompts.last(ScriptedPrompts::Kind::MsgBox);
        QVERIFY(q.text.startsWith(QStringLiteral("The preview is not available: ")));
        QVERIFY(q.text.contains(QStringLiteral("libvoror_webengine.so")));
        QVERIFY(q.text.contains(empty.path()));
        // In-window preview is off; the program is back to editing.
        QVERIFY(!f.ui().PreViewMainWeb->isChecked());
        QVERIFY(f.form->PreWebFra->isHidden());
        QVERIFY(!f.ui().Toolbar->isHidden());
        QCOMPARE(f.ui().MM_Comple->text(), QStringLiteral("&Start"));
    }
    // The document is untouched and still takes edits.
    QCOMPARE(readBytes(f.path), Page);
    QCOMPARE(f.editor().text(), QString::fromLatin1(Page));
    f.editor().setSelStart(0);
    f.editor().setSelText(QStringLiteral("x"));
    QCOMPARE(f.editor().text(), QStringLiteral("x") + QString::fromLatin1(Page));
    QVERIFY(!WebViewPlugin::loaded());
    QVERIFY(!mapped(QStringLiteral("libQt6WebEngine")));
    qunsetenv("VOROR_WEBVIEW_PLUGIN_DIR");
}

void TestWebViewPlugin::firstPreviewLoadsEngine_data()
{
    QTest::addColumn<bool>("live");
    // The first row loads the engine; the second shows the other preview
    // with it already there.
    QTest::newRow("Start (F5)") << false;
    QTest::newRow("live preview") << true;
}

void TestWebViewPlugin::firstPreviewLoadsEngine()
{
    QFETCH(bool, live);
    {
        QOpenGLContext probe;
        if (!probe.create())
            QSKIP("no OpenGL context can be made here (noOpenGLIsReported covers that)");
    }
    PluginFixture f;
    f.open(Page);
    if (live) {
        QSignalSpy shown(f.form->livePreviewView, &LivePreviewView::refreshed);
        f.ui().livePreview->trigger();
        QVERIFY(shown.wait(30000));
        QVERIFY(f.form->livePreviewView->shownView());
    } else {
        f.ui().MM_Comple->trigger();
        QVERIFY(f.form->previewPane().existingBrowser());
        QVERIFY(f.form->PreWebFra->isVisible());
        QCOMPARE(f.prompts.asked.size(), 0);
    }
    QVERIFY(WebViewPlugin::loaded());
    QVERIFY(mapped(QStringLiteral("libvoror_webengine")));
    QVERIFY(mapped(QStringLiteral("libQt6WebEngineCore")));
}

void TestWebViewPlugin::noOpenGLIsReported_data()
{
    missingPluginIsReported_data();
}

// Run by noOpenGLIsReportedWithoutDisplay() in a child process that has
// no display: the engine cannot start there.
void TestWebViewPlugin::noOpenGLIsReported()
{
    if (!qEnvironmentVariableIsSet("VOROR_TEST_WITHOUT_DISPLAY"))
        QSKIP("runs in a child process without a display (noOpenGLIsReportedWithoutDisplay)");
    {
        QOpenGLContext probe;
        QVERIFY2(!probe.create(), "an OpenGL context can be made here after all");
    }
    QFETCH(bool, live);
    PluginFixture f;
    f.open(Page);
    if (live) {
        f.ui().livePreview->trigger();
        auto *message = f.form->livePreviewView->findChild<QLabel *>(QStringLiteral("livePreviewUnavailable"));
        QVERIFY(message);
        QVERIFY(message->text().startsWith(QStringLiteral("The preview is not available: ")));
        QVERIFY(message->text().contains(QStringLiteral("OpenGL")));
        QCOMPARE(f.prompts.asked.size(), 0);
    } else {
        f.ui().MM_Comple->trigger();
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 1);
        const QString text = f.prompts.last(ScriptedPrompts::Kind::MsgBox).text;
        QVERIFY(text.startsWith(QStringLiteral("The preview is not available: ")));
        QVERIFY(text.contains(QStringLiteral("OpenGL")));
        QVERIFY(f.form->PreWebFra->isHidden());
        QCOMPARE(f.ui().MM_Comple->text(), QStringLiteral("&Start"));
    }
    QCOMPARE(readBytes(f.path), Page);
    QCOMPARE(f.editor().text(), QString::fromLatin1(Page));
    QVERIFY(!WebViewPlugin::loaded());
}

// The first preview of a run on the offscreen platform without any
// display (so without OpenGL) says why it cannot be shown, and the
// program goes on.
void TestWebViewPlugin::noOpenGLIsReportedWithoutDisplay()
{
    if (qEnvironmentVariableIsSet("VOROR_TEST_WITHOUT_DISPLAY"))
        QSKIP("this is the child process itself");
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VOROR_TEST_WITHOUT_DISPLAY"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("noOpenGLIsReported")});
    QVERIFY(child.waitForFinished(180000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(out.right(3000)));
    QVERIFY2(out.contains(QStringLiteral("Totals: 4 passed, 0 failed, 0 skipped")), qPrintable(out.right(3000)));
}

QTEST_MAIN(TestWebViewPlugin)
#include "tst_webviewplugin.moc"
