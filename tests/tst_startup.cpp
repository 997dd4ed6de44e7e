/*
 * Checks how start-up turns stored settings and command-line arguments into the main form's state,
 * and what it writes back when the form closes. Each case seeds the "startup" section of the
 * fixture's settings with store(), runs StartUp through start() with pauses switched off, then
 * inspects the document state, menu actions, editor text, file browser folder and what the
 * fixture's platform recorded, such as beeps and started processes. The pure helpers are checked
 * directly: CommandLine::split and programArguments divide argv between Qt and the program, and
 * ViewSettings::placeOnScreen keeps a window on given screen areas. The --help and --version cases
 * start the built program as a child process, and one case reruns itself under a window manager on
 * X.
 */
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "TestSupport.h"
#include "WindowManagerRun.h"
#include "shell/CommandLine.h"
#include "document/DocumentState.h"
#include "shell/ViewSettings.h"
#include "shell/StartUp.h"
#include "lists/FolderList.h"

namespace {
// Ignores the pause length it is given and returns at once, so StartUp's waits cost no time here.
void noPause(int) {}

// Reads a key from the "startup" section of the Voror settings and returns "<absent>" for a key
// never written, so a case can tell an unwritten key from one written empty.
QString stored(MainFixture &f, const QString &key)
{
    return f.settings->get(QStringLiteral("Voror"), QStringLiteral("startup"), key, QStringLiteral("<absent>"));
}

// Writes a key into the same section; cases call it before start() so the value is in place when
// start-up reads it.
void store(MainFixture &f, const QString &key, const QString &value)
{
    f.settings->set(QStringLiteral("Voror"), QStringLiteral("startup"), key, value);
}

// Runs one start-up on the fixture's form with pauses disabled; args are the program's own
// arguments, with no program name in front.
void start(MainFixture &f, const QStringList &args)
{
    StartUp s(*f.form);
    s.setPause(&noPause);
    s.run(args);
}
} // namespace

// Each slot ending in _data fills a table of rows that Qt Test feeds, one row at a time, to the
// slot of the same name without the suffix.
class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    void emptyStore();
    void saveViewOff();
    void maximizedState();
    void placementRestored();
    void unconvertibleValuesIgnored();
    void commandLine_data();
    void commandLine();
    void newHtmlFromCommandLine_data();
    void newHtmlFromCommandLine();
    void settingsWrittenAtExit();
    void minimizedExitWritesOnlyBrowserState();
    void saveViewToggle();
    void commandLineForms_data();
    void commandLineForms();
    void severalDocuments_data();
    void severalDocuments();
    void argumentsSplit_data();
    void argumentsSplit();
    void helpAndVersion_data();
    void helpAndVersion();
    void toolkitOptionsOnX();
    void toolkitOptionsOnXRun();
    void startFolder_data();
    void startFolder();
    void hostilePlacement_data();
    void hostilePlacement();
    void placeOnScreen_data();
    void placeOnScreen();
};

// With nothing stored, start-up records the program folder, turns save-view-on-exit on (-1, the
// value that goes with "True"), hides the file browser (FRM_status 1) and opens an untitled
// document in the home folder, with no unexpected prompt.
void TestStartUp::emptyStore()
{
    MainFixture f(false);
    start(f, {});
    QCOMPARE(f.settings->get(QStringLiteral("ZoduzUzazavod"), QStringLiteral("Path"), QStringLiteral("Voror"), {}),
             f.platform.programFolder());
    QCOMPARE(f.doc().SaveViewOnExit, qint16(-1));
    QVERIFY(f.ui().MM_SavViewOEXT->isChecked());
    QCOMPARE(f.doc().FRM_status, qint16(1));
    QCOMPARE(f.doc().FileBrowserHidden, qint16(1));
    QCOMPARE(f.ui().MMAXMIN_TXTEDITOR->text(), QStringLiteral("&Show File Browser"));
    QVERIFY(f.ui().MMOpen->isVisible());
    // Button 19 follows the file browser: unchecked while it is hidden here, checked in
    // placementRestored where FrmStat is 0.
    QVERIFY(!f.ui().button[19]->isChecked());
    QVERIFY(f.form->Frame1->isHidden());
    // With no file open, saving to an existing file, MM_Comple and button 17 are off while plain
    // Save stays on.
    QVERIFY(!f.ui().MMSaveExistingFile->isEnabled());
    QVERIFY(!f.ui().MM_Comple->isEnabled());
    QVERIFY(!f.ui().button[17]->isEnabled());
    QVERIFY(f.ui().MMSave->isEnabled());
    // The MMHTML menu stays hidden for a plain untitled document.
    QVERIFY(!f.ui().MMHTML->menuAction()->isVisible());
    QVERIFY(f.form->isVisible());
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Voror"));
    QCOMPARE(f.ui().panel[1]->text(), QStringLiteral("File: < Untitled >"));
    QCOMPARE(f.form->Dir1->path(), QDir::homePath());
    QCOMPARE(f.prompts.unexpected(), 0);
}

