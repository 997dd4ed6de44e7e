#include <QDeadlineTimer>
#include <QThread>
// Colouring of an opened document: the screen at once, the rest in slices
// on later turns of the event loop, ending in exactly the colours that
// ColorRange(1, -1, 0) gives on the same text after a fresh load. Run
// through the main window's open command on real files.
#include <QAction>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "TestSupport.h"
#include "colouring/BackgroundColourer.h"
#include "colouring/ColorScheme.h"
#include "colouring/RangeColourer.h"
#include "document/DocumentState.h"

#include <algorithm>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Many lines of ordinary markup, `breakStyle` between them.
QByteArray filler(int lines, const char *breakStyle = "\r\n")
{
    QByteArray out;
    for (int i = 0; i < lines; ++i) {
        out += "<p class=\"para\">Line " + QByteArray::number(i)
            + " <b>bold</b> <a href=\"page.html\" target=_top>link</a> text.</p>";
        out += breakStyle;
    }
    return out;
}

// Colours of the whole text as a fresh load of `path` coloured by
// ColorRange(1, -1, 0) gives them, with LoadedFile set to `loadedFile`.
QVector<quint32> rangeColours(const QString &path, const QString &loadedFile)
{
    TextEngineView copy;
    if (!copy.loadFile(path).ok())
        return {};
    ColorScheme scheme;
    scheme.SetColorScheme(-1);
    RangeColourer(copy, scheme, loadedFile).ColorRange(1, -1, 0);
    QVector<quint32> out(copy.length());
    for (int i = 0; i < copy.length(); ++i)
        out[i] = copy.colourAt(i);
    return out;
}

// The same for a text given as the editor shows it.
QVector<quint32> rangeColoursOfText(const QString &text, const QString &loadedFile)
{
    TextEngineView copy;
    copy.setPlainText(text);
    ColorScheme scheme;
    scheme.SetColorScheme(-1);
    RangeColourer(copy, scheme, loadedFile).ColorRange(1, -1, 0);
    QVector<quint32> out(copy.length());
    for (int i = 0; i < copy.length(); ++i)
        out[i] = copy.colourAt(i);
    return out;
}

// The main window at the size the screens below assume.
void showWindow(MainFixture &fx)
{
    fx.form->resize(900, 700);
    fx.form->show();
}

// The first offset in [from, to) whose colour differs, or -1.
int firstDifference(const IEditor &editor, const QVector<quint32> &expected, int from, int to)
{
    if (editor.length() != expected.size())
        return -2;
    for (int i = from; i < to; ++i) {
        if (editor.colourAt(i) != expected[i])
            return i;
    }
    return -1;
}

bool someColour(const QVector<quint32> &colours)
{
    return std::any_of(colours.begin(), colours.end(), [](quint32 c) { return c != 0; });
}

void openByDialog(MainFixture &fx, const QString &path)
{
    fx.prompts.answerOpenFile({true, path, 0});
    fx.ui().MMOpen->trigger();
}

bool waitForColouring(BackgroundColourer &bg)
{
    QElapsedTimer clock;
    clock.start();
    while (bg.running() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return !bg.running();
}

// Lets slices run until the colouring has passed `offset`, still running.
bool colourPast(BackgroundColourer &bg, int offset)
{
    while (bg.running() && bg.colouredUpTo() < offset)
        QCoreApplication::processEvents();
    return bg.running();
}

QVector<quint32> coloursOf(const IEditor &editor)
{
    QVector<quint32> out(editor.length());
    for (int i = 0; i < editor.length(); ++i)
        out[i] = editor.colourAt(i);
    return out;
}

// The colours `keys` typed at `at` give when they are typed after the
// colouring of `path` has finished: what typing gives whenever it happens.
QVector<quint32> coloursTypedAfterColouring(const QString &path, int at, const QString &keys)
{
    MainFixture fx;
    showWindow(fx);
    openByDialog(fx, path);
    fx.form->backgroundColourer().finishNow();
    TextEngineView &ed = fx.editor();
    ed.setFocus();
    ed.setSelStart(at);
    QTest::keyClicks(&ed, keys);
    return coloursOf(ed);
}

} // namespace

