// Html authoring commands on large documents, through the main window.
//
//   bench_authoring bold <MB>            Bold on a word near the end
//   bench_authoring boldall <MB>         Bold around the whole text (Ctrl+A,
//                                         Shift+F2) of an opened, coloured
//                                         page; target under 1 s
//   bench_authoring convert <MB> <lines>  Text to HTML of a plain text, and
//                                         the editing area's own cost of
//                                         setting the resulting page
//   bench_authoring                       both, at 50 MB and 10 MB / 200,000 lines
#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"
#include "colouring/BackgroundColourer.h"
#include "shell/FileOpener.h"
#include "shell/frmMain.h"
#include "platform/QSettingsStore.h"
#include "engine/view/TextEngineView.h"
#include "ScriptedPlatform.h"
#include "ScriptedPrompts.h"

namespace {

// Runs five rounds of event processing, so that repaints and events posted by a command are
// handled before a timer is read or a result is checked.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Sorts its own copy and takes the element at size/2: with seven figures that is index 3, the true
// median; with an even count it would be the upper middle.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Members are built in declaration order, so dir exists before the constructor body uses its path.
// They are destroyed in reverse, so form goes before settings, platform, prompts and dir.
struct Window {
    Window()
    {
        // Points user-scope INI settings at the temporary folder before the store is made, so
        // settings written during a run go there and are removed along with the folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings = std::make_unique<QSettingsStore>();
        form = std::make_unique<frmMain>(prompts, platform, *settings);
        form->Form_Load();
        form->resize(800, 600);
        form->show();
        // Lets the first layout and paint finish so they are not counted in any measurement.
        settle();
    }
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    ScriptedPlatform platform;
    std::unique_ptr<QSettingsStore> settings;
    std::unique_ptr<frmMain> form;
};

int bold(double mb)
{
    Window w;
    TextEngineView &editor = *w.form->Text1;
    const QString path = w.dir.filePath(QStringLiteral("big.html"));
    bench::writeFile(path, bench::html(qint64(mb * 1024 * 1024)));
    editor.loadFile(path);
    settle();
    // Words near the end: each run takes the "dolor" of an earlier line,
    // so no run meets the markup of the one before.
    QList<double> ms;
    // Search window end: it starts at the end of the text and moves back after every run.
    int from = editor.length();
    for (int run = 0; run < 7; ++run) {
        // Each generated paragraph is much shorter than 4000 characters and holds one "dolor", so
        // the last 4000 characters before from always contain at least one.
        const QString tail = editor.textRange(from - 4000, 4000);
        const int at = from - 4000 + int(tail.lastIndexOf(QStringLiteral("dolor")));
        editor.setSelStart(at);
        editor.setSelLength(5);
        QElapsedTimer t;
        t.start();
        w.form->ui.MM_InsHtml_Bold->trigger();
        settle();
        ms << t.nsecsElapsed() / 1e6;
        // Bold is expected to leave the word and its new tags selected: 3 + 5 + 4 = 12 characters.
        if (editor.selText() != QStringLiteral("<B>dolor</B>")) {
            std::printf("bold: wrong selection\n");
            return 1;
        }
        from = at - 10;
    }
    std::printf("Bold on a word near the end of %.0f MB: %.2f ms (median of 7)\n", mb, median(ms));
    return 0;
}

int boldAll(double mb)
{
    QList<double> ms, cpu;
    for (int run = 0; run < 3; ++run) {
        Window w;
        TextEngineView &editor = *w.form->Text1;
        const QString path = w.dir.filePath(QStringLiteral("big.html"));
        bench::writeFile(path, bench::html(qint64(mb * 1024 * 1024)));
        w.form->fileOpener().LoadDocument(path);
        // Called before the timer starts, so whatever colouring work it does is not counted in the
        // Bold time.
        w.form->backgroundColourer().finishNow();
        settle();
        const int before = editor.length();
        editor.setFocus();
        QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
        QElapsedTimer t;
        t.start();
        const double cpu0 = bench::cpuMs();
        w.form->ui.MM_InsHtml_Bold->trigger();
        // A synchronous paint, so the cost of drawing the changed page is part of the figure.
        editor.repaint();
        settle();
        ms << t.nsecsElapsed() / 1e6;
        cpu << bench::cpuMs() - cpu0;
        // Bold around everything adds "<B>" and "</B>", 7 characters: a text of N characters must
        // become N + 7, be wholly selected, and start with the opening tag.
        if (editor.length() != before + 7 || editor.selLength() != before + 7
            || editor.textRange(0, 3) != QStringLiteral("<B>")) {
            std::printf("boldall: wrong result\n");
            return 1;
        }
    }
    std::printf("Bold around the whole text of %.0f MB (Ctrl+A, Shift+F2): %.0f ms, CPU %.0f ms (medians of 3)\n",
                mb, median(ms), median(cpu));
    // Exit status 1 when the median misses the 1 s target.
    return median(ms) < 1000 ? 0 : 1;
}

QString plainText(double mb, int lines)
{
    const qint64 bytes = qint64(mb * 1024 * 1024);
    // Two characters of each line are left for CR LF. For 10 MiB in 200,000 lines: 10485760 /
    // 200000 = 52 in integer division, minus 2 gives 50 characters a line.
    const int perLine = int(bytes / lines) - 2;
    // The words include "&" and "<", so the conversion meets characters that are special in HTML.
    const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog & the <cat>. ");
    QString line;
    while (line.size() < perLine)
        line += words;
    line.truncate(perLine);
    QString text;
    text.reserve(bytes + 16);
    for (int i = 0; i < lines; ++i) {
        text += line;
        // The last line gets no line break, so the text holds lines - 1 breaks.
        if (i + 1 < lines)
            text += QStringLiteral("\r\n");
    }
    return text;
}

int convert(double mb, int lines)
{
    const QString text = plainText(mb, lines);
    QList<double> convertSeconds, setSeconds;
    for (int run = 0; run < 3; ++run) {
        QString page;
        {
            Window w;
            TextEngineView &editor = *w.form->Text1;
            editor.setText(text);
            settle();
            // Sets the answer the scripted prompts give to an input request, before the command
            // runs.
            w.prompts.answerInput(QStringLiteral("Benchmark"));
            QElapsedTimer t;
            t.start();
            w.form->ui.makehltml->trigger();
            editor.repaint();
            settle();
            convertSeconds << t.nsecsElapsed() / 1e9;
            page = editor.text();
            // Every source line, the last one included, must end up followed by "<BR>" and CR LF
            // in the page.
            if (page.count(QStringLiteral("<BR>\r\n")) != lines) {
                std::printf("convert: lines lost\n");
                return 1;
            }
        }
        {
            // The same page set into an editing area that holds the plain
            // text, as the conversion finds it.
            Window w;
            TextEngineView &editor = *w.form->Text1;
            editor.setText(text);
            settle();
            QElapsedTimer t;
            t.start();
            editor.setText(page);
            editor.repaint();
            settle();
            setSeconds << t.nsecsElapsed() / 1e9;
        }
    }
    // A ratio of 2.00 means the conversion costs twice as much as only setting its result, e.g.
    // 3.0 s against 1.5 s.
    const double c = median(convertSeconds), s = median(setSeconds);
    std::printf("Text to HTML of %.0f MB, %d lines: %.3f s; setting the page alone: %.3f s; ratio %.2f\n",
                mb, lines, c, s, c / s);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication exists, so no display is needed; an existing value is overwritten.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode.isEmpty())
        return bold(50) | boldAll(50) | convert(10, 200000);
    if (mode == "bold" && argc > 2)
        return bold(QByteArray(argv[2]).toDouble());
    if (mode == "boldall" && argc > 2)
        return boldAll(QByteArray(argv[2]).toDouble());
    if (mode == "convert" && argc > 3)
        return convert(QByteArray(argv[2]).toDouble(), QByteArray(argv[3]).toInt());
    std::fprintf(stderr, "usage: %s [bold MB | boldall MB | convert MB LINES]\n", argv[0]);
    return 2;
}