// With SavSett "False" start-up ignores the stored WinState and FrmStat, so the window is not
// maximized and the file browser is shown.
void TestStartUp::saveViewOff()
{
    MainFixture f(false);
    store(f, QStringLiteral("SavSett"), QStringLiteral("False"));
    store(f, QStringLiteral("WinState"), QStringLiteral("2"));
    store(f, QStringLiteral("FrmStat"), QStringLiteral("1"));
    start(f, {});
    QCOMPARE(f.doc().SaveViewOnExit, qint16(0));
    QVERIFY(!f.ui().MM_SavViewOEXT->isChecked());
    QVERIFY(!(f.form->windowState() & Qt::WindowMaximized));
    // Nothing else was read: the file browser is shown.
    QCOMPARE(f.doc().FRM_status, qint16(0));
    QVERIFY(!f.form->Frame1->isHidden());
    QCOMPARE(f.ui().MMAXMIN_TXTEDITOR->text(), QStringLiteral("&Hide File Browser"));
    // Closing still writes FrmStat from the current browser state, but leaves placement keys such
    // as WinState as they were stored.
    f.form->close();
    QCOMPARE(stored(f, QStringLiteral("FrmStat")), QStringLiteral("0"));
    QCOMPARE(stored(f, QStringLiteral("WinState")), QStringLiteral("2"));   // untouched
}

// WinState "2" maximizes the window; a stored Width does not undo it.
void TestStartUp::maximizedState()
{
    MainFixture f(false);
    store(f, QStringLiteral("WinState"), QStringLiteral("2"));
    store(f, QStringLiteral("Width"), QStringLiteral("1500"));
    start(f, {});
    QVERIFY(f.form->windowState() & Qt::WindowMaximized);
}

// FrmStat "0" shows the file browser and checks button 19.
void TestStartUp::placementRestored()
{
    MainFixture f(false);
    store(f, QStringLiteral("WinState"), QStringLiteral("0"));
    store(f, QStringLiteral("top"), QStringLiteral("1500"));
    store(f, QStringLiteral("Left"), QStringLiteral("3000"));
    store(f, QStringLiteral("Height"), QStringLiteral("7500"));
    store(f, QStringLiteral("Width"), QStringLiteral("9000.4"));
    store(f, QStringLiteral("FrmStat"), QStringLiteral("0"));
    start(f, {});
    // Stored placement is 15 units per pixel: Left 3000 gives x 200 and top 1500 gives y 100;
    // Height 7500 gives 500 and Width 9000.4 gives 600.03, which comes out as 600, so a decimal
    // value is accepted.
    QCOMPARE(f.form->pos(), QPoint(200, 100));
    QCOMPARE(f.form->size(), QSize(600, 500));
    QCOMPARE(f.doc().FRM_status, qint16(0));
    QVERIFY(f.ui().button[19]->isChecked());
}

// Each value that cannot be converted is skipped and its default kept: SavSett stays on (-1),
// WinState does not maximize, the designed size stays even for "1e99", a number too large for a
// size, FrmStat stays 1 and ViwTolBar stays 0.
void TestStartUp::unconvertibleValuesIgnored()
{
    MainFixture f(false);
    // Taken before start() so the size can be compared with what start-up leaves.
    const QSize designed = f.form->size();
    store(f, QStringLiteral("SavSett"), QStringLiteral("perhaps"));
    store(f, QStringLiteral("WinState"), QStringLiteral("big"));
    store(f, QStringLiteral("Height"), QStringLiteral("tall"));
    store(f, QStringLiteral("Width"), QStringLiteral("1e99"));
    store(f, QStringLiteral("FrmStat"), QStringLiteral("?"));
    store(f, QStringLiteral("ViwTolBar"), QStringLiteral("x"));
    start(f, {});
    QCOMPARE(f.doc().SaveViewOnExit, qint16(-1));   // the default "True"
    QVERIFY(!(f.form->windowState() & Qt::WindowMaximized));
    QCOMPARE(f.form->size(), designed);
    QCOMPARE(f.doc().FRM_status, qint16(1));
    QCOMPARE(f.doc().ViewHtmlToolbar, qint16(0));
}

