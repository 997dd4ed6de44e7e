// Replace All on a large document, through the main window's commands.
//
//   bench_replace <MB> <count>   a page of about MB megabytes holding the
//                                searched word <count> times
//   bench_replace                50 MB, 100,000 replacements
//
// The time runs from the command to the repainted editing area, and covers
// a plain text (any case), a whole word, and a regular expression with a
// group; the target is under 1 s each (of the process's CPU time, which
// other work on the machine does not inflate). Undo and redo of each are
// timed the same way (Ctrl+Z and Ctrl+Y typed in the editing area).
//   bench_replace 50 541649      every line holds the word (and more lines
//                                are added), as dense as Replace All gets
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "BenchSupport.h"
#include "editing/ReplaceCommands.h"
#include "shell/frmMain.h"
#include "platform/QSettingsStore.h"
#include "ScriptedPlatform.h"
#include "ScriptedPrompts.h"
#include "engine/view/TextEngineView.h"

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Lines of hand-written HTML, `count` of them holding "Needle".
QString page(qint64 bytes, int count)
{
    const QString plain = QStringLiteral("<p class=\"para\">Lorem ipsum <b>dolor</b> sit amet, <a href=\"page.html\">"
                                         "consectetur</a> adipiscing elit.</p>\r\n");
    const QString marked = QStringLiteral("<p class=\"para\">Lorem ipsum <b>Needle</b> sit amet, <a href=\"page.html\">"
                                          "consectetur</a> adipiscing elit.</p>\r\n");
    const qint64 lines = bytes / plain.size();
    const qint64 every = qMax<qint64>(1, lines / count);
    QString text;
    text.reserve(bytes + plain.size());
    text += QStringLiteral("<HTML>\r\n<BODY>\r\n");
    int placed = 0;
    for (qint64 i = 0; i < lines || placed < count; ++i) {
        const bool mark = placed < count && i % every == 0;
        text += mark ? marked : plain;
        placed += mark ? 1 : 0;
    }
    text += QStringLiteral("</BODY>\r\n</HTML>\r\n");
    return text;
}

struct Case {
    const char *name;
    QString find;
    QString replacement;
    bool wholeWord;
    bool regex;
    QString expectWord;   // the word the document holds afterwards
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const double mb = argc > 1 ? QByteArray(argv[1]).toDouble() : 50.0;
    const int count = argc > 2 ? QByteArray(argv[2]).toInt() : 100000;
    const QString text = page(qint64(mb * 1024 * 1024), count);

    const Case cases[] = {
        {"plain text, any case", QStringLiteral("needle"), QStringLiteral("Thread"), false, false, QStringLiteral("Thread")},
        {"whole word", QStringLiteral("Needle"), QStringLiteral("Pin"), true, false, QStringLiteral("Pin")},
        {"regular expression with a group", QStringLiteral("<b>(Nee)dle</b>"), QStringLiteral("<i>\\1ds</i>"), false,
         true, QStringLiteral("<i>Needs</i>")},
    };
    int failures = 0;
    for (const Case &c : cases) {
        QTemporaryDir dir;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        QSettingsStore settings;
        ScriptedPrompts prompts;
        ScriptedPlatform platform;
        frmMain form(prompts, platform, settings);
        form.Form_Load();
        form.resize(800, 600);
        form.show();
        TextEngineView &editor = *form.Text1;
        editor.setText(text);
        settle();

        ReplaceCommands &r = form.replaceCommands();
        r.model.findWhat = c.find;
        r.model.replaceWith = c.replacement;
        r.model.wholeWord = c.wholeWord;
        r.model.regularExpression = c.regex;
        prompts.answerMsgBox(1);
        const double before = bench::currentMiB();
        QElapsedTimer t;
        t.start();
        const double cpu0 = bench::cpuMs();
        const qsizetype replaced = r.replaceAll();
        editor.repaint();
        settle();
        const double ms = t.nsecsElapsed() / 1e6;
        const double cpu = bench::cpuMs() - cpu0;
        const double peak = bench::peakMiB();
        const bool right = replaced == count
            && editor.textRange(editor.length() - 4000, 4000).length() == 4000
            && editor.text().count(c.expectWord) == count;
        std::printf("Replace All, %s, %.0f MB, %lld replacements: %.0f ms, CPU %.0f ms%s (RSS before %.0f MiB, peak "
                    "%.0f MiB)\n",
                    c.name, mb, static_cast<long long>(replaced), ms, cpu, right ? "" : "  WRONG RESULT", before, peak);
        if (!right || cpu >= 1000)
            ++failures;

        // Undo and redo as typed.
        QElapsedTimer u;
        u.start();
        QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
        editor.repaint();
        settle();
        const double undoMs = u.nsecsElapsed() / 1e6;
        const bool undone = editor.length() == text.length() && editor.text() == text;
        u.restart();
        QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
        editor.repaint();
        settle();
        const double redoMs = u.nsecsElapsed() / 1e6;
        const bool redone = editor.text().count(c.expectWord) == count;
        std::printf("  undo %.0f ms%s, redo %.0f ms%s\n", undoMs, undone ? "" : "  WRONG RESULT", redoMs,
                    redone ? "" : "  WRONG RESULT");
        if (!undone || !redone)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