class TstBackgroundColouring : public QObject {
    Q_OBJECT
private slots:
    void finalColoursEqualRangeColouring_data();
    void finalColoursEqualRangeColouring();
    void commandLineOpenColours();
    void farHalfColouredAlongside_data();
    void farHalfColouredAlongside();
    void editsWhileColouring_data();
    void editsWhileColouring();
    void editsCostWhatTheyChange_data();
    void editsCostWhatTheyChange();
    void closerForOpenerLeftOpen();
    void farScreenColouredAndCorrected();
    void plainDocumentStaysBlack();
    void openingAnotherFileRestarts();
    void coloursStayWhenTextStopsBeingHtml_data();
    void coloursStayWhenTextStopsBeingHtml();
    void typedTextKeepsLiveColours_data();
    void typedTextKeepsLiveColours();

private:
    QTemporaryDir m_dir;
};

void TstBackgroundColouring::finalColoursEqualRangeColouring_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray head = "<HTML>\r\n<HEAD><TITLE>t</TITLE></HEAD>\r\n<BODY BGCOLOR=\"#FFFFFF\">\r\n";
    QTest::newRow("ordinary page") << QStringLiteral("plain.html") << head + filler(6000) + "</BODY></HTML>\r\n";
    QTest::newRow("nested comments")
        << QStringLiteral("nested.html")
        << head + "<!-- outer <!-- inner --> after inner -->\r\n" + filler(2000)
               + "<!-- a <!-- b <!-- c --> d --> e -->\r\n<p>x</p>\r\n" + filler(2000);
    QTest::newRow("comment from the top past many slices")
        << QStringLiteral("comment.html") << head + "<!-- opened here\r\n" + filler(8000) + "closed here -->\r\n" + filler(500);
    QTest::newRow("tag from the top past many slices")
        << QStringLiteral("tag.html") << head + "<a href=\"x\r\n" + filler(8000) + "\" title=y>z</a>\r\n" + filler(500);
    QTest::newRow("comment never closed")
        << QStringLiteral("open.html") << head + filler(3000) + "<!-- to the end\r\n" + filler(3000);
    QTest::newRow("opener without closer at the end")
        << QStringLiteral("dangling.html") << head + filler(4000) + "<b never closed\r\n" + QByteArray(200000, 'x');
    QTest::newRow("server script blocks")
        << QStringLiteral("page.asp")
        << "<html>\r\n<% Response.Write(\"<b>\") %>\r\n" + filler(2000) + "<%\r\n" + filler(3000)
               + "%>\r\n<p a=\"<% =x %>\">y</p>\r\n" + filler(500) + "<% never closed\r\n" + filler(100);
    QTest::newRow("script tags")
        << QStringLiteral("page.cfm")
        << "<html>\r\n<cfset a = 1>\r\n<CFIF a EQ 1>yes</CFIF>\r\n" + filler(3000)
               + "<cfoutput query=\"q\">\r\n" + filler(3000) + "</cfoutput><Cfnot>\r\n";
    QByteArray minified = "<html><head><title>m</title></head><body>";
    for (int i = 0; i < 12000; ++i)
        minified += "<div class=\"c" + QByteArray::number(i) + "\"><!-- n --><span>t</span></div>";
    minified += "</body></html>";
    QTest::newRow("one-line minified page") << QStringLiteral("min.html") << minified;
    QTest::newRow("LF breaks") << QStringLiteral("lf.html")
                               << "<html>\n<body>\n<!-- c\n" + filler(5000, "\n") + "-->\n" + filler(500, "\n");
    QTest::newRow("mixed breaks") << QStringLiteral("mixed.html")
                                  << "<html>\r\n" + filler(2000, "\n") + filler(2000, "\r\n") + "<%\r%>";
}

void TstBackgroundColouring::finalColoursEqualRangeColouring()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(name);
    QVERIFY(writeFile(path, bytes));
    const QVector<quint32> expected = rangeColours(path, path);
    QVERIFY(someColour(expected));

    MainFixture fx;
    showWindow(fx);
    BackgroundColourer &bg = fx.form->backgroundColourer();
    openByDialog(fx, path);
    TextEngineView &ed = fx.editor();
    QCOMPARE(ed.length(), expected.size());

    // Right after the open command, before any event is handled: the
    // screen already has its colours, the rest is still to come.
    const auto [first, end] = ed.visibleOffsets();
    QCOMPARE(first, 0);
    QVERIFY(end > 0);
    QVERIFY(bg.colouredUpTo() >= qMin(end, ed.length()));
    QCOMPARE(firstDifference(ed, expected, 0, end), -1);
    if (ed.length() > 200000)
        QVERIFY(bg.running());

    QVERIFY(waitForColouring(bg));
    QCOMPARE(firstDifference(ed, expected, 0, ed.length()), -1);
    // Colours are not content: no undo step, the document unchanged.
    QCOMPARE(fx.doc().TextChanged, qint16(0));
    QVERIFY(!ed.doc().canUndo());
}