// Rows give the switch as typed ("/F" or "/f"), a /F naming a folder that does not exist, and a
// plain file name.
void TestStartUp::commandLine_data()
{
    QTest::addColumn<QString>("form");   // "F", "f", "Fmissing", "file"
    QTest::newRow("/F folder") << "F";
    QTest::newRow("/f folder in lower case") << "f";
    QTest::newRow("/F missing folder") << "Fmissing";
    QTest::newRow("file name keeps its case") << "file";
}

void TestStartUp::commandLine()
{
    QFETCH(QString, form);
    // QTemporaryDir removes the folder when the case ends; the blank and mixed case in "Mixed
    // Case" show whether the name reaches the browser unchanged.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Mixed Case"));
    QVERIFY(QDir().mkpath(folder));
    MainFixture f(false);
    QString loaded;
    // cmdLoad is called when start-up loads a file from the command line; the lambda records the
    // raw command line at that moment, so loaded stays empty when nothing is loaded.
    f.form->cmdLoad = [&] { loaded = f.doc().CommandLineRaw; };
    // The folder current before start-up is what the browser must still show when /F names a
    // missing folder.
    const QString before = QDir::currentPath();
    QStringList args;
    if (form == QLatin1String("file"))
        args = {dir.filePath(QStringLiteral("Page.Html"))};
    else if (form == QLatin1String("Fmissing"))
        args = {QStringLiteral("/F"), dir.filePath(QStringLiteral("nope"))};
    else
        args = {QStringLiteral("/") + form, folder};
    start(f, args);

    // CommandLine holds the arguments joined by blanks and upper-cased, e.g. {"/f", ".../Mixed
    // Case"} becomes "/F .../MIXED CASE", so switches match in either case.
    QCOMPARE(f.doc().CommandLine, args.join(QLatin1Char(' ')).toUpper());
    if (form == QLatin1String("file")) {
        // The file form loads the name in its original case; the file need not exist for cmdLoad
        // to be called.
        QCOMPARE(loaded, args.first());
        return;
    }
    QVERIFY(loaded.isEmpty());
    QVERIFY(!f.ui().MMSaveExistingFile->isEnabled());
    // The browser shows the folder as typed, not the upper-cased copy; a missing folder leaves it
    // where it was.
    QCOMPARE(f.form->Dir1->path(), form == QLatin1String("Fmissing") ? before : folder);
}

void TestStartUp::newHtmlFromCommandLine_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("title given") << "My Page";
    QTest::newRow("cancelled") << "";
}

// /nhtml asks once for a title in an input box; the scripted answer decides the outcome, and an
// empty answer acts as a cancel.
void TestStartUp::newHtmlFromCommandLine()
{
    QFETCH(QString, title);
    MainFixture f(false);
    // ViwTolBar "True" is read even with a command line, so the HTML toolbar action ends up
    // checked.
    store(f, QStringLiteral("ViwTolBar"), QStringLiteral("True"));
    f.prompts.answerInput(title);
    start(f, {QStringLiteral("/nhtml")});
    QCOMPARE(f.prompts.asked.size(), 1);
    QCOMPARE(f.prompts.asked.first().title, QStringLiteral("New HTML - Title"));
    QVERIFY(f.ui().HTMLTOOLBAR->isChecked());
    QVERIFY(!f.ui().MMSaveExistingFile->isEnabled());
    // Cancelling leaves the editor empty and MM_Comple off; a title produces an HTML page holding
    // it and sets HtmlOn to -1.
    if (title.isEmpty()) {
        QCOMPARE(f.editor().text(), QString());
        QVERIFY(!f.ui().MM_Comple->isEnabled());
    } else {
        QVERIFY(f.editor().text().contains(QStringLiteral("<TITLE>My Page</TITLE>")));
        QCOMPARE(f.doc().HtmlOn, qint16(-1));
        QVERIFY(f.ui().MM_Comple->isEnabled());
    }
}

