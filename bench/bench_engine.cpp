// The editing area (TextEngineView) on the user's paths. Each measurement
// runs in a process of its own, so that its peak memory is its own.
//
//   bench_engine               every measurement, a table
//   bench_engine load <MB>     open a generated HTML file to the first painted page
//   bench_engine type <what>   CPU per key typed in the middle (1K, 50M, 100M, line5M)
//   bench_engine paste         paste 4 MB into one line and colour it as Ctrl+V does
//   bench_engine page          Page Down through 50 MB: time per page, memory growth
//   bench_engine save          save 50 MB
//   bench_engine find          find a word near the end of 50 MB
#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "BenchSupport.h"
#include "colouring/ColorScheme.h"
#include "colouring/RangeColourer.h"
#include "editing/FindCommands.h"
#include "ScriptedPrompts.h"
#include "engine/view/TextEngineView.h"

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}


double cpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

struct Widget {
    std::unique_ptr<QAbstractScrollArea> owner;
    IEditor *editor = nullptr;
    QWidget *keys = nullptr;   // where key events go
};

Widget make()
{
    Widget w;
    auto *v = new TextEngineView;
    w.owner.reset(v);
    w.editor = v;
    w.keys = w.owner.get();
    w.owner->resize(1000, 700);
    w.owner->show();
    settle();
    return w;
}

void paintNow(Widget &w)
{
    w.owner->viewport()->repaint();
}

QString writeHtml(QTemporaryDir &dir, qint64 bytes, const QString &name = QStringLiteral("big.html"))
{
    const QString path = dir.filePath(name);
    bench::writeFile(path, bench::html(bytes));
    return path;
}

int load(double mb)
{
    QTemporaryDir dir;
    const QString path = writeHtml(dir, qint64(mb * 1024 * 1024));
    Widget w = make();
    const double before = bench::currentMiB();
    QElapsedTimer t;
    t.start();
    const FileError err = w.editor->loadFile(path);
    paintNow(w);
    const double s = t.nsecsElapsed() / 1e9;
    if (!err.ok())
        return 1;
    std::printf("load %g MB to first paint: %.3f s, peak %.0f MiB (%.0f before loading)\n", mb,
                s, bench::peakMiB(), before);
    return 0;
}

// A document of `what`: 1K, 50M, 100M HTML, or line5M (one 5 MB line).
QString makeDocument(QTemporaryDir &dir, const QByteArray &what)
{
    if (what == "line5M") {
        QByteArray line = bench::html(5 * 1024 * 1024);
        line.replace("\r\n", " ");
        const QString path = dir.filePath(QStringLiteral("line.html"));
        bench::writeFile(path, line);
        return path;
    }
    const qint64 bytes = what.endsWith('K') ? what.chopped(1).toLongLong() * 1024
                                             : what.chopped(1).toLongLong() * 1024 * 1024;
    return writeHtml(dir, bytes);
}

int type(const QByteArray &what)
{
    QTemporaryDir dir;
    const QString path = makeDocument(dir, what);
    Widget w = make();
    w.editor->loadFile(path);
    w.editor->setFocus();
    w.editor->setSelStart(w.editor->length() / 2);
    paintNow(w);
    settle();
    QTest::keyClicks(w.keys, QStringLiteral("abc"));
    paintNow(w);
    QList<double> key, paint, both;
    for (int i = 0; i < 300; ++i) {
        const double c0 = cpuSeconds();
        QTest::keyClick(w.keys, char('a' + i % 26));
        const double c1 = cpuSeconds();
        // The repaint the widget asks for itself, as the event loop runs it.
        QCoreApplication::processEvents();
        const double c2 = cpuSeconds();
        key << (c1 - c0) * 1e3;
        paint << (c2 - c1) * 1e3;
        both << (c2 - c0) * 1e3;
    }
    std::printf("key in the middle of %s: %.3f ms CPU for the key, %.3f ms for its repaint, %.3f ms both (medians)\n",
                what.constData(), median(key), median(paint), median(both));
    return 0;
}

int paste()
{
    QTemporaryDir dir;
    Widget w = make();
    ColorScheme scheme;
    scheme.SetColorScheme(-1);
    const QString loaded;
    RangeColourer colourer(*w.editor, scheme, loaded);
    w.editor->setText(QStringLiteral("<HTML>\r\n<BODY>\r\n\r\n</BODY>\r\n</HTML>\r\n"));
    QByteArray line = bench::html(4 * 1024 * 1024);
    line.replace("\r\n", " ");
    const QString text = QString::fromUtf8(line);
    w.editor->setSelStart(16);
    paintNow(w);
    QElapsedTimer t;
    t.start();
    // As Ctrl+V in an HTML document does it.
    const int s = w.editor->selStart();
    w.editor->setSelText(QString());
    w.editor->setSelText(text);
    const double inserted = t.nsecsElapsed() / 1e9;
    colourer.ColorRange(s, w.editor->selStart(), 0);
    const double coloured = t.nsecsElapsed() / 1e9;
    paintNow(w);
    std::printf("paste 4 MB on one line, coloured: %.3f s (insert %.3f, colour %.3f, paint %.3f), peak %.0f MiB\n",
                t.nsecsElapsed() / 1e9, inserted, coloured - inserted,
                t.nsecsElapsed() / 1e9 - coloured, bench::peakMiB());
    return 0;
}