void TstBackgroundColouring::commandLineOpenColours()
{
    // Opened from the command line, LoadedFile stays empty: both script
    // passes run, as ColorRange does for an unnamed document.
    const QString path = m_dir.filePath(QStringLiteral("cmd.html"));
    const QByteArray bytes = "<html>\r\n<% a %>\r\n<cfset b>\r\n" + filler(5000) + "<%\r\n<cfx>\r\n%>";
    QVERIFY(writeFile(path, bytes));
    const QVector<quint32> expected = rangeColours(path, QString());
    QVERIFY(someColour(expected));

    MainFixture fx;
    fx.doc().CommandLineRaw = path;
    fx.doc().CommandLine = path.toUpper();
    fx.form->cmdLoad();
    QVERIFY(fx.doc().LoadedFile.isEmpty());
    QVERIFY(fx.form->backgroundColourer().running());
    QVERIFY(waitForColouring(fx.form->backgroundColourer()));
    QCOMPARE(firstDifference(fx.editor(), expected, 0, fx.editor().length()), -1);
    QCOMPARE(fx.doc().TextChanged, qint16(0));
    QVERIFY(!fx.editor().doc().canUndo());
}

void TstBackgroundColouring::farHalfColouredAlongside_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("taken");   // the far half's runs fit where the two meet
    QTest::addColumn<bool>("edit");    // a paste near the top while both run

    const QByteArray head = "<HTML>\r\n<!-- a comment -->\r\n";
    QTest::newRow("ordinary page") << QStringLiteral("page.html") << head + filler(24000) << true << false;
    QTest::newRow("ordinary page, every pass") << QString() << head + "<% x %>\r\n<cfset a>\r\n" + filler(24000)
                                               << true << false;
    QTest::newRow("comment open across the middle")
        << QStringLiteral("comment.html") << head + filler(11000) + "<!-- open\r\n" + filler(2000) + "-->\r\n"
               + filler(11000)
        << true << false;
    QTest::newRow("opener left open before the middle")
        << QStringLiteral("open.html") << head + filler(11000) + "<b never closed\r\n" + QByteArray(1200000, 'x')
        << false << false;
    QTest::newRow("server script open to the end") << QString() << head + filler(11000) + "<% open\r\n" + filler(13000)
                                                   << false << false;
    QTest::newRow("paste near the top") << QStringLiteral("paste.html") << head + filler(24000) << false << true;
}

void TstBackgroundColouring::farHalfColouredAlongside()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, taken);
    QFETCH(bool, edit);
    const QString path = m_dir.filePath(name.isEmpty() ? QStringLiteral("cmd.html") : name);
    QVERIFY(writeFile(path, bytes));

    MainFixture fx;
    showWindow(fx);
    BackgroundColourer &bg = fx.form->backgroundColourer();
    bg.farHalfMinimum = 64 * 1024;
    if (name.isEmpty()) {
        // Opened from the command line: every pass runs.
        fx.doc().CommandLineRaw = path;
        fx.doc().CommandLine = path.toUpper();
        fx.form->cmdLoad();
    } else {
        openByDialog(fx, path);
    }
    TextEngineView &ed = fx.editor();
    QVERIFY(bg.running());
    // The near part moves only while events are handled: the far half's
    // thread is let finish first, so that where the two meet does not
    // depend on how the threads were scheduled.
    QDeadlineTimer farHalf(120000);
    while (bg.farHalfPending() && !farHalf.hasExpired())
        QThread::msleep(1);
    QVERIFY(!bg.farHalfPending());
    if (edit) {
        ed.setSelStart(40);
        ed.setSelText(QStringLiteral("<!-- pasted -->\r\n<td align=left>x</td>"));
    }
    QVERIFY(waitForColouring(bg));
    const QVector<quint32> expected = rangeColoursOfText(ed.text(), fx.doc().LoadedFile);
    QCOMPARE(firstDifference(ed, expected, 0, ed.length()), -1);
    // Taken: the far half's runs were used where the two met, and the near
    // part stopped there, about half way.
    QCOMPARE(bg.farHalvesTaken(), taken ? 1 : 0);
    if (taken)
        QVERIFY2(bg.unitsColoured() < ed.length() * 3 / 4, qPrintable(QString::number(bg.unitsColoured())));
    else
        QVERIFY(bg.unitsColoured() >= ed.length());
    if (!edit)
        QCOMPARE(fx.doc().TextChanged, qint16(0));
}