void TestStartUp::settingsWrittenAtExit()
{
    MainFixture f(false);
    store(f, QStringLiteral("WinState"), QStringLiteral("0"));
    store(f, QStringLiteral("top"), QStringLiteral("1500"));
    store(f, QStringLiteral("Left"), QStringLiteral("3000"));
    store(f, QStringLiteral("Height"), QStringLiteral("7500"));
    store(f, QStringLiteral("Width"), QStringLiteral("9000"));
    start(f, {});
    f.form->move(300, 150);
    f.form->resize(700, 400);
    f.form->close();
    // Writing back uses the same 15 per pixel: top 150 gives 2250, Left 300 gives 4500, Height 400
    // gives 6000 and Width 700 gives 10500.
    QCOMPARE(stored(f, QStringLiteral("WinState")), QStringLiteral("0"));
    QCOMPARE(stored(f, QStringLiteral("top")), QStringLiteral("2250"));
    QCOMPARE(stored(f, QStringLiteral("Left")), QStringLiteral("4500"));
    QCOMPARE(stored(f, QStringLiteral("Height")), QStringLiteral("6000"));
    QCOMPARE(stored(f, QStringLiteral("Width")), QStringLiteral("10500"));
    // FrmStat is written as 1 because the file browser stayed hidden, its default when nothing is
    // stored.
    QCOMPARE(stored(f, QStringLiteral("FrmStat")), QStringLiteral("1"));
}

// A minimized window writes no placement, so WinState stays "<absent>", while FrmStat is still
// written.
void TestStartUp::minimizedExitWritesOnlyBrowserState()
{
    MainFixture f(false);
    start(f, {});
    f.form->setWindowState(Qt::WindowMinimized);
    f.form->close();
    QCOMPARE(stored(f, QStringLiteral("WinState")), QStringLiteral("<absent>"));
    QCOMPARE(stored(f, QStringLiteral("FrmStat")), QStringLiteral("1"));
}

// Each trigger flips the flag and writes SavSett at once, without waiting for the form to close.
void TestStartUp::saveViewToggle()
{
    MainFixture f(false);
    start(f, {});
    f.ui().MM_SavViewOEXT->trigger();
    QCOMPARE(f.doc().SaveViewOnExit, qint16(0));
    QVERIFY(!f.ui().MM_SavViewOEXT->isChecked());
    QCOMPARE(stored(f, QStringLiteral("SavSett")), QStringLiteral("False"));
    f.ui().MM_SavViewOEXT->trigger();
    QCOMPARE(f.doc().SaveViewOnExit, qint16(-1));
    QCOMPARE(stored(f, QStringLiteral("SavSett")), QStringLiteral("True"));
}

// Each row gives the arguments, the form start-up must take, the name it must reach and the text
// expected in the editor; files holding "wrong" make a wrongly chosen name show up as wrong
// content.
void TestStartUp::commandLineForms_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("form");      // "folder", "newhtml", "file"
    QTest::addColumn<QString>("name");      // the file or folder, relative to the test folder
    QTest::addColumn<QString>("content");   // the loaded text; empty for a missing file

    // content defaults to empty, which means the file must be missing and a beep is expected.
    auto row = [](const char *tag, const QStringList &args, const char *form, const QString &name,
                  const char *content = "") {
        QTest::newRow(tag) << args << QString::fromLatin1(form) << name << QString::fromLatin1(content);
    };
    row("/F folder", {"/F", "sub"}, "folder", "sub");
    row("/f folder in one argument", {"/f sub"}, "folder", "sub");
    // /F with no folder leaves the browser in the current folder.
    row("/F alone", {"/F"}, "folder", "");
    // A leading slash makes a switch only for /F and /NHTML; other names starting with a slash are
    // absolute paths.
    row("/foo/new.txt", {"/foo/new.txt"}, "file", "/foo/new.txt");
    // A longer word that starts with /nhtml is a file name, not the switch.
    row("/nhtmlx.txt", {"/nhtmlx.txt"}, "file", "/nhtmlx.txt");
    row("/NHTML", {"/NHTML"}, "newhtml", "");
    // Words after /nhtml are ignored and no file is opened.
    row("/nhtml and more", {"/nhtml", "more"}, "newhtml", "");
    row("quoted name", {"\"My File.txt\""}, "file", "My File.txt", "quoted");
    // Separate arguments are joined with a blank into one name.
    row("name in two arguments", {"My", "File.txt"}, "file", "My File.txt", "quoted");
    // The leading blank is kept: "leading.txt" holds "wrong", " leading.txt" holds "lead".
    row(" leading.txt", {" leading.txt"}, "file", " leading.txt", "lead");
    // A name starting with "-" reaches the program as a file, not as an option.
    row("-reverse", {"-reverse"}, "file", "-reverse", "rev");
    // An unmatched quote stays in the name, so "abc" (holding "wrong") is not opened and the
    // missing name gives a beep.
    row("leading quote only", {"\"abc"}, "file", "\"abc");
    row("existing file", {"existing.txt"}, "file", "existing.txt", "here");
    row("missing file", {"missing.txt"}, "file", "missing.txt");
}