int page()
{
    QTemporaryDir dir;
    const QString path = writeHtml(dir, qint64(50) * 1024 * 1024);
    Widget w = make();
    w.editor->loadFile(path);
    w.editor->setFocus();
    w.editor->setSelStart(0);
    paintNow(w);
    settle();
    // Warm up, then page on and watch time and resident memory.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(w.keys, Qt::Key_PageDown);
        paintNow(w);
    }
    const double startMiB = bench::currentMiB();
    QList<double> ms;
    const int pages = 3000;
    QList<double> cpu;
    for (int i = 0; i < pages; ++i) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuSeconds();
        QTest::keyClick(w.keys, Qt::Key_PageDown);
        paintNow(w);
        cpu << (cpuSeconds() - c0) * 1e3;
        ms << t.nsecsElapsed() / 1e6;
    }
    std::printf("Page Down in 50 MB: %.3f ms a page, %.3f ms CPU (medians of %d), resident %+.1f MiB over them\n",
                median(ms), median(cpu), pages, bench::currentMiB() - startMiB);
    return 0;
}

int save()
{
    QTemporaryDir dir;
    const QString path = writeHtml(dir, qint64(50) * 1024 * 1024);
    Widget w = make();
    w.editor->loadFile(path);
    QList<double> s;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        w.editor->saveFile(dir.filePath(QStringLiteral("out.html")));
        s << t.nsecsElapsed() / 1e9;
    }
    QFile a(path), b(dir.filePath(QStringLiteral("out.html")));
    const bool same = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
    std::printf("save 50 MB: %.3f s (median of 3), bytes %s\n", median(s),
                same ? "identical" : "DIFFERENT");
    return 0;
}

int find()
{
    QTemporaryDir dir;
    QByteArray bytes = bench::html(qint64(50) * 1024 * 1024);
    bytes.insert(bytes.size() - 20, "lastneedleword \xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1\xCF\x82 "
                                    "\xD0\xBC\xD0\xB8\xD1\x80 stra\xC3\x9F" "e \xC4\xB0stanbul");
    const QString path = dir.filePath(QStringLiteral("f.html"));
    bench::writeFile(path, bytes);
    Widget w = make();
    w.editor->loadFile(path);
    // The program's own Find, searching from the start, for needles in
    // ASCII, Greek (final sigma), Cyrillic, with a sharp s and a dotted
    // capital I: each near the end of the text.
    const QList<std::pair<const char *, QString>> needles = {
        {"ASCII", QStringLiteral("LASTNEEDLEWORD")},
        {"Greek", QStringLiteral("\u03a3\u039f\u03a6\u038a\u0391\u03a3")},
        {"Cyrillic", QStringLiteral("\u041c\u0418\u0420")},
        {"sharp s", QStringLiteral("STRA\u00dfE")},
        {"dotted I", QStringLiteral("\u0130STANBUL")},
    };
    for (const auto &[name, needle] : needles) {
        ScriptedPrompts prompts;
        FindCommands finder(*w.editor, prompts);
        finder.FindText = needle;
        QElapsedTimer t;
        t.start();
        finder.FindFrom(1);
        std::printf("find near the end of 50 MB, %-8s: %.1f ms (%s)\n", name, t.nsecsElapsed() / 1e6,
                    finder.FindPos > 0 ? "found" : "NOT FOUND");
    }
    return 0;
}

int all(const char *self)
{
    const QList<QStringList> runs = {
        {"load", "50"}, {"load", "100"}, {"type", "1K"}, {"type", "50M"}, {"type", "100M"},
        {"type", "line5M"}, {"paste"}, {"page"}, {"save"}, {"find"}};
    for (const QStringList &r : runs) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QString::fromLocal8Bit(self), r);
        p.waitForFinished(-1);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? argv[1] : "";
    if (mode.isEmpty())
        return all(argv[0]);
    if (mode == "load" && argc == 3)
        return load(QByteArray(argv[2]).toDouble());
    if (mode == "type" && argc == 3)
        return type(argv[2]);
    if (mode == "paste")
        return paste();
    if (mode == "page")
        return page();
    if (mode == "save")
        return save();
    if (mode == "find")
        return find();
    std::fprintf(stderr, "usage: see the top of bench_engine.cpp\n");
    return 2;
}
