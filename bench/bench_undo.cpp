// Undo and redo of a change of the whole text, through the main window as
// the user does it: a 50 MB generated HTML page opened with File > Open and
// coloured, then Ctrl+A, Delete, Ctrl+Z and Ctrl+Y on the editing area, each
// timed until the window has painted the result. Undo and redo should cost
// about what the change cost. A second round undoes and redoes again, as
// a user who goes back and forth does.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>

#include "BenchSupport.h"
#include "colouring/BackgroundColourer.h"
#include "shell/frmMain.h"
#include "platform/QSettingsStore.h"
#include "ScriptedPlatform.h"
#include "ScriptedPrompts.h"
#include "engine/view/TextEngineView.h"

namespace {

double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// One key on the editing area, until its effects are painted: its wall
// time and, beside it, the CPU time the program spent on it (which a busy
// machine does not inflate).
void timedKey(const char *name, TextEngineView &ed, Qt::Key key, Qt::KeyboardModifiers mods)
{
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuMs();
    QTest::keyClick(&ed, key, mods);
    QCoreApplication::processEvents();
    ed.viewport()->repaint();
    const double wall = t.nsecsElapsed() / 1e6;
    bench::line(name, wall, "ms");
    bench::line((QByteArray("  ") + name + " CPU").constData(), cpuMs() - cpu0, "ms");
}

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
    prompts.answerOpenFile({true, path, 0});
    form.ui.MMOpen->trigger();
    form.backgroundColourer().finishNow();
    QCoreApplication::processEvents();
    const int runsBefore = ed.doc().colours().runCount();
    const int lengthBefore = ed.length();
    bench::line("colour runs of the coloured page", runsBefore, "");

    ed.setFocus();
    timedKey("Ctrl+A", ed, Qt::Key_A, Qt::ControlModifier);
    timedKey("Delete", ed, Qt::Key_Delete, Qt::NoModifier);
    bench::line("  characters left", ed.length(), "");
    for (int round = 1; round <= 2; ++round) {
        timedKey(round == 1 ? "Ctrl+Z" : "Ctrl+Z again", ed, Qt::Key_Z, Qt::ControlModifier);
        const bool restored = ed.length() == lengthBefore && ed.doc().colours().runCount() == runsBefore;
        bench::line("  text and colour runs back (1 yes)", restored ? 1 : 0, "");
        timedKey(round == 1 ? "Ctrl+Y" : "Ctrl+Y again", ed, Qt::Key_Y, Qt::ControlModifier);
        bench::line("  characters left", ed.length(), "");
    }
    bench::line("peak memory", bench::peakMiB(), "MiB");
    return 0;
}