void TestStartUp::commandLineForms()
{
    QFETCH(QStringList, args);
    QFETCH(QString, form);
    QFETCH(QString, name);
    QFETCH(QString, content);

    QTemporaryDir dir;
    // Relative names in the arguments resolve against the current folder, so it is set to the test
    // folder first.
    QVERIFY(QDir::setCurrent(dir.path()));
    QVERIFY(QDir().mkdir(QStringLiteral("sub")));
    const QList<QPair<QString, QByteArray>> files = {
        {"leading.txt", "wrong"}, {" leading.txt", "lead"}, {"-reverse", "rev"},
        {"My File.txt", "quoted"}, {"existing.txt", "here"}, {"abc", "wrong"}};
    for (const auto &[file, bytes] : files) {
        QFile out(dir.filePath(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    MainFixture f(false);
    // An empty input answer cancels the title prompt in the newhtml rows.
    f.prompts.answerInput(QString());
    start(f, args);

    // CommandLineRaw keeps the arguments as typed, joined by blanks, with no case change.
    QCOMPARE(f.doc().CommandLineRaw, args.join(QLatin1Char(' ')));
    if (form == QLatin1String("folder")) {
        QVERIFY(f.doc().CurrentFile.isEmpty());
        QCOMPARE(f.form->Dir1->path(), name.isEmpty() ? dir.path() : dir.filePath(name));
        QVERIFY(f.prompts.asked.isEmpty());
    } else if (form == QLatin1String("newhtml")) {
        // Only the new HTML form prompts, once, for its title; no file becomes current.
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::InputBox), 1);
        QVERIFY(f.doc().CurrentFile.isEmpty());
    } else {
        QVERIFY(f.prompts.asked.isEmpty());
        // Names starting with "/" are taken as they are; others are expected under the test
        // folder.
        const QString path = name.startsWith(QLatin1Char('/')) ? name : dir.filePath(name);
        QCOMPARE(f.doc().CurrentFile, path);
        QCOMPARE(f.editor().text(), content);
        // Exactly one beep for a name that could not be loaded, none when the file was read.
        QCOMPARE(f.platform.beeps, content.isEmpty() ? 1 : 0);
    }
}

void TestStartUp::severalDocuments_data()
{
    // Names relative to the test folder; "URL:" marks a file:// address of
    // the test folder's file.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("here");           // the document of this process
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("elsewhere");  // documents started in new processes

    // The first name is opened in this process; each later one, duplicates and missing names
    // included, goes to a new process in order.
    QTest::newRow("two existing names") << QStringList{"a.txt", "b.txt"} << "a.txt" << "A"
                                        << QStringList{"b.txt"};
    QTest::newRow("three names") << QStringList{"b.txt", "a.txt", "b.txt"} << "b.txt" << "B"
                                 << QStringList{"a.txt", "b.txt"};
    QTest::newRow("a name and a missing name") << QStringList{"a.txt", "missing.txt"} << "a.txt" << "A"
                                               << QStringList{"missing.txt"};
    // The two words "My" and "File.txt" open the one file "My File.txt" here, and nothing is
    // started elsewhere.
    QTest::newRow("name with a blank") << QStringList{"My", "File.txt"} << "My File.txt" << "quoted"
                                       << QStringList{};
    // Quotes spanning two arguments are removed and the words joined.
    QTest::newRow("quoted name") << QStringList{"\"My", "File.txt\""} << "My File.txt" << "quoted"
                                 << QStringList{};
    QTest::newRow("file URL") << QStringList{"URL:a.txt"} << "a.txt" << "A" << QStringList{};
    // The blank is escaped in the URL and must be decoded to find the file.
    QTest::newRow("file URL with an escaped blank") << QStringList{"URL:My File.txt"} << "My File.txt"
                                                    << "quoted" << QStringList{};
    QTest::newRow("two file URLs") << QStringList{"URL:b.txt", "URL:a.txt"} << "b.txt" << "B"
                                   << QStringList{"a.txt"};
}

void TestStartUp::severalDocuments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, here);
    QFETCH(QString, content);
    QFETCH(QStringList, elsewhere);

    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    for (const auto &[file, bytes] : QList<QPair<QString, QByteArray>>{
             {"a.txt", "A"}, {"b.txt", "B"}, {"My File.txt", "quoted"}}) {
        QFile out(dir.filePath(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    for (QString &arg : args) {
        if (arg.startsWith(QLatin1String("URL:")))
            arg = QUrl::fromLocalFile(dir.filePath(arg.mid(4))).toString(QUrl::FullyEncoded);
    }

    MainFixture f(false);
    start(f, args);

    QCOMPARE(f.doc().CurrentFile, dir.filePath(here));
    QCOMPARE(f.editor().text(), content);
    // One new process for each name in elsewhere, in the same order.
    QCOMPARE(f.platform.started.size(), elsewhere.size());
    for (int i = 0; i < elsewhere.size(); ++i) {
        // Each new process runs the current executable, here the test binary itself.
        QCOMPARE(f.platform.started.at(i).first, QCoreApplication::applicationFilePath());
        const QStringList startedArgs = f.platform.started.at(i).second;
        // A new process gets "--" and then exactly one name; argumentsSplit shows that everything
        // after "--" stays out of Qt's options, so a name starting with "-" survives.
        QCOMPARE(startedArgs.size(), 2);
        QCOMPARE(startedArgs.at(0), QStringLiteral("--"));
        // The name may be handed on relative or absolute; resolving it against the current test
        // folder accepts either.
        QCOMPARE(QFileInfo(startedArgs.at(1)).absoluteFilePath(), dir.filePath(elsewhere.at(i)));
    }
}

// Rows give the argv, the share handed to Qt by split, what Qt leaves of that share, and the
// program's own arguments that result.
void TestStartUp::argumentsSplit_data()
{
    QTest::addColumn<QStringList>("argv");
    QTest::addColumn<QStringList>("toolkit");   // what the toolkit is handed
    QTest::addColumn<QStringList>("left");      // what it leaves of that
    QTest::addColumn<QStringList>("own");       // the program's command line
    QTest::newRow("nothing") << QStringList{"voror"} << QStringList{"voror"} << QStringList{"voror"}
                             << QStringList{};
    // Without "--" the whole argv goes to Qt, and the program gets what Qt leaves, minus the
    // program name.
    QTest::newRow("toolkit options without --")
        << QStringList{"voror", "-platform", "xcb", "page.htm", "-reverse"}
        << QStringList{"voror", "-platform", "xcb", "page.htm", "-reverse"}
        << QStringList{"voror", "page.htm"} << QStringList{"page.htm"};
    // Everything after the first "--" goes only to the program, even a Qt option such as -reverse.
    QTest::newRow("toolkit options before --")
        << QStringList{"voror", "-platform", "offscreen", "--", "-reverse"}
        << QStringList{"voror", "-platform", "offscreen"} << QStringList{"voror"} << QStringList{"-reverse"};
    // Qt leaves {"voror", "a.txt"}; dropping "voror" and appending {"-style"} gives {"a.txt",
    // "-style"}.
    QTest::newRow("a name before and after --")
        << QStringList{"voror", "-style", "fusion", "a.txt", "--", "-style"}
        << QStringList{"voror", "-style", "fusion", "a.txt"} << QStringList{"voror", "a.txt"}
        << QStringList{"a.txt", "-style"};
    // A second "--" is an ordinary argument.
    QTest::newRow("only the first -- separates") << QStringList{"voror", "--", "--", "x"}
                                                 << QStringList{"voror"} << QStringList{"voror"}
                                                 << QStringList{"--", "x"};
    // Blanks inside arguments survive both steps.
    QTest::newRow("blanks kept") << QStringList{"voror", " leading.txt", "b "}
                                 << QStringList{"voror", " leading.txt", "b "}
                                 << QStringList{"voror", " leading.txt", "b "}
                                 << QStringList{" leading.txt", "b "};
}

void TestStartUp::argumentsSplit()
{
    QFETCH(QStringList, argv);
    QFETCH(QStringList, toolkit);
    QFETCH(QStringList, left);
    QFETCH(QStringList, own);
    // storage is filled completely before any pointer is taken and outlives the pointers, which
    // form an argv like the one main receives.
    QList<QByteArray> storage;
    std::vector<char *> pointers;
    for (const QString &a : argv)
        storage << a.toLocal8Bit();
    for (QByteArray &b : storage)
        pointers.push_back(b.data());
    std::vector<char *> qtArgv;
    QStringList afterSeparator;
    // split fills qtArgv with pointers for Qt, ending in a null pointer as argv does, and
    // afterSeparator with the arguments after the first "--".
    CommandLine::split(int(pointers.size()), pointers.data(), qtArgv, afterSeparator);
    QVERIFY(!qtArgv.empty());
    QCOMPARE(qtArgv.back(), nullptr);
    QStringList seen;
    // i + 1 stops before the closing null pointer.
    for (size_t i = 0; i + 1 < qtArgv.size(); ++i)
        seen << QString::fromLocal8Bit(qtArgv[i]);
    QCOMPARE(seen, toolkit);

    // What the toolkit leaves of its share, as QApplication leaves it: its
    // own options taken out, the rest in order.
    QList<QByteArray> leftStorage;
    std::vector<char *> leftArgv;
    for (const QString &a : left)
        leftStorage << a.toLocal8Bit();
    for (QByteArray &b : leftStorage)
        leftArgv.push_back(b.data());
    // A closing null pointer follows the last argument; the count passed below leaves it out, as
    // argc does.
    leftArgv.push_back(nullptr);
    // programArguments drops the program name, keeps what Qt left and appends afterSeparator.
    QCOMPARE(CommandLine::programArguments(int(leftArgv.size()) - 1, leftArgv.data(), afterSeparator), own);
}

// Each row lists text fragments that standard output must contain.
void TestStartUp::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("printed");
    // Help output names the /F and /NHTML switches, FILE and --version.
    QTest::newRow("--help") << QStringList{"--help"} << QStringList{"/F FOLDER", "/NHTML", "FILE", "--version"};
    QTest::newRow("--version") << QStringList{"--version"} << QStringList{"1.3.18"};
    // "--version" after "--" still prints the version.
    QTest::newRow("after toolkit options") << QStringList{"-platform", "offscreen", "--", "--version"}
                                           << QStringList{"1.3.18"};
    // Qt's options are Qt's without a "--" too: what the program reads is
    // "--version" or "--help" alone, or it would open windows instead.
    QTest::newRow("toolkit options without --")
        << QStringList{"-platform", "offscreen", "-reverse", "-style", "fusion", "--version"}
        << QStringList{"1.3.18"};
    // Help is still printed with Qt options after --help.
    QTest::newRow("toolkit options after it")
        << QStringList{"--help", "-platform", "offscreen", "-qwindowgeometry", "300x200+10+10", "-reverse"}
        << QStringList{"/F FOLDER", "/NHTML", "-- -reverse"};
}

void TestStartUp::helpAndVersion()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, printed);
    // The built program is looked for as ../voror from the test binary's folder.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../voror");
    // On failure the path tried is printed.
    QVERIFY2(QFile::exists(program), qPrintable(program));
    QProcess p;
    p.start(program, args);
    // Waits up to 20 seconds; the program must then have exited normally with code 0.
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    for (const QString &text : printed)
        QVERIFY2(out.contains(text), qPrintable(out));
}

