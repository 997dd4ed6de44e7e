/*
 * Runs the Start command on a batch-program document through MainFixture, with a scripted platform
 * and scripted prompts, and checks what it leaves behind: the exact bytes of the TEMP.BAT wrapper,
 * the terminal and interpreter command it starts, and the error box shown when a part is missing
 * or the write fails. Separate tests build TemporaryFiles directly to check which private folder
 * it picks and that it refuses a planted link. Each RunFixture points XDG_RUNTIME_DIR at its own
 * temporary folder before any run. That makes the wrapper land under runtimeDir, and every test
 * reads its results back from the fixture's recorded starts and prompts.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "FileBytes.h"
#include "TestSupport.h"
#include "preview/BatchRunner.h"
#include "preview/PreviewCommands.h"
#include "document/DocumentState.h"
#include "engine/file/TemporaryFiles.h"

// Start (F5) on a batch program: the wrapper beside the program and its
// start in a terminal through the batch interpreter.
class TestBatchRun : public QObject {
    Q_OBJECT
private slots:
    void wrapperBytes_data();
    void wrapperBytes();
    void startRequest_data();
    void startRequest();
    void missingPartShowsError_data();
    void missingPartShowsError();
    void plantedLinkIsReplaced();
    void unwritableWrapperShowsMessage();
    void privateFolderWhenProgramFolderUnusable();
    void privateFolderInRuntimeElseCache_data();
    void privateFolderInRuntimeElseCache();
};

namespace {

// Bytes expected after the document's text in every wrapper: an empty echo line, a message, a
// pause whose output goes to NUL and a screen clear, each ended by CRLF.
const QByteArray Tail = "Echo.\r\nECHO Please Press any key to Exit\r\nPause >NUL\r\nCLS\r\n";

// Program folder and runtime folder are fresh temporary folders removed with the fixture. xterm
// and wine are registered as installed, so a plain run finds both a terminal and an interpreter.
struct RunFixture : MainFixture {
    RunFixture()
    {
        // The program folder handed to the platform is an empty temporary folder, so wrapperBytes
        // can prove that nothing is written into it.
        platform.folder = programDir.path();
        platform.executables.insert(QStringLiteral("xterm"), QStringLiteral("/usr/bin/xterm"));
        platform.executables.insert(QStringLiteral("wine"), QStringLiteral("/usr/bin/wine"));
        // The wrapper goes into the private folder in the user's runtime folder.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    }
    // Expected private folder, the voror subfolder of the runtime folder. The tests build this
    // path themselves rather than asking TemporaryFiles for it.
    QString privateDir() const { return runtimeDir.path() + QStringLiteral("/voror"); }
    QString wrapperPath() const { return privateDir() + QStringLiteral("/TEMP.BAT"); }
    // Sets the text, requires HtmlOn to be 0, and then calls the Start command's click handler
    // directly rather than going through the menu action.
    void runText(const QString &text)
    {
        editor().setText(text);
        QCOMPARE(doc().HtmlOn, qint16(0));
        form->previewCommands().MM_Comple_Click();
    }
    // Both folders are members, so they are created after the base and before the constructor body
    // uses their paths.
    QTemporaryDir programDir;
    QTemporaryDir runtimeDir;
};

} // namespace

void TestBatchRun::wrapperBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Each row pairs a document text with the exact wrapper bytes. The text is always followed by
    // one CRLF and then Tail, even when it already ends in a line break or is empty, so "@ECHO
    // OFF\r\n" gives "@ECHO OFF\r\n\r\n" before Tail.
    QTest::newRow("batch program") << QStringLiteral("@ECHO OFF\r\necho hi")
                                   << QByteArray("@ECHO OFF\r\necho hi\r\n") + Tail;
    QTest::newRow("ends with a line break") << QStringLiteral("@ECHO OFF\r\n")
                                            << QByteArray("@ECHO OFF\r\n\r\n") + Tail;
    QTest::newRow("empty document") << QString() << QByteArray("\r\n") + Tail;
    // é is expected as its two UTF-8 bytes C3 A9, not as a single byte.
    QTest::newRow("non-ASCII, UTF-8") << QStringLiteral("@ECHO OFF\r\necho \u00e9")
                                      << QByteArray("@ECHO OFF\r\necho \xC3\xA9\r\n") + Tail;
}

void TestBatchRun::wrapperBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    RunFixture f;
    f.runText(text);
    QCOMPARE(readBytes(f.wrapperPath()), bytes);
    // Never into the program's folder.
    QCOMPARE(QDir(f.programDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    // A successful run starts exactly one process, asks no question and leaves the Start item's
    // caption as &Start.
    QCOMPARE(f.platform.started.size(), 1);
    QCOMPARE(f.prompts.asked.size(), 0);
    QCOMPARE(f.ui().MM_Comple->text(), QStringLiteral("&Start"));
}

void TestBatchRun::startRequest_data()
{
    QTest::addColumn<QString>("terminalVariable");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("program");
    // The rows show the terminal order: $TERMINAL when it names an installed program, otherwise
    // x-terminal-emulator, otherwise xterm. The started program is the path the platform resolves,
    // here /opt/ plus the name.
    QTest::newRow("$TERMINAL") << "myterm" << QStringList{"myterm", "x-terminal-emulator", "xterm"} << "/opt/myterm";
    QTest::newRow("$TERMINAL not installed") << "gone" << QStringList{"x-terminal-emulator", "xterm"}
                                             << "/opt/x-terminal-emulator";
    QTest::newRow("x-terminal-emulator") << "" << QStringList{"x-terminal-emulator", "xterm"}
                                         << "/opt/x-terminal-emulator";
    QTest::newRow("xterm") << "" << QStringList{"xterm"} << "/opt/xterm";
}

void TestBatchRun::startRequest()
{
    QFETCH(QString, terminalVariable);
    QFETCH(QStringList, installed);
    QFETCH(QString, program);
    RunFixture f;
    // The fixture's default executables are cleared, so only the row's terminals and a wine at a
    // distinctive path can be found.
    f.platform.executables.clear();
    for (const QString &name : installed)
        f.platform.executables.insert(name, QStringLiteral("/opt/") + name);
    f.platform.executables.insert(QStringLiteral("wine"), QStringLiteral("/opt/wine/bin/wine"));
    if (!terminalVariable.isEmpty())
        f.platform.environment.insert(QStringLiteral("TERMINAL"), terminalVariable);
    f.runText(QStringLiteral("@ECHO OFF"));
    QCOMPARE(f.platform.started.size(), 1);
    // The interpreter gets the wrapper as a Windows-style path: slashes become backslashes and Z:
    // is prefixed, so /tmp/r/voror/TEMP.BAT becomes Z:\tmp\r\voror\TEMP.BAT.
    QString windowsPath = f.wrapperPath();
    windowsPath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QCOMPARE(f.platform.started.first().first, program);
    // The terminal gets -e, then wine running cmd /c on that path.
    QCOMPARE(f.platform.started.first().second,
             (QStringList{"-e", "/opt/wine/bin/wine", "cmd", "/c", QStringLiteral("Z:") + windowsPath}));
    QCOMPARE(f.prompts.asked.size(), 0);
}

void TestBatchRun::missingPartShowsError_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("message");
    // A missing interpreter or terminal shows the error box and starts nothing. In the last row
    // both are found but the start itself fails, so one start is recorded along with the error.
    QTest::newRow("no interpreter") << QStringList{"xterm"} << true
        << "ERROR CODE:  53 File not found: no batch interpreter (wine, which provides cmd) is installed";
    QTest::newRow("no terminal") << QStringList{"wine"} << true
        << "ERROR CODE:  53 File not found: no terminal program ($TERMINAL, x-terminal-emulator or xterm)";
    QTest::newRow("start fails") << QStringList{"xterm", "wine"} << false
        << "ERROR CODE:  53 File not found: /opt/xterm could not be started";
}

void TestBatchRun::missingPartShowsError()
{
    QFETCH(QStringList, installed);
    QFETCH(bool, starts);
    QFETCH(QString, message);
    RunFixture f;
    f.platform.executables.clear();
    for (const QString &name : installed)
        f.platform.executables.insert(name, QStringLiteral("/opt/") + name);
    f.platform.startSucceeds = starts;
    // The OK answer is queued before the run, since the box is asked during runText.
    f.prompts.answerMsgBox(IPrompts::OK);
    f.runText(QStringLiteral("@ECHO OFF\r\necho hi"));
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 1);
    const auto box = f.prompts.last(ScriptedPrompts::Kind::MsgBox);
    QCOMPARE(box.text, message);
    QCOMPARE(box.style, 48);
    QCOMPARE(box.title, QStringLiteral("ERROR!"));
    QCOMPARE(f.platform.started.size(), starts ? 0 : 1);
    // The wrapper is written all the same, and stays.
    QVERIFY(QFileInfo::exists(f.wrapperPath()));
}

void TestBatchRun::plantedLinkIsReplaced()
{
    RunFixture f;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + QStringLiteral("/precious.bat");
    writeBytes(target, "keep me");
    QVERIFY(QDir().mkpath(f.privateDir()));
    // A symbolic link is placed where TEMP.BAT goes, pointing at a file outside the private
    // folder.
    QVERIFY(QFile::link(target, f.wrapperPath()));
    f.runText(QStringLiteral("@ECHO OFF"));
    // The run must replace the link with a regular file holding the wrapper and leave the link
    // target's bytes untouched.
    QVERIFY(!QFileInfo(f.wrapperPath()).isSymLink());
    QCOMPARE(readBytes(f.wrapperPath()), QByteArray("@ECHO OFF\r\n") + Tail);
    QCOMPARE(readBytes(target), QByteArray("keep me"));
}

void TestBatchRun::unwritableWrapperShowsMessage()
{
    RunFixture f;
    // A folder holding a file stands where the wrapper should go.
    QVERIFY(QDir().mkpath(f.wrapperPath()));
    // The file inside keeps the TEMP.BAT folder non-empty, and the checks below require both the
    // folder and the file to survive the failed write.
    writeBytes(f.wrapperPath() + QStringLiteral("/inside.txt"), "x");
    f.prompts.answerMsgBox(IPrompts::OK);
    f.runText(QStringLiteral("@ECHO OFF"));
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 1);
    const auto box = f.prompts.last(ScriptedPrompts::Kind::MsgBox);
    // The error text starts with "ERROR CODE: " and names the wrapper path. Nothing is started,
    // and the private folder still holds only the TEMP.BAT entry.
    QVERIFY2(box.text.startsWith(QStringLiteral("ERROR CODE: ")), qPrintable(box.text));
    QVERIFY(box.text.contains(f.wrapperPath()));
    QCOMPARE(box.style, 48);
    QCOMPARE(box.title, QStringLiteral("ERROR!"));
    QCOMPARE(f.platform.started.size(), 0);
    QCOMPARE(readBytes(f.wrapperPath() + QStringLiteral("/inside.txt")), QByteArray("x"));
    QCOMPARE(QDir(f.privateDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("TEMP.BAT")});
    QCOMPARE(f.ui().MM_Comple->text(), QStringLiteral("&Start"));
}

void TestBatchRun::privateFolderWhenProgramFolderUnusable()
{
    QTemporaryDir base;
    // The program folder given here does not exist, so the voror folder under the base folder is
    // chosen.
    const TemporaryFiles files(base.path() + QStringLiteral("/no/such/folder"), base.path());
    const QString folder = files.folder();
    QCOMPARE(folder, base.path() + QStringLiteral("/voror"));
    // The chosen folder must grant no read, write or execute permission to group or others.
    QCOMPARE(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther),
             QFileDevice::Permissions());
    QCOMPARE(files.pathOf(QStringLiteral("TEMP.BAT")), folder + QStringLiteral("/TEMP.BAT"));
    QVERIFY(TemporaryFiles::write(files.pathOf(QStringLiteral("TEMP.BAT")), QByteArray("x")).ok());

    // A link planted at the private folder's name is not used.
    QTemporaryDir other;
    QTemporaryDir base2;
    // A link named voror pointing at another folder makes privateFolder return an empty string
    // instead of using the link's target.
    QVERIFY(QFile::link(other.path(), base2.path() + QStringLiteral("/voror")));
    QCOMPARE(TemporaryFiles::privateFolder(base2.path()), QString());

    // A writable program folder is used on Windows only; elsewhere it is a
    // system folder and the private folder is used.
    QTemporaryDir program;
#ifdef Q_OS_WIN
    QCOMPARE(TemporaryFiles(program.path(), base.path()).folder(), program.path());
#else
    QCOMPARE(TemporaryFiles(program.path(), base.path()).folder(), folder);
#endif
}

void TestBatchRun::privateFolderInRuntimeElseCache_data()
{
    QTest::addColumn<bool>("runtimeSet");
    QTest::newRow("runtime folder") << true;
    QTest::newRow("no runtime folder: the cache folder") << false;
}

void TestBatchRun::privateFolderInRuntimeElseCache()
{
    QFETCH(bool, runtimeSet);
    QTemporaryDir runtime, home, program;
    // The environment is saved, because TemporaryFiles reads it when built and later tests in the
    // same process would otherwise see these folders.
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    if (runtimeSet)
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    else
        qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + QStringLiteral("/.cache")));
    const QString folder = TemporaryFiles(program.path()).folder();
    // Restored right after the folder is chosen, before any QCOMPARE below can fail and return
    // early.
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    qputenv("XDG_CACHE_HOME", oldCache);
    // With no runtime folder set, the private folder is voror inside XDG_CACHE_HOME.
    const QString expected = runtimeSet ? runtime.path() + QStringLiteral("/voror")
                                        : home.path() + QStringLiteral("/.cache/voror");
#ifdef Q_OS_WIN
    QCOMPARE(folder, program.path());
#else
    QCOMPARE(folder, expected);
    // Group read and every permission for others must be absent.
    QCOMPARE(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteOther
                                                | QFileDevice::ReadOther | QFileDevice::ExeOther),
             QFileDevice::Permissions());
#endif
}

QTEST_MAIN(TestBatchRun)
#include "tst_batchrun.moc"