void TstBackgroundColouring::editsWhileColouring_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("nearTop");
    for (bool top : {true, false}) {
        const char *where = top ? " near the top" : " far ahead";
        QTest::newRow((QByteArray("typing") + where).constData()) << QStringLiteral("type") << top;
        QTest::newRow((QByteArray("typing an opener") + where).constData()) << QStringLiteral("opener") << top;
        QTest::newRow((QByteArray("paste") + where).constData()) << QStringLiteral("paste") << top;
        QTest::newRow((QByteArray("inserted markup") + where).constData()) << QStringLiteral("markup") << top;
        QTest::newRow((QByteArray("delete") + where).constData()) << QStringLiteral("delete") << top;
        QTest::newRow((QByteArray("undo") + where).constData()) << QStringLiteral("undo") << top;
    }
}

void TstBackgroundColouring::editsWhileColouring()
{
    QFETCH(QString, edit);
    QFETCH(bool, nearTop);
    const QString path = m_dir.filePath(QStringLiteral("edit.html"));
    const QByteArray bytes = "<HTML>\r\n<!-- a comment -->\r\n" + filler(6000) + "<b class=\"open\r\n"
        + filler(34000) + "<p>last";
    QVERIFY(writeFile(path, bytes));

    MainFixture fx;
    showWindow(fx);
    BackgroundColourer &bg = fx.form->backgroundColourer();
    openByDialog(fx, path);
    TextEngineView &ed = fx.editor();
    // Let some slices run, then edit while the colouring is under way.
    while (bg.running() && bg.colouredUpTo() < 100000)
        QCoreApplication::processEvents();
    QVERIFY(bg.running());
    const int at = nearTop ? 40 : ed.length() - 5000;
    QVERIFY(nearTop ? at < bg.colouredUpTo() : at > bg.colouredUpTo());
    ed.setFocus();
    ed.setSelStart(at);
    if (edit == QLatin1String("type")) {
        QTest::keyClicks(&ed, QStringLiteral("abc def"));
    } else if (edit == QLatin1String("opener")) {
        QTest::keyClicks(&ed, QStringLiteral("<i x=\"1"));
    } else if (edit == QLatin1String("paste")) {
        ed.setSelText(QStringLiteral("<!-- pasted -->\r\n<td align=left>x</td>"));
    } else if (edit == QLatin1String("markup")) {
        fx.form->rangeColourer().InsertColored(QStringLiteral("<font color=\"red\">"), 0);
    } else if (edit == QLatin1String("delete")) {
        ed.setSelLength(300);
        ed.setSelText(QString());
    } else if (edit == QLatin1String("undo")) {
        QTest::keyClicks(&ed, QStringLiteral("-->"));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        ed.undo();
    }
    QVERIFY(waitForColouring(bg));
    // Typed text keeps its live colours and the rest what the text had, as
    // when the same keys are typed after the colouring; any other edit ends
    // in the range colouring of the whole text.
    const QVector<quint32> expected = edit == QLatin1String("type") || edit == QLatin1String("opener")
        ? coloursTypedAfterColouring(path, at, edit == QLatin1String("type") ? QStringLiteral("abc def")
                                                                            : QStringLiteral("<i x=\"1"))
        : rangeColoursOfText(ed.text(), fx.doc().LoadedFile);
    QCOMPARE(firstDifference(ed, expected, 0, ed.length()), -1);
}