// "voror -platform xcb" as a user types it, with the X options the xcb
// platform takes (-display): the program reads only what is its own.
// Inside the run under the window manager only.
void TestStartUp::toolkitOptionsOnX()
{
    // Skipped unless this process was started by windowmanager::run.
    if (!windowmanager::insideRun())
        QSKIP("runs on X (toolkitOptionsOnXRun)");
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../voror");
    const QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
    QVERIFY(!display.isEmpty());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM is removed so only the -platform argument chooses the platform.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess p;
    p.setProcessEnvironment(env);
    // -display and -qwindowgeometry are options Qt takes; only --version must reach the program.
    p.start(program, {QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("-display"), display,
                      QStringLiteral("-qwindowgeometry"), QStringLiteral("300x200+10+10"),
                      QStringLiteral("--version")});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // Standard output must be exactly the version text and nothing more.
    QCOMPARE(QString::fromLocal8Bit(p.readAllStandardOutput()), CommandLine::versionText());
}

// Outside the window-manager run this starts toolkitOptionsOnX under it and reports its result: an
// empty string means it passed, kUnavailable means no run is possible, any other text is the
// failure.
void TestStartUp::toolkitOptionsOnXRun()
{
    // Inside the run this slot does nothing, so it never starts a nested run.
    if (windowmanager::insideRun())
        QSKIP("this is the run under the window manager itself");
    const QString failure = windowmanager::run(QStringLiteral("toolkitOptionsOnX"));
    if (failure == QLatin1String(windowmanager::kUnavailable))
        QSKIP(windowmanager::kUnavailable);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestStartUp::startFolder_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("empty command line") << QStringList{};
    QTest::newRow("/NHTML") << QStringList{"/NHTML"};
}

