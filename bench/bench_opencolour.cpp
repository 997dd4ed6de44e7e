// Opening a 50 MB generated HTML page through the main window's File > Open:
// the time until the first page is painted in colour, the time until the
// background colouring has coloured the whole text, the longest the event
// loop was held by one turn meanwhile, and the peak memory.
//   bench_opencolour [MB] [edit] [single]
// With "single", the far half is not coloured on a thread of its own, so
// that the colouring's processor time with and without edits compares the
// work of one thread.
// With "edit", keys are typed near the top while the colouring runs (letters,
// Backspace, Enter and a small paste in turn, every other turn of the event
// loop, a hundred edits in all), each followed by a repaint:
// the processor time until the whole text is coloured, and the time from key
// to screen, against the same keys once the colouring is over.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <limits>
#include <ctime>
#include <QKeyEvent>

#include "BenchSupport.h"
#include "colouring/BackgroundColourer.h"
#include "shell/frmMain.h"
#include "platform/QSettingsStore.h"
#include "ScriptedPlatform.h"
#include "ScriptedPrompts.h"
#include "engine/view/TextEngineView.h"

namespace {

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// Processor time spent on the edits themselves (key handling and repaint),
// so that what remains of the time until the text is coloured is the
// colouring's.
double editCpu = 0;

// One edit of the cycle near the top of the text, then the screen painted;
// the milliseconds from the key to the painted screen.
double editAndPaint(TextEngineView &ed, int n)
{
    QElapsedTimer t;
    t.start();
    const double cpu = cpuSeconds();
    switch (n % 8) {
    case 3: {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(&ed, &press);
        break;
    }
    case 5: {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(&ed, &press);
        break;
    }
    case 7:
        ed.setSelText(QStringLiteral("<b>pasted</b> "));
        break;
    default: {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&ed, &press);
        break;
    }
    }
    ed.viewport()->repaint();
    editCpu += cpuSeconds() - cpu;
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 50;
    const bool editing = argc > 2 && QByteArray(argv[2]) == "edit";
    bool single = false;
    for (int i = 2; i < argc; ++i)
        single = single || QByteArray(argv[i]) == "single";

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
    if (single)
        bg.farHalfMinimum = std::numeric_limits<int>::max();
    QElapsedTimer t;
    t.start();
    const double cpuAtOpen = cpuSeconds();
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

    const double cpuAfterOpen = cpuSeconds();
    double longestTurn = 0;
    int turns = 0;
    int slowTurns = 0;
    QElapsedTimer turn;
    int edits = 0;
    double editMs = 0, longestEdit = 0;
    if (editing) {
        ed.setFocus();
        ed.setSelStart(ed.doc().lineEnd(6));
    }
    while (bg.running()) {
        // An edit every other turn, a hundred in all (the colouring must
        // finish however slow it is while they come).
        if (editing && turns % 2 == 1 && edits < 100) {
            const double ms = editAndPaint(ed, edits++);
            editMs += ms;
            longestEdit = qMax(longestEdit, ms);
        }
        turn.start();
        QCoreApplication::processEvents();
        const double ms = turn.nsecsElapsed() / 1e6;
        longestTurn = qMax(longestTurn, ms);
        slowTurns += ms > 10;
        ++turns;
    }
    const double done = t.nsecsElapsed() / 1e6;
    const double cpuDone = cpuSeconds() - cpuAtOpen;
    bench::line("background colouring complete", done, "ms");
    bench::line("  processor time from open to complete", cpuDone * 1000, "ms");
    bench::line("  of which after the first page was painted", (cpuSeconds() - cpuAfterOpen) * 1000, "ms");
    if (editing) {
        const double duringCpu = editCpu;
        bench::line("  processor time of the edits themselves", duringCpu * 1000, "ms");
        bench::line("  processor time of the colouring (the rest)", (cpuDone - duringCpu) * 1000, "ms");
        bench::line("  edits during the colouring", edits, "");
        bench::line("  key to screen during it, average", editMs / qMax(1, edits), "ms");
        bench::line("  key to screen during it, longest", longestEdit, "ms");
        double idleMs = 0, longestIdle = 0;
        for (int i = 0; i < edits; ++i) {
            const double ms = editAndPaint(ed, i);
            idleMs += ms;
            longestIdle = qMax(longestIdle, ms);
            QCoreApplication::processEvents();
        }
        bench::line("  processor time of the same edits after it", (editCpu - duringCpu) * 1000, "ms");
        bench::line("  key to screen after it, average", idleMs / qMax(1, edits), "ms");
        bench::line("  key to screen after it, longest", longestIdle, "ms");
    }
    bench::line("  turns of the event loop", turns, "");
    bench::line("  longest turn", longestTurn, "ms");
    bench::line("  turns over 10 ms", slowTurns, "");
    bench::line("colour runs", ed.doc().colours().runCount(), "");
    bench::line("  bytes they take", ed.doc().colours().bytesUsed() / 1048576.0, "MiB");
    bench::line("memory after colouring (RSS)", bench::currentMiB(), "MiB");
    bench::line("peak memory", bench::peakMiB(), "MiB");
    return 0;
}
