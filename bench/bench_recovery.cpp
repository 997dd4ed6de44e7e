// The recovery journal's costs. Each measurement runs in a process of its
// own.
//
//   bench_recovery                 every measurement
//   bench_recovery type on|off [ms]
//                                  CPU per key typed in the middle of 50 MB, journal on or off,
//                                  written every ms milliseconds (2000, the setting's default, unless given)
//   bench_recovery bytes           journal bytes written per 1,000 typed keys
//   bench_recovery recover file|snapshot
//                                  rebuild 50 MB with 10,000 journalled edits
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "BenchSupport.h"
#include "recovery/JournalFormat.h"
#include "recovery/JournalKeeper.h"
#include "recovery/JournalReader.h"
#include "engine/file/TextFileIo.h"
#include "engine/text/TextDocument.h"
#include "engine/view/TextEngineView.h"

namespace {

// Returns the CPU time of the whole process, all of its threads included, in seconds. Other
// processes on the machine do not inflate it.
double cpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Takes the list by value, so sorting leaves the caller's list untouched. An even count returns
// the upper of the two middle values: sorted 1, 2, 3, 4 gives index 2, so 3. An empty list gives
// 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// The members are destroyed in reverse order, so the keeper, which holds the view, goes before the
// view, and the files go last of all.
struct Setup {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TextEngineView> view;
    std::unique_ptr<JournalKeeper> keeper;

    Setup(qint64 bytes, bool journal, int intervalMs)
    {
        // Set before the keeper exists, so any state location it resolves from this variable lies
        // inside the temporary directory and is removed with it.
        qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toLocal8Bit());
        path = dir.filePath(QStringLiteral("big.html"));
        bench::writeFile(path, bench::html(bytes));
        view = std::make_unique<TextEngineView>();
        view->resize(1000, 700);
        view->show();
        // The lambda captures this and reads path afresh on each call.
        keeper = std::make_unique<JournalKeeper>(*view, [this] { return path; });
        keeper->setIntervalMs(intervalMs);
        keeper->setEnabled(journal);
        view->loadFile(path);
        // Marking clean right after the load means only the keys typed later count as changes.
        keeper->markClean();
        view->setFocus();
        // Puts the caret at half the length, in the middle of the 50 MB.
        view->setSelStart(view->length() / 2);
        QCoreApplication::processEvents();
    }
};

int type(bool journal, int intervalMs)
{
    // 50 ms makes the journal write many times during the run, far more
    // often than the default 2 s does: the worst case of its cost.
    Setup s(qint64(50) << 20, journal, intervalMs);
    // These three keys are typed before timing starts, so the costs of the first edits fall
    // outside the 1,000 measured keys.
    QTest::keyClicks(s.view.get(), QStringLiteral("abc"));
    QList<double> key;
    const double start = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // Each wait is 3% of the interval, at least 5 ms, and there are 100 of them. At 2000 ms that
    // is 60 ms each, 6 s in all. At 50 ms the 1 ms result is raised to 5 ms, 0.5 s in all.
    for (int i = 0; i < 1000; ++i) {
        const double c0 = cpuSeconds();
        QTest::keyClick(s.view.get(), char('a' + i % 26));
        // Only the keyClick is inside this sample. Event processing and the waits fall outside key
        // but inside total.
        key << (cpuSeconds() - c0) * 1e3;
        QCoreApplication::processEvents();
        // Lets the journal's timer run: the run lasts about three of its
        // intervals, so that it writes several times.
        if (i % 10 == 0)
            QTest::qWait(std::max(5, intervalMs * 3 / 100));
    }
    // Flushes before reading the clock, so the last pending journal write is charged to the run.
    s.keeper->flushNow();
    const double total = cpuSeconds() - start;
    // The total covers 1,000 keys, so its value in seconds equals milliseconds per key: 0.8 s is
    // 0.8 ms a key.
    std::printf("journal %-3s (every %4d ms): key in the middle of 50 MB %.4f ms CPU (median), %.4f ms CPU a key "
                "all in (journal writes included, %.1f s run)\n",
                journal ? "on" : "off", intervalMs, median(key), total, wall.elapsed() / 1e3);
    return 0;
}