// Start-up moves the process to the home folder whatever the current folder was, both with no
// arguments and with /NHTML, its title prompt cancelled.
void TestStartUp::startFolder()
{
    QFETCH(QStringList, args);
    QTemporaryDir elsewhere;
    // The current folder is set elsewhere first so a move to the home folder is visible.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    MainFixture f(false);
    f.prompts.answerInput(QString());
    start(f, args);
    // The user's home folder, where dialogs and the file browser can save.
    QCOMPARE(QDir::currentPath(), QDir::homePath());
    QCOMPARE(f.form->Dir1->path(), QDir::homePath());
}

// Rows put stored top, Left, Height and Width far off the screen, at the 32-bit integer limits, at
// the largest single-precision value, and at no size at all.
void TestStartUp::hostilePlacement_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("width");
    QTest::newRow("far left") << "1500" << "-200000" << "6000" << "9000";
    QTest::newRow("far up") << "-200000" << "1500" << "6000" << "9000";
    QTest::newRow("largest integer") << "2147483647" << "2147483647" << "6000" << "9000";
    QTest::newRow("smallest integer") << "-2147483648" << "-2147483648" << "6000" << "9000";
    QTest::newRow("largest single") << "3.4e38" << "-3.4e38" << "3.4e38" << "3.4e38";
    QTest::newRow("huge size") << "0" << "0" << "2147483647" << "2147483647";
    QTest::newRow("nothing left of it") << "1500" << "1500" << "0" << "-9000";
}

