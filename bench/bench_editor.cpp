// Opening large files into the editing area, and one typed character
// through the main window's whole key-press and change path.
//
//   bench_editor open <MB>    open a generated HTML file through LoadFile
//   bench_editor bare <MB>    the widget's own setPlainText of the same text
//   bench_editor type <KB>    microseconds per typed key in the middle
#include <QApplication>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"
#include "shell/frmMain.h"
#include "platform/QSettingsStore.h"
#include "engine/view/TextEngineView.h"
#include "ScriptedPlatform.h"
#include "ScriptedPrompts.h"
#include "engine/file/TextFileCodec.h"

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Each figure is the median of three loads, each into a fresh widget.
int open(double mb, bool bare)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.html"));
    bench::writeFile(path, bench::html(qint64(mb * 1024 * 1024)));
    QList<double> seconds, decoding;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        if (bare) {
            QPlainTextEdit w;
            w.resize(800, 600);
            w.show();
            settle();
            // The widget alone, given the text already decoded.
            t.start();
            DecodedText d;
            TextFileCodec::readFile(path, d);
            decoding << t.nsecsElapsed() / 1e9;
            t.restart();
            w.setPlainText(d.text);
            w.repaint();
            settle();
            seconds << t.nsecsElapsed() / 1e9;
            continue;
        }
        TextEngineView w;
        w.resize(800, 600);
        w.show();
        settle();
        t.start();
        const FileError err = w.loadFile(path);
        w.repaint();
        settle();
        if (!err.ok()) {
            std::printf("open failed: %s\n", qPrintable(err.description));
            return 1;
        }
        seconds << t.nsecsElapsed() / 1e9;
    }
    if (bare)
        std::printf("bare setPlainText %.0f MB: %.3f s (decoding before it %.3f s), peak %.0f MiB\n",
                    mb, median(seconds), median(decoding), bench::peakMiB());
    else
        std::printf("open %.0f MB: %.3f s (decoding and all), peak %.0f MiB\n", mb, median(seconds),
                    bench::peakMiB());
    return 0;
}

int type(double kb)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    ScriptedPrompts prompts;
    ScriptedPlatform platform;
    QSettingsStore settings;
    frmMain form(prompts, platform, settings);
    form.Form_Load();
    form.show();
    const QString path = dir.filePath(QStringLiteral("doc.html"));
    bench::writeFile(path, bench::html(qint64(kb * 1024)));
    form.Text1->loadFile(path);
    form.Text1->setFocus();
    form.Text1->setSelStart(form.Text1->length() / 2);
    settle();
    // Warm up, then measure keys typed in the middle of the document.
    QTest::keyClicks(form.Text1, QStringLiteral("abc"));
    const int keys = 400;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < keys; ++i)
        QTest::keyClick(form.Text1, char('a' + i % 26));
    const double us = t.nsecsElapsed() / 1000.0 / keys;
    std::printf("type in %.0f KB HTML: %.1f us per key\n", kb, us);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s open|bare|type SIZE\n", argv[0]);
        return 2;
    }
    const QByteArray mode = argv[1];
    const double size = QByteArray(argv[2]).toDouble();
    if (mode == "open")
        return open(size, false);
    if (mode == "bare")
        return open(size, true);
    if (mode == "type")
        return type(size);
    return 2;
}