int bytes()
{
    Setup s(qint64(50) << 20, true, 50);
    QTest::keyClicks(s.view.get(), QStringLiteral("a"));
    // One key and a flush before the baseline write the opening records, so the difference below
    // counts only the 1,000 keys.
    s.keeper->flushNow();
    const qint64 before = QFile(s.keeper->journalPath()).size();
    for (int i = 0; i < 1000; ++i) {
        QTest::keyClick(s.view.get(), char('a' + i % 26));
        if (i % 10 == 0)
            QTest::qWait(5);
    }
    s.keeper->flushNow();
    const qint64 after = QFile(s.keeper->journalPath()).size();
    std::printf("journal bytes per 1,000 typed keys (50 MB document): %lld (journal %lld bytes in all)\n",
                after - before, after);
    return 0;
}

// Writes the journal directly with JournalFormat, with no keeper or view involved.
int recover(bool fromFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.html"));
    const QByteArray html = bench::html(qint64(50) << 20);
    bench::writeFile(path, html);
    JournalFormat::Header h;
    h.path = path;
    QByteArray journal = JournalFormat::opening() + JournalFormat::headerRecord(h);
    if (fromFile) {
        journal += JournalFormat::baseFileRecord(path, TextFileIo::stampOf(path));
    } else {
        QByteArray utf8 = html;
        // The text is stored with LF breaks, and the snapshot prefix records that the file used
        // CRLF.
        utf8.replace("\r\n", "\n");
        journal += JournalFormat::frame(JournalFormat::Record::Snapshot,
                                        JournalFormat::snapshotPrefix(TextFileFormat::Break::CRLF, {}) + utf8);
    }
    // 10,000 edits spread over the text: short insertions and deletions,
    // as typing makes them. Offsets stay off line breaks.
    QRandomGenerator rng(19);
    qint64 length = QString::fromUtf8(html).size();
    for (int i = 0; i < 10000; ++i) {
        // Offsets are drawn from 0 to length − 101, so no edit falls in the last 100 characters.
        qint64 at = qint64(rng.bounded(quint32(length - 100)));
        if (i % 3 == 2) {
            journal += JournalFormat::editRecord(at, 0, QString());
        } else {
            journal += JournalFormat::editRecord(at, 0, QStringLiteral("typed"));
            // Keeps length in step with the text: 6,667 of the records insert "typed", adding
            // 33,335 characters.
            length += 5;
        }
    }
    const QString journalPath = dir.filePath(QStringLiteral("j.vjournal"));
    bench::writeFile(journalPath, journal);

    QElapsedTimer t;
    t.start();
    // One timer covers both steps; read is the reading part alone.
    const JournalReader::Contents c = JournalReader::read(journalPath);
    const double read = t.nsecsElapsed() / 1e9;
    TextDocument doc;
    const QString problem = JournalReader::rebuild(c, doc);
    const double total = t.nsecsElapsed() / 1e9;
    // Fails if the rebuild reports a problem or if the reader did not return all 10,000 edits.
    if (!problem.isEmpty() || c.edits.size() != 10000) {
        std::printf("recovery failed: %s\n", qPrintable(problem));
        return 1;
    }
    std::printf("recover 50 MB (%s base) with 10,000 edits: %.3f s (read %.3f s), journal %.1f MiB, peak %.0f MiB\n",
                fromFile ? "file" : "snapshot", total, read, journal.size() / 1048576.0, bench::peakMiB());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    // Any word other than "on" means off. A wrong count of arguments falls through to running
    // every measurement.
    if (mode == "type" && (argc == 3 || argc == 4))
        return type(QByteArray(argv[2]) == "on", argc == 4 ? QByteArray(argv[3]).toInt() : 2000);
    if (mode == "bytes")
        return bytes();
    if (mode == "recover" && argc == 3)
        return recover(QByteArray(argv[2]) == "file");
    const QList<QStringList> runs = {{"type", "off"}, {"type", "on"}, {"type", "on", "50"}, {"bytes"}, {"recover", "file"},
                                     {"recover", "snapshot"}};
    // Each measurement reruns this executable with its own arguments, so peak memory and state
    // never carry over from one to the next. The child's output goes straight to this process's
    // channels.
    for (const QStringList &run : runs) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationFilePath(), run);
        // Waits with no time limit, so the runs never overlap and disturb each other's timings.
        p.waitForFinished(-1);
    }
    return 0;
}
