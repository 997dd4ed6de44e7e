// Times Start (F5) on a 10 MB HTML document against saving the same
// document, the web engine's load of the page (through the preview's
// scheme and as a file: address), the live preview (CPU a key typed in a
// 1 MB page with the pane shown and hidden, and the time from the last key
// to the updated page of 100 KB), and printing a 1 MB text to a PDF file.
// Usage: bench_preview [preview|live|print] (default: all, each in the
// order given; run each in its own process for clean memory figures).
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <memory>

#include "BenchSupport.h"
#include "preview/LivePreview.h"
#include "preview/PreviewCommands.h"
#include "preview/PreviewPane.h"
#include "document/DocumentState.h"
#include "shell/frmMain.h"
#include "webview/LivePreviewView.h"
#include "WebWait.h"
#include "platform/QSettingsStore.h"
#include "engine/view/TextEngineView.h"
#include "ScriptedPlatform.h"
#include "ScriptedPrompts.h"

namespace {

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

struct Window {
    Window()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        settings = std::make_unique<QSettingsStore>();
        platform.folder = program.path();
        form = std::make_unique<frmMain>(prompts, platform, *settings);
        form->Form_Load();
        form->resize(1000, 700);
        form->show();
    }
    QTemporaryDir config, program, docs;
    ScriptedPrompts prompts;
    ScriptedPlatform platform;
    std::unique_ptr<QSettingsStore> settings;
    std::unique_ptr<frmMain> form;
};

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

void benchPreview()
{
    Window w;
    const QString doc = w.docs.path() + QStringLiteral("/big.html");
    bench::writeFile(doc, bench::html(10 * 1024 * 1024));
    TextEngineView &editor = *w.form->Text1;
    if (!editor.loadFile(doc).ok()) {
        std::printf("could not load the document\n");
        return;
    }
    w.form->doc().CurrentFile = doc;

    // The engine starts once per run; it is timed on its own.
    QElapsedTimer t;
    t.start();
    QWebEngineView *view = webViewOf(w.form->previewPane().browser());
    QSignalSpy blank(view->page(), &QWebEnginePage::loadFinished);
    blank.wait(30000);
    const double engineStart = t.nsecsElapsed() / 1e6;

    QList<double> saves, starts, loads;
    for (int i = 0; i < 3; ++i) {
        t.restart();
        editor.saveFile(w.docs.path() + QStringLiteral("/copy.html"));
        saves << t.nsecsElapsed() / 1e6;

        QSignalSpy loaded(view->page(), &QWebEnginePage::loadFinished);
        t.restart();
        w.form->previewCommands().MM_Comple_Click();   // page written, navigation started
        starts << t.nsecsElapsed() / 1e6;
        loaded.wait(60000);
        loads << t.nsecsElapsed() / 1e6;
        w.form->previewCommands().MM_Comple_Click();   // stop
    }
    // The same bytes from a "file:" address, for comparison with the
    // preview's own scheme.
    const QString copy = w.docs.path() + QStringLiteral("/copy.html");
    // (Shown like the preview, so both loads lay the page out.)
    w.form->previewCommands().fitPane();
    w.form->PreWebFra->show();
    QSignalSpy fileLoaded(view->page(), &QWebEnginePage::loadFinished);
    t.restart();
    view->setUrl(QUrl::fromLocalFile(copy));
    fileLoaded.wait(120000);
    const double fileLoad = t.nsecsElapsed() / 1e6;
    std::printf("10 MB HTML: the same file through a file: address %.0f ms\n", fileLoad);

    const double save = median(saves), start = median(starts), load = median(loads);
    std::printf("10 MB HTML: save %.1f ms, Start (page written + navigation started) %.1f ms "
                "= %.2fx save (target <= 1.5x)\n", save, start, start / save);
    std::printf("10 MB HTML: web engine load until loadFinished %.0f ms (engine start-up, once: %.0f ms)\n",
                load, engineStart);
    std::printf("peak memory after the preview runs: %.0f MiB\n", bench::peakMiB());
}