void TestStartUp::hostilePlacement()
{
    QFETCH(QString, top);
    QFETCH(QString, left);
    QFETCH(QString, height);
    QFETCH(QString, width);
    MainFixture f(false);
    store(f, QStringLiteral("WinState"), QStringLiteral("0"));
    store(f, QStringLiteral("top"), top);
    store(f, QStringLiteral("Left"), left);
    store(f, QStringLiteral("Height"), height);
    store(f, QStringLiteral("Width"), width);
    start(f, {});

    // Whatever was stored, the window must lie wholly inside the primary screen's available area
    // with a positive size.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect placed(f.form->pos(), f.form->size());
    QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(placed.x())
                 .arg(placed.y()).arg(placed.width()).arg(placed.height())));
    QVERIFY(placed.width() > 0 && placed.height() > 0);

    // What is written back brings the window back on the screen.
    f.form->close();
    // Dividing by 15 turns stored values back into pixels, as in placementRestored.
    const QRect written(stored(f, QStringLiteral("Left")).toInt() / 15, stored(f, QStringLiteral("top")).toInt() / 15,
                        stored(f, QStringLiteral("Width")).toInt() / 15, stored(f, QStringLiteral("Height")).toInt() / 15);
    QVERIFY(screen.contains(written));
}

void TestStartUp::placeOnScreen_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("placed");
    // Two screens side by side: 1920 x 1080 and 1280 x 1024 to its right.
    QTest::newRow("inside the first") << QRect(100, 100, 800, 600) << QRect(100, 100, 800, 600);
    QTest::newRow("inside the second") << QRect(2000, 300, 800, 600) << QRect(2000, 300, 800, 600);
    // The window ends at 3800, past 3200 (1920 + 1280), so x becomes 3200 - 800 = 2400.
    QTest::newRow("over the right edge") << QRect(3000, 100, 800, 600) << QRect(2400, 100, 800, 600);
    QTest::newRow("far right") << QRect(100000, 100, 800, 600) << QRect(2400, 100, 800, 600);
    // A window far above and left lands at the first area's corner, 0,0.
    QTest::newRow("far above and left") << QRect(-5000, -5000, 800, 600) << QRect(0, 0, 800, 600);
    // Moved up so its bottom meets the second area's bottom: 1024 - 600 = 424.
    QTest::newRow("below the second") << QRect(3000, 5000, 800, 600) << QRect(2400, 424, 800, 600);
    // A window larger than the area shrinks to the first one, 1920 x 1080 at 0,0.
    QTest::newRow("larger than the screen") << QRect(10, 10, 5000, 5000) << QRect(0, 0, 1920, 1080);
}

// placeOnScreen takes the areas as a list, so the screens here are made up and no real screen
// layout is needed.
void TestStartUp::placeOnScreen()
{
    QFETCH(QRect, window);
    QFETCH(QRect, placed);
    const QList<QRect> areas = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    QCOMPARE(ViewSettings::placeOnScreen(window, areas), placed);
}

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
