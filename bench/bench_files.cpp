// Times opening, saving and searching a large HTML document (50 MB, or the
// size in MB given as the first argument) through the program's own
// commands, and reports the peak memory of each step. Also times opening it
// as the command line does, and opening a 1 MB file (the common case, which
// must not pay for anything the large ones need).
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <unistd.h>

#include "BenchSupport.h"
#include "editing/FindCommands.h"
#include "shell/FileOpener.h"
#include "document/DocumentState.h"
#include "shell/FileSaver.h"
#include "shell/frmMain.h"
#include "platform/QSettingsStore.h"
#include "engine/view/TextEngineView.h"
#include "ScriptedPlatform.h"
#include "ScriptedPrompts.h"

namespace {

// Starts a new peak measurement (Linux resets VmHWM on "5").
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

QByteArray makeHtml(qint64 targetBytes)
{
    QByteArray out;
    out.reserve(targetBytes + 4096);
    out += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<HTML>\r\n<HEAD>"
           "<TITLE>Bench</TITLE></HEAD>\r\n<BODY BGCOLOR=\"#FFFFFF\">\r\n";
    const QByteArray row = "<P ALIGN=\"left\"><B>Row</B> some <A HREF=\"page.html\">linked</A> text "
                           "&amp; more words <FONT COLOR=\"#FF0000\">red</FONT></P>\r\n";
    while (out.size() < targetBytes)
        out += row;
    out += "<P>lastneedleword</P>\r\n</BODY>\r\n</HTML>\r\n";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir work;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, work.filePath(QStringLiteral("config")));
    ScriptedPrompts prompts;
    ScriptedPlatform platform;
    QSettingsStore settings;
    frmMain form(prompts, platform, settings);
    form.Form_Load();

    const int megabytes = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 50;
    auto writeFile = [](const QString &path, const QByteArray &data) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly) && f.write(data) == data.size())
            return true;
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    };
    QElapsedTimer t;
    auto median = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v.at(v.size() / 2);
    };

    // A small file first: medians of several opens.
    {
        const QString small = work.filePath(QStringLiteral("small.html"));
        if (!writeFile(small, makeHtml(qint64(1) << 20)))
            return 1;
        QList<double> opens;
        for (int round = 0; round < 7; ++round) {
            t.start();
            form.fileOpener().LoadDocument(small);
            opens << t.nsecsElapsed() / 1e6;
        }
        bench::line("open 1 MB (LoadDocument, median)", median(opens), "ms");
    }

    const QString source = work.filePath(QStringLiteral("big.html"));
    const QByteArray bytes = makeHtml(qint64(megabytes) * 1024 * 1024);
    if (!writeFile(source, bytes))
        return 1;
    bench::line("file size", bytes.size() / 1048576.0, "MB");
    bench::line("peak memory before open", bench::peakMiB(), "MiB");

    resetPeak();
    t.start();
    const bool loaded = form.fileOpener().LoadDocument(source);
    const double openS = t.nsecsElapsed() / 1e9;
    bench::line("open (LoadDocument)", openS, "s");
    bench::line("peak memory during open", bench::peakMiB(), "MiB");
    if (!loaded) {
        std::fprintf(stderr, "open failed\n");
        return 1;
    }

    // Three rounds, each a Save As through the command and the same bytes
    // written plainly (with and without a flush to the disk); medians.
    const QString saved = work.filePath(QStringLiteral("saved.html"));
    const QString plain = work.filePath(QStringLiteral("plain.html"));
    QList<double> saves, plains, synced;
    resetPeak();
    for (int round = 0; round < 3; ++round) {
        prompts.answerSaveFile({true, saved, 2});
        prompts.answerMsgBox(IPrompts::OK);
        ::sync();   // each write starts with nothing left to flush
        t.restart();
        form.ui.MMSave->trigger();
        saves << t.nsecsElapsed() / 1e9;

        ::sync();
        t.restart();
        {
            QFile f(plain);
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        }
        plains << t.nsecsElapsed() / 1e9;
        ::sync();
        t.restart();
        {
            QFile f(plain);
            if (f.open(QIODevice::WriteOnly)) {
                f.write(bytes);
                f.flush();
                ::fsync(f.handle());
            }
        }
        synced << t.nsecsElapsed() / 1e9;
    }
    const double saveS = median(saves), plainS = median(plains), syncedS = median(synced);
    bench::line("save as (command)", saveS, "s");
    bench::line("peak memory during save", bench::peakMiB(), "MiB");
    bench::line("plain QFile write of the same bytes", plainS, "s");
    bench::line("plain QFile write + fsync", syncedS, "s");
    bench::line("save as / plain write", plainS > 0 ? saveS / plainS : 0, "x");
    bench::line("save as / plain write + fsync", syncedS > 0 ? saveS / syncedS : 0, "x");
    {
        QFile f(saved);
        const bool same = f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
        std::printf("%-40s %10s\n", "saved bytes equal the opened bytes", same ? "yes" : "NO");
    }

    prompts.answerInput(QStringLiteral("LASTNEEDLEWORD"));
    t.restart();
    form.ui.MMFind->trigger();
    bench::line("find near the end", t.nsecsElapsed() / 1e6, "ms");
    std::printf("%-40s %10s\n", "found", form.findCommands().FindPos > 0 ? "yes" : "NO");

    // As at start-up with the file named on the command line.
    form.doc().CommandLineRaw = source;
    t.restart();
    form.cmdLoad();
    bench::line("open from the command line (CMDLOAD)", t.nsecsElapsed() / 1e9, "s");
    std::printf("%-40s %10s\n", "command-line open kept the text",
                form.Text1->length() > 0 ? "yes" : "NO");
    bench::line("peak memory overall", bench::peakMiB(), "MiB");
    if (prompts.unexpected() != 0)
        std::printf("unexpected questions: %d\n", prompts.unexpected());
    return 0;
}
