// The whole program from launch to the first painted page, as a user starts
// it with a file: a new process that builds the main window the way the
// program's entry does, runs its start-up with the file on the command line
// (splash, load, pause and all), and notes when the editing area first paints
// a page (a large file's early page counts) and when it paints with the
// whole text in and editable; and when the splash window, the first window
// the program shows, first paints. The clock starts in the parent just
// before the new process is started, so process start-up is included.
//
//   bench_launch              empty program, 50 MB and 100 MB HTML, 3 runs each
//   bench_launch log [MB]     a log of 1000 MB (or MB) opened from the command line, 3 runs, and
//                             the peak memory against the empty program's
//   bench_launch run <file>   one launch (what the table runs; no file: empty program)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "BenchSupport.h"
#include "shell/CommandLine.h"
#include "shell/StartUp.h"
#include "shell/frmMain.h"
#include "platform/QSettingsStore.h"
#include "platform/QtPlatform.h"
#include "platform/QtPrompts.h"
#include "engine/view/FileJob.h"
#include "engine/view/TextEngineView.h"

namespace {

qint64 monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Reports once the editing area has painted with the window shown: first
// the first page (a large file's early page, or the text), then the whole
// text in and editable (the load over).
class FirstPaint : public QObject {
public:
    FirstPaint(frmMain &form, qint64 t0, bool wantText) : m_form(form), m_t0(t0), m_wantText(wantText) {}

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (!m_splashSeen && e->type() == QEvent::Paint && obj->objectName() == QLatin1String("frmSplash")) {
            m_splashSeen = true;
            // Runs once this paint and its flush are done (the splash's
            // pause processes events).
            QTimer::singleShot(0, [this] { m_splash = seconds(); });
        }
        if (m_done || e->type() != QEvent::Paint || obj != m_form.Text1->viewport() || !m_form.isVisible())
            return false;
        const bool text = m_form.Text1->length() > 0;
        if (!m_firstSeen && (!m_wantText || text || m_form.Text1->showingEarlyPage())) {
            m_firstSeen = true;
            // Runs once this paint and its flush are done.
            QTimer::singleShot(0, [this] { m_first = seconds(); });
        }
        if (m_firstSeen && (!m_wantText || (text && !FileJob::running()))) {
            m_done = true;
            QTimer::singleShot(0, [this] {
                std::printf("%.3f %.3f %.0f %d %.3f\n", m_first, seconds(), bench::peakMiB(),
                            m_form.Text1->length(), m_splash);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    double seconds() const { return (monotonicNs() - m_t0) / 1e9; }

    frmMain &m_form;
    qint64 m_t0;
    bool m_wantText;
    bool m_firstSeen = false;
    bool m_done = false;
    bool m_splashSeen = false;
    double m_first = 0;
    double m_splash = 0;
};

int child(int argc, char **argv)
{
    const qint64 t0 = qgetenv("VOROR_BENCH_T0").toLongLong();
    QApplication app(argc, argv);
    const bool phases = qEnvironmentVariableIsSet("VOROR_BENCH_PHASES");
    auto phase = [&](const char *what) {
        if (phases)
            std::fprintf(stderr, "%8.3f s  %s\n", (monotonicNs() - t0) / 1e9, what);
    };
    phase("application made");
    StartUp::nameApplication();
    QtPlatform platform;
    QSettingsStore settings;
    QtPrompts prompts(nullptr);
    frmMain form(prompts, platform, settings);
    prompts.setParentWidget(&form);
    phase("main window built");
    QStringList arguments;
    if (argc > 2)
        arguments << QString::fromLocal8Bit(argv[2]);
    FirstPaint watch(form, t0, !arguments.isEmpty());
    app.installEventFilter(&watch);
    StartUp startUp(form);
    startUp.run(arguments);
    phase("start-up done");
    return QApplication::exec();
}

struct Launch {
    double firstPage = 0;   // launch to the first painted page
    double seconds = 0;     // launch to the whole text in and editable
    double peakMiB = 0;
    double splash = 0;      // launch to the splash window painted
    bool ok = false;
};

Launch launch(const char *self, const QString &file, const QString &home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("VOROR_BENCH_T0"), QString::number(monotonicNs()));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{QStringLiteral("run")};
    if (!file.isEmpty())
        args << file;
    // The clock starts here, with the value handed to the process above.
    p.start(QString::fromLocal8Bit(self), args);
    Launch l;
    if (!p.waitForFinished(120000))
        return l;
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    if (f.size() < 5)
        return l;
    l.firstPage = f.at(0).toDouble();
    l.seconds = f.at(1).toDouble();
    l.peakMiB = f.at(2).toDouble();
    l.ok = f.at(3).toInt() > 0 || file.isEmpty();
    l.splash = f.at(4).toDouble();
    return l;
}

int table(const char *self)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        qint64 bytes;
    };
    const Case cases[] = {{"empty program", 0}, {"50 MB HTML", qint64(50) << 20}, {"100 MB HTML", qint64(100) << 20}};
    for (const Case &c : cases) {
        QString file;
        if (c.bytes > 0) {
            file = dir.filePath(QStringLiteral("launch%1.html").arg(c.bytes >> 20));
            bench::writeFile(file, bench::html(c.bytes));
        }
        QList<double> s, m, splash;
        for (int run = 0; run < 3; ++run) {
            QTemporaryDir home;   // a fresh profile each time
            const Launch l = launch(self, file, home.path());
            if (!l.ok) {
                std::printf("%s: launch failed\n", c.name);
                return 1;
            }
            s << l.seconds;
            m << l.peakMiB;
            splash << l.splash;
        }
        std::sort(s.begin(), s.end());
        std::sort(m.begin(), m.end());
        std::sort(splash.begin(), splash.end());
        std::printf("launch to first painted page, %s: %.3f s (runs %.3f..%.3f), peak %.0f MiB; "
                    "splash painted at %.3f s\n",
                    c.name, s.at(1), s.first(), s.last(), m.at(1), splash.at(1));
    }
    return 0;
}

// Writes a server log of `bytes` bytes: one megabyte of lines, repeated.
bool writeLog(const QString &path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    for (qint64 line = 0; block.size() < (1 << 20); ++line) {
        block += "2026-12-13 10:" + QByteArray::number(line % 60).rightJustified(2, '0') + ":"
            + QByteArray::number(line % 59).rightJustified(2, '0') + " INFO worker["
            + QByteArray::number(line % 8) + "] request " + QByteArray::number(line)
            + " served in " + QByteArray::number(line % 977) + " ms from 10.0.0." + QByteArray::number(line % 251)
            + "\n";
    }
    block.truncate(block.lastIndexOf('\n') + 1);
    for (qint64 written = 0; written < bytes;) {
        const qint64 n = qMin<qint64>(block.size(), bytes - written);
        if (f.write(block.constData(), n) != n)
            return false;
        written += n;
    }
    return true;
}

int logCase(const char *self, qint64 megabytes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("server.log"));
    if (!writeLog(file, megabytes * 1000 * 1000)) {
        std::printf("cannot write %s\n", qPrintable(file));
        return 1;
    }
    // The page cache is warm: the file was just written.
    // Medians of three launches; each run's figures on a line of its own.
    struct Figures {
        double firstPage = -1, whole = -1, peak = 0;
    };
    auto median3 = [&](const QString &f, const char *name) {
        QList<double> first, whole, peak;
        for (int run = 0; run < 3; ++run) {
            QTemporaryDir home;
            const Launch l = launch(self, f, home.path());
            if (!l.ok)
                return Figures();
            std::printf("  %s, run %d: first page %.3f s, whole text in %.3f s, peak %.0f MiB\n", name, run + 1,
                        l.firstPage, l.seconds, l.peakMiB);
            first << l.firstPage;
            whole << l.seconds;
            peak << l.peakMiB;
        }
        for (QList<double> *list : {&first, &whole, &peak})
            std::sort(list->begin(), list->end());
        return Figures{first.at(1), whole.at(1), peak.at(1)};
    };
    const Figures empty = median3(QString(), "empty program");
    const Figures log = median3(file, "log");
    if (empty.whole < 0 || log.whole < 0) {
        std::printf("launch failed\n");
        return 1;
    }
    const double fileMiB = megabytes * 1e6 / 1048576.0;
    std::printf("empty program: %.3f s, peak %.0f MiB\n", empty.whole, empty.peak);
    std::printf("%lld MB log from launch: first page painted %.3f s, whole text in and editable %.3f s, "
                "peak %.0f MiB = %.3f x the file above the empty program\n",
                megabytes, log.firstPage, log.whole, log.peak, (log.peak - empty.peak) / fileMiB);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && QByteArray(argv[1]) == "run")
        return child(argc, argv);
    if (argc >= 2 && QByteArray(argv[1]) == "log")
        return logCase(argv[0], argc > 2 ? QByteArray(argv[2]).toLongLong() : 1000);
    return table(argv[0]);
}