void TstBackgroundColouring::editsCostWhatTheyChange_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<int>("removed");
    QTest::addColumn<bool>("ahead");
    QTest::addColumn<bool>("undone");
    // Whether the text after the edit keeps the colours the colouring
    // gave it before: then only a slice or two around the edit is painted
    // again, else everything from the edit on.
    QTest::addColumn<bool>("keepsRest");

    QTest::newRow("letter in plain text near the top")
        << QStringLiteral("edit.html") << QStringLiteral("x") << 0 << false << false << true;
    QTest::newRow("tag pasted near the top") << QStringLiteral("edit.html")
                                             << QStringLiteral("<td align=left>x</td>") << 0 << false
                                             << false << true;
    QTest::newRow("deletion near the top")
        << QStringLiteral("edit.html") << QString() << 40 << false << false << true;
    QTest::newRow("comment opened near the top")
        << QStringLiteral("edit.html") << QStringLiteral("<!--") << 0 << false << false << false;
    QTest::newRow("server script opened near the top")
        << QStringLiteral("edit.asp") << QStringLiteral("<%") << 0 << false << false << false;
    QTest::newRow("letter after the coloured boundary")
        << QStringLiteral("edit.html") << QStringLiteral("x") << 0 << true << false << true;
    QTest::newRow("large paste undone") << QStringLiteral("edit.html")
                                        << QString::fromLatin1(filler(3000)) << 0 << false << true << true;
}

// An edit while the colouring runs (not typed) paints again what the edit
// changed: the colouring goes back to before it, and once the passes are
// in the state the earlier run had at one of its slice ends, the colours
// after it stay. Whatever it paints again, it ends in the range colouring
// of the final text.
void TstBackgroundColouring::editsCostWhatTheyChange()
{
    QFETCH(QString, name);
    QFETCH(QString, inserted);
    QFETCH(int, removed);
    QFETCH(bool, ahead);
    QFETCH(bool, undone);
    QFETCH(bool, keepsRest);
    const QString path = m_dir.filePath(name);
    QVERIFY(writeFile(path, "<HTML>\r\n<!-- a comment -->\r\n" + filler(40000) + "<p>last"));

    MainFixture fx;
    showWindow(fx);
    BackgroundColourer &bg = fx.form->backgroundColourer();
    openByDialog(fx, path);
    TextEngineView &ed = fx.editor();
    QVERIFY(colourPast(bg, 400000));
    const int reached = bg.colouredUpTo();
    QVERIFY(reached < ed.length() - 1000000);
    // Inside the words of a line near the top, or far past the coloured part.
    const int at = ed.text().indexOf(QLatin1String(ahead ? "Line 39000 " : "Line 1 ")) + 2;
    QVERIFY(at > 0);
    QVERIFY(ahead ? at > reached : at < 200);

    qint64 before = bg.unitsColoured();
    ed.setSelStart(at);
    ed.setSelLength(removed);
    ed.setSelText(inserted);
    if (undone) {
        QVERIFY(colourPast(bg, at + inserted.size() + 100000));
        before = bg.unitsColoured();
        ed.undo();
    }
    const int left = ed.length() - qMin(reached, ed.length());
    QVERIFY(waitForColouring(bg));
    const qint64 painted = bg.unitsColoured() - before;
    const QVector<quint32> expected = rangeColoursOfText(ed.text(), fx.doc().LoadedFile);
    QCOMPARE(firstDifference(ed, expected, 0, ed.length()), -1);
    // Coloured again: at most a few slices besides what was still to come,
    // or all that the edit changed.
    const qint64 slack = 4 * BackgroundColourer::SliceUnits;
    if (keepsRest)
        QVERIFY2(painted < left + slack, qPrintable(QStringLiteral("%1 painted").arg(painted)));
    else
        QVERIFY2(painted >= left + (reached - at) - slack, qPrintable(QStringLiteral("%1 painted").arg(painted)));
}

void TstBackgroundColouring::closerForOpenerLeftOpen()
{
    // A "<" near the top that no ">" follows: the first screen is coloured
    // with the pass ended there. A ">" inserted at the far end (not typed:
    // typed text is left to the live colours) gives it one, and everything
    // from that "<" on becomes one tag.
    const QString path = m_dir.filePath(QStringLiteral("page.cfm"));
    QByteArray words;
    for (int i = 0; i < 40000; ++i)
        words += "word <cfno\r\n" + QByteArray(i % 7, 'w');
    QVERIFY(writeFile(path, "<html>\r\n" + filler(20) + "<i title=x\r\n" + words.replace('>', ' ')));
    MainFixture fx;
    showWindow(fx);
    BackgroundColourer &bg = fx.form->backgroundColourer();
    openByDialog(fx, path);
    TextEngineView &ed = fx.editor();
    QVERIFY(bg.running());
    ed.setFocus();
    ed.setSelStart(ed.length());
    ed.setSelText(QStringLiteral(">"));
    QVERIFY(waitForColouring(bg));
    const QVector<quint32> expected = rangeColoursOfText(ed.text(), fx.doc().LoadedFile);
    QCOMPARE(firstDifference(ed, expected, 0, ed.length()), -1);
    QVERIFY(ed.colourAt(ed.length() / 2) != 0u);
}

