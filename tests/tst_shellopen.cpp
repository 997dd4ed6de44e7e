/*
 * Tests ShellOpener: split, which cuts a command text into a target and parameters, and ShellOpen,
 * which first tries to start the whole text and otherwise opens a target, reporting errors through
 * a prompt. ScriptedPlatform returns the scripted start and open results and records each program
 * started and each target opened. ScriptedPrompts records every message shown. initTestCase
 * prepares a temporary folder containing a folder named with a space, which holds an executable
 * script, plus an empty notes.txt beside it.
 */
#include "preview/ShellOpener.h"
#include "ScriptedPlatform.h"
#include "ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestShellOpen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void split_data();
    void split();
    void shellOpen_data();
    void shellOpen();

private:
    QTemporaryDir m_dir;
    QString m_folder;   // a folder whose name holds a space
};

void TestShellOpen::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_folder = m_dir.filePath(QStringLiteral("my programs"));
    QVERIFY(QDir().mkpath(m_folder));
    QFile program(m_folder + QStringLiteral("/tool"));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\nexit 0\n");
    program.close();
    // The owner-execute bit lets the script be started as a program.
    QVERIFY(program.setPermissions(program.permissions() | QFileDevice::ExeOwner));
    QFile notes(m_dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
}

void TestShellOpen::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("parameters");
    // Quoted text becomes the target and the rest becomes the parameters; the trailing blank here
    // is trimmed before comparing.
    QTest::newRow("quoted with arguments") << "\"C:\\Program Files\\a.exe\"  -x y " << "C:\\Program Files\\a.exe"
                                           << "-x y ";
    QTest::newRow("quoted, trimmed inside") << "\" a b \" c" << "a b" << "c";
    QTest::newRow("quoted alone") << "\"a b\"" << "a b" << "";
    // With no closing quote, the whole text is the target and there are no parameters.
    QTest::newRow("no closing quote") << "\"a b" << "\"a b" << "";
    // Empty quotes give no split at all, not even at the first space as in the next row.
    QTest::newRow("empty quotes") << "\"\" x" << "\"\" x" << "";
    QTest::newRow("first space") << "prog one two" << "prog" << "one two";
    QTest::newRow("no space") << "https://www.riredsoftware.com/" << "https://www.riredsoftware.com/" << "";
}

void TestShellOpen::split()
{
    QFETCH(QString, text);
    QFETCH(QString, target);
    QFETCH(QString, parameters);
    QString t;
    QString p;
    ShellOpener::split(text, t, p);
    QCOMPARE(t, target);
    // Parameters are compared trimmed, so blanks around them in a data row do not matter.
    QCOMPARE(p, parameters.trimmed());
}

void TestShellOpen::shellOpen_data()
{
    // %1 stands for the temporary folder.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("startsWhole");      // what starting the whole text answers
    QTest::addColumn<bool>("openSucceeds");
    QTest::addColumn<QStringList>("started");   // program, then its arguments, "|" between
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("result");
    const int started = int(ShellOpener::Result::Started);
    const int opened = int(ShellOpener::Result::Opened);
    const int failed = int(ShellOpener::Result::Failed);

    // When starting the whole text succeeds, only the trimmed text is started, nothing is opened
    // and no message is shown.
    QTest::newRow("program started whole") << "  gedit  " << true << true << QStringList{"gedit"}
                                           << QStringList() << QString() << started;
    // The whole text fails to start, so the quoted program is started again with "-a" and "b c" as
    // separate arguments, and the expected result is Opened.
    QTest::newRow("quoted program with arguments")
        << "\"%1/my programs/tool\" -a \"b c\"" << false << true
        << QStringList{"\"%1/my programs/tool\" -a \"b c\"", "%1/my programs/tool|-a|b c"} << QStringList()
        << QString() << opened;
    // Without quotes, a failed whole start is followed by opening the text before the first space.
    QTest::newRow("spaces without quotes") << "%1/notes.txt --line 3" << false << true
                                           << QStringList{"%1/notes.txt --line 3"}
                                           << QStringList{"%1/notes.txt"} << QString() << opened;
    // An address is never started, only opened.
    QTest::newRow("address") << "https://www.riredsoftware.com/voror.html" << false << true << QStringList()
                             << QStringList{"https://www.riredsoftware.com/voror.html"} << QString() << opened;
    // A failed start followed by a failed open gives exactly one message and the result Failed.
    QTest::newRow("missing file") << "%1/gone.txt" << false << false << QStringList{"%1/gone.txt"}
                                  << QStringList{"%1/gone.txt"}
                                  << "Error opening:\r\n%1/gone.txt\r\n\r\nError  53 : File not found" << failed;
    QTest::newRow("address without a browser")
        << "https://www.riredsoftware.com/" << false << false << QStringList()
        << QStringList{"https://www.riredsoftware.com/"}
        << "Error opening:\r\nhttps://www.riredsoftware.com/\r\n\r\nError  75 : Path/File access error" << failed;
}

void TestShellOpen::shellOpen()
{
    QFETCH(QString, text);
    QFETCH(bool, startsWhole);
    QFETCH(bool, openSucceeds);
    QFETCH(QStringList, started);
    QFETCH(QStringList, opened);
    QFETCH(QString, message);
    QFETCH(int, result);
    // Replaces %1 in expected texts with the temporary folder's path, so the data rows stay
    // independent of where the folder is.
    const auto fill = [this](QString s) { return s.replace(QStringLiteral("%1"), m_dir.path()); };

    ScriptedPlatform platform;
    ScriptedPrompts prompts;
    platform.startResults = {startsWhole};
    platform.openSucceeds = openSucceeds;
    // Any message box shown is answered with OK.
    prompts.answerMsgBox(IPrompts::OK);
    ShellOpener shell(platform, prompts);
    QCOMPARE(int(shell.ShellOpen(fill(text))), result);

    QStringList startedNow;
    // Each recorded start is joined as program, then arguments, with "|" between, matching the
    // format of the started column.
    for (const auto &[program, args] : platform.started)
        startedNow << (QStringList{program} + args).join(QLatin1Char('|'));
    QStringList startedWanted;
    for (const QString &s : started)
        startedWanted << fill(s);
    QCOMPARE(startedNow, startedWanted);
    QStringList openedWanted;
    for (const QString &s : opened)
        openedWanted << fill(s);
    QCOMPARE(platform.opened, openedWanted);
    // An empty expected message means no prompt may be shown at all.
    if (message.isEmpty()) {
        QVERIFY(prompts.asked.isEmpty());
    } else {
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked.first().text, fill(message));
        // The style, title and text of the single prompt are all pinned, so changing the message
        // wording means updating the data rows.
        QCOMPARE(prompts.asked.first().style, 48);
        QCOMPARE(prompts.asked.first().title, QStringLiteral("Voror"));
    }
}

QTEST_MAIN(TestShellOpen)
#include "tst_shellopen.moc"
