#pragma once
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Runs one test function of this test program again, on an X display of its
// own (xvfb-run) under the openbox window manager, so that the window
// manager decides which window is active, as on a desktop. With
// `busyCores`, that many busy loops run beside it for the whole run.
namespace windowmanager {

inline constexpr char kUnavailable[] = "needs xvfb-run and openbox (scripts/deps.sh installs them)";

inline bool insideRun()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Empty when the run passed; kUnavailable when it cannot run here; else
// the run's output. `screen` sets the display's size and depth
// ("640x480x24"); by default xvfb-run's own.
inline QString run(const QString &test, int busyCores = 0, const QString &screen = QString())
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        return QString::fromLatin1(kUnavailable);
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    run.setProcessEnvironment(env);
    const QString script = QStringLiteral(
        "busy=''; for i in $(seq %1); do sh -c 'while :; do :; done' & busy=\"$busy $!\"; done; "
        "openbox --sm-disable >/dev/null 2>&1 & wm=$!; "
        "for i in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done; "
        "\"$0\" -platform xcb \"$1\"; rc=$?; kill $wm $busy 2>/dev/null; exit $rc").arg(busyCores);
    QStringList arguments{QStringLiteral("-a")};
    if (!screen.isEmpty())
        arguments << QStringLiteral("-s") << QStringLiteral("-screen 0 ") + screen;
    arguments << QStringLiteral("sh") << QStringLiteral("-c") << script << QCoreApplication::applicationFilePath() << test;
    run.start(QStringLiteral("xvfb-run"), arguments);
    if (!run.waitForFinished(240000)) {
        run.kill();
        run.waitForFinished();
        return QStringLiteral("the run under the window manager did not finish");
    }
    const QString out = QString::fromLocal8Bit(run.readAll());
    if (run.exitCode() == 0 && out.contains(QLatin1String(" 0 failed")) && out.contains(QLatin1String(" 0 skipped")))
        return QString();
    // The run's verdicts, without the web engine's start-up chatter that
    // would push them past what a test message shows.
    QStringList verdicts;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("FAIL")) || line.startsWith(QLatin1String("SKIP"))
            || line.startsWith(QLatin1String("   Loc")) || line.startsWith(QLatin1String("   Actual"))
            || line.startsWith(QLatin1String("   Expected")) || line.startsWith(QLatin1String("Totals")))
            verdicts << line;
    }
    return verdicts.isEmpty() ? out.right(2000) : verdicts.join(QLatin1Char('\n'));
}

} // namespace windowmanager