// An offset in the middle of the document, in text between tags.
int middleOfText(TextEngineView &editor)
{
    const int mid = editor.length() / 2;
    return mid + qMax(0, int(editor.textRange(mid, 4000).indexOf(QLatin1String("Lorem")))) + 1;
}

double cpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Types `keys` characters in the middle of the document, one event pass
// per key as a user's typing gets; CPU milliseconds a key.
double cpuPerKeyMs(Window &w, int keys)
{
    TextEngineView &editor = *w.form->Text1;
    editor.setFocus();
    editor.setSelStart(middleOfText(editor));
    QCoreApplication::processEvents();
    const double before = cpuSeconds();
    for (int i = 0; i < keys; ++i) {
        QTest::keyClick(&editor, Qt::Key_A);
        QCoreApplication::processEvents();
    }
    return (cpuSeconds() - before) * 1000.0 / keys;
}

void benchLive()
{
    {
        Window w;
        const QString doc = w.docs.path() + QStringLiteral("/mb.html");
        bench::writeFile(doc, bench::html(1024 * 1024));
        if (!w.form->Text1->loadFile(doc).ok()) {
            std::printf("could not load the document\n");
            return;
        }
        w.form->doc().CurrentFile = doc;
        const double hidden = cpuPerKeyMs(w, 300);
        QSignalSpy first(w.form->livePreviewView, &LivePreviewView::refreshed);
        w.form->ui.livePreview->trigger();
        first.wait(60000);
        const double shown = cpuPerKeyMs(w, 300);
        std::printf("1 MB HTML, typing in the middle: CPU %.3f ms a key with the live pane hidden, "
                    "%.3f ms a key shown (burst of 300 keys; the refresh follows the pause)\n",
                    hidden, shown);
        w.form->ui.livePreview->trigger();
    }
    {
        Window w;
        const QString doc = w.docs.path() + QStringLiteral("/k100.html");
        bench::writeFile(doc, bench::html(100 * 1024));
        if (!w.form->Text1->loadFile(doc).ok())
            return;
        w.form->doc().CurrentFile = doc;
        QSignalSpy first(w.form->livePreviewView, &LivePreviewView::refreshed);
        w.form->ui.livePreview->trigger();
        first.wait(60000);
        TextEngineView &editor = *w.form->Text1;
        editor.setFocus();
        QList<double> waits;
        for (int i = 0; i < 5; ++i) {
            editor.setSelStart(middleOfText(editor));
            QSignalSpy refreshed(w.form->livePreviewView, &LivePreviewView::refreshed);
            QTest::keyClick(&editor, Qt::Key_A);
            QElapsedTimer t;
            t.start();
            refreshed.wait(30000);
            waits << t.nsecsElapsed() / 1e6;
        }
        std::printf("100 KB HTML: last key to updated live page %.0f ms (median of 5; pause %d ms; "
                    "target <= 500 ms)\n", median(waits), LivePreview::PauseMs);
    }
}

void benchPrint()
{
    Window w;
    QByteArray text;
    const QByteArray line = "The quick brown fox jumps over the lazy dog, 0123456789 times over.\r\n";
    while (text.size() < 1024 * 1024)
        text += line;
    w.form->Text1->setText(QString::fromLatin1(text));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(w.docs.path() + QStringLiteral("/out.pdf"));
    w.prompts.answerPrinter(true, &printer);
    const double before = bench::peakMiB();
    resetPeak();
    QElapsedTimer t;
    t.start();
    w.form->ui.MMPrint->trigger();
    const double seconds = t.nsecsElapsed() / 1e9;
    std::printf("print 1 MB text to PDF: %.2f s, peak memory %.0f MiB (before: %.0f MiB), PDF %.1f MB\n",
                seconds, bench::peakMiB(), before,
                QFileInfo(w.docs.path() + QStringLiteral("/out.pdf")).size() / 1048576.0);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (what.isEmpty() || what == QLatin1String("print"))
        benchPrint();
    if (what.isEmpty() || what == QLatin1String("preview"))
        benchPreview();
    if (what.isEmpty() || what == QLatin1String("live"))
        benchLive();
    return 0;
}