void TstBackgroundColouring::farScreenColouredAndCorrected()
{
    // A screen inside a long comment far down, shown before the slices
    // get there, is coloured at once from the top of the screen (its tags
    // as tags), and ends as comment when the slices arrive.
    const QString path = m_dir.filePath(QStringLiteral("far.html"));
    const QByteArray bytes =
        "<html>\r\n" + filler(100000) + "<!--\r\n" + filler(20000) + "-->\r\n" + filler(100);
    QVERIFY(writeFile(path, bytes));
    MainFixture fx;
    showWindow(fx);
    BackgroundColourer &bg = fx.form->backgroundColourer();
    openByDialog(fx, path);
    TextEngineView &ed = fx.editor();
    ed.verticalScrollBar()->setValue(110000);
    const auto [first, end] = ed.visibleOffsets();
    QVERIFY(first > bg.colouredUpTo());
    QCOMPARE(ed.colourAt(first + 1), 0u);
    QCoreApplication::processEvents();
    // Provisional: the visible tags have tag colours.
    ColorScheme html;
    html.SetColorScheme(-1);
    int tagColoured = 0;
    for (int i = first; i < end; ++i)
        tagColoured += ed.colourAt(i) == ColorScheme::value(html.ColorTag);
    QVERIFY(tagColoured > 0);
    QVERIFY(waitForColouring(bg));
    const QVector<quint32> expected = rangeColours(path, path);
    QCOMPARE(firstDifference(ed, expected, 0, ed.length()), -1);
    QCOMPARE(ed.colourAt(first + 1), ColorScheme::value(html.ColorComment));
}

void TstBackgroundColouring::plainDocumentStaysBlack()
{
    // Text that does not start as HTML gets the plain scheme: nothing to do.
    const QString path = m_dir.filePath(QStringLiteral("notes.html"));
    QVERIFY(writeFile(path, "Notes\r\n" + filler(100)));
    MainFixture fx;
    openByDialog(fx, path);
    QVERIFY(!fx.form->backgroundColourer().running());
    for (int i = 0; i < fx.editor().length(); ++i)
        QCOMPARE(fx.editor().colourAt(i), 0u);
}

void TstBackgroundColouring::openingAnotherFileRestarts()
{
    const QString big = m_dir.filePath(QStringLiteral("big.html"));
    const QString small = m_dir.filePath(QStringLiteral("small.html"));
    QVERIFY(writeFile(big, "<html>\r\n" + filler(20000)));
    QVERIFY(writeFile(small, "<html>\r\n<!-- x -->\r\n" + filler(3000)));
    MainFixture fx;
    BackgroundColourer &bg = fx.form->backgroundColourer();
    openByDialog(fx, big);
    QVERIFY(bg.running());
    openByDialog(fx, small);
    QVERIFY(waitForColouring(bg));
    const QVector<quint32> expected = rangeColours(small, small);
    QCOMPARE(firstDifference(fx.editor(), expected, 0, fx.editor().length()), -1);
}

void TstBackgroundColouring::coloursStayWhenTextStopsBeingHtml_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("x typed at the start") << true;
    QTest::newRow("x pasted at the start") << false;
}

