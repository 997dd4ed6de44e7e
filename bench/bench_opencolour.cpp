// Opening a 50 MB generated HTML page through the main window's File > Open:
// the time until the first page is painted in colour, the time until the
// background colouring has coloured the whole text, the longest the event
// loop was held by one turn meanwhile, and the peak memory.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

#include "BenchSupport.h"
#include "colouring/BackgroundColourer.h"
#include "shell/frmMain.h"
#include "platform/QSettingsStore.h"
#include "ScriptedPlatform.h"
#include "ScriptedPrompts.h"
#include "engine/view/TextEngineView.h"

namespace {


} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 50;

    QTemporaryDir work;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, work.filePath(QStringLiteral("config")));
    ScriptedPrompts prompts;
    ScriptedPlatform platform;
    QSettingsStore settings;
    frmMain form(prompts, platform, settings);
    form.Form_Load();
    form.resize(1000, 750);
    form.show();
    QCoreApplication::processEvents();
    bench::line("memory of the empty program (RSS)", bench::currentMiB(), "MiB");
    const QString path = work.filePath(QStringLiteral("big.html"));
    {
        const QByteArray bytes = bench::html(megabytes * 1024 * 1024);
        if (!bench::writeFile(path, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        bench::line("file size", bytes.size() / 1048576.0, "MiB");
    }

    TextEngineView &ed = *form.Text1;
    BackgroundColourer &bg = form.backgroundColourer();
    QElapsedTimer t;
    t.start();
    prompts.answerOpenFile({true, path, 0});
    form.ui.MMOpen->trigger();
    const double opened = t.nsecsElapsed() / 1e6;
    ed.viewport()->repaint();
    const double painted = t.nsecsElapsed() / 1e6;
    const auto [first, end] = ed.visibleOffsets();
    int coloured = 0;
    for (int i = first; i < end; ++i)
        coloured += ed.colourAt(i) != 0;
    bench::line("open command returned", opened, "ms");
    bench::line("first page painted in colour", painted, "ms");
    bench::line("  coloured characters on that page", coloured, "");
    bench::line("  of characters on that page", end - first, "");
    bench::line("memory after open (RSS)", bench::currentMiB(), "MiB");

    double longestTurn = 0;
    int turns = 0;
    int slowTurns = 0;
    QElapsedTimer turn;
    while (bg.running()) {
        turn.start();
        QCoreApplication::processEvents();
        const double ms = turn.nsecsElapsed() / 1e6;
        longestTurn = qMax(longestTurn, ms);
        slowTurns += ms > 10;
        ++turns;
    }
    const double done = t.nsecsElapsed() / 1e6;
    bench::line("background colouring complete", done, "ms");
    bench::line("  turns of the event loop", turns, "");
    bench::line("  longest turn", longestTurn, "ms");
    bench::line("  turns over 10 ms", slowTurns, "");
    bench::line("colour runs", ed.doc().colours().runCount(), "");
    bench::line("  bytes they take", ed.doc().colours().bytesUsed() / 1048576.0, "MiB");
    bench::line("memory after colouring (RSS)", bench::currentMiB(), "MiB");
    bench::line("peak memory", bench::peakMiB(), "MiB");
    return 0;
}