// The text stops beginning with "<html" while the colouring runs: the plain
// scheme colours nothing, the colours painted stay, what the colouring has
// not reached stays black; with "<html" back at the start it goes on and
// ends in the colours of the whole text.
void TstBackgroundColouring::coloursStayWhenTextStopsBeingHtml()
{
    QFETCH(bool, typed);
    const QString path = m_dir.filePath(QStringLiteral("three.html"));
    QVERIFY(writeFile(path, "<html>\r\n<!-- top -->\r\n" + filler(34000)));
    const QVector<quint32> expected = rangeColours(path, path);
    MainFixture fx;
    showWindow(fx);
    BackgroundColourer &bg = fx.form->backgroundColourer();
    openByDialog(fx, path);
    TextEngineView &ed = fx.editor();
    QVERIFY(ed.length() > 3000000);
    QVERIFY(colourPast(bg, 200000));
    const int reached = bg.colouredUpTo();
    QVERIFY(reached < ed.length() - 1000000);
    ed.setFocus();
    ed.setSelStart(0);
    if (typed)
        QTest::keyClicks(&ed, QStringLiteral("x"));
    else
        ed.setSelText(QStringLiteral("x"));
    QCOMPARE(fx.doc().HtmlOn, qint16(0));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QVERIFY(bg.running());
    QVERIFY(bg.waiting());
    if (typed)   // the scanned text is as it was: nothing to colour again
        QCOMPARE(bg.colouredUpTo(), reached + 1);
    // One character in: what was painted is still there, the rest black.
    QCOMPARE(firstDifference(ed, QVector<quint32>(1, ed.colourAt(0)) + expected, 1, reached + 1), -1);
    QVERIFY(someColour(coloursOf(ed).mid(0, 2000)));
    for (int i = reached + 100; i < ed.length(); i += 997)
        QCOMPARE(ed.colourAt(i), 0u);

    ed.setSelStart(1);
    if (typed)
        QTest::keyClick(&ed, Qt::Key_Backspace);
    else {
        ed.setSelStart(0);
        ed.setSelLength(1);
        ed.setSelText(QString());
    }
    QCOMPARE(fx.doc().HtmlOn, qint16(-1));
    QVERIFY(waitForColouring(bg));
    QCOMPARE(firstDifference(ed, expected, 0, ed.length()), -1);
}

void TstBackgroundColouring::typedTextKeepsLiveColours_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("where");
    QTest::newRow("comment opener at the end of line 1") << QStringLiteral("<!") << QStringLiteral("line 1");
    QTest::newRow("comment opener ahead") << QStringLiteral("<!") << QStringLiteral("ahead");
    QTest::newRow("tag in coloured text") << QStringLiteral("<i x=\"1\">") << QStringLiteral("top");
    QTest::newRow("closer of an open tag ahead") << QStringLiteral(">") << QStringLiteral("ahead");
    QTest::newRow("server script opener") << QStringLiteral("<% ") << QStringLiteral("line 1");
    QTest::newRow("lines typed") << QStringLiteral("<b>\r-->\r<") << QStringLiteral("top");
}

// Typed characters get the live colours whenever they are typed: during
// the colouring the result is the one the same keys give after it.
void TstBackgroundColouring::typedTextKeepsLiveColours()
{
    QFETCH(QString, keys);
    QFETCH(QString, where);
    const QString path = m_dir.filePath(QStringLiteral("typed.html"));
    QVERIFY(writeFile(path, "<html>\r\n" + filler(12000) + "<b class=\"open\"\r\n" + filler(20000)));
    MainFixture fx;
    showWindow(fx);
    BackgroundColourer &bg = fx.form->backgroundColourer();
    openByDialog(fx, path);
    TextEngineView &ed = fx.editor();
    QVERIFY(colourPast(bg, 100000));
    const int at = where == QLatin1String("line 1") ? ed.doc().lineEnd(0)
        : where == QLatin1String("top")             ? 30
                                                    : ed.length() - 3000;
    QVERIFY(where == QLatin1String("ahead") ? at > bg.colouredUpTo() : at < bg.colouredUpTo());
    ed.setFocus();
    ed.setSelStart(at);
    QTest::keyClicks(&ed, keys);
    QVERIFY(waitForColouring(bg));
    const QVector<quint32> expected = coloursTypedAfterColouring(path, at, keys);
    QCOMPARE(firstDifference(ed, expected, 0, ed.length()), -1);
    if (keys == QLatin1String("<!")) {
        // Only the completed opener is in comment colour.
        ColorScheme html;
        html.SetColorScheme(-1);
        const QVector<quint32> colours = coloursOf(ed);
        QCOMPARE(colours.count(ColorScheme::value(html.ColorComment)),
                 rangeColours(path, path).count(ColorScheme::value(html.ColorComment)) + 4);
    }
}

QTEST_MAIN(TstBackgroundColouring)
#include "tst_backgroundcolouring.moc"
