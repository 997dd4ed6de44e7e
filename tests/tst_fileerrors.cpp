// A file that cannot be opened or saved: the error number follows the
// cause, and the message keeps its words with a line under them that names
// the file and the system's reason.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "TestSupport.h"
#include "document/DocumentState.h"
#include "shell/FileSaver.h"
#include "engine/file/FileErrors.h"
#include "engine/file/TextFileIo.h"

using Kind = ScriptedPrompts::Kind;

namespace {

// The errno of creating `path` (0 when the system allowed it; the file is
// then removed again).
int createErrno(const QString &path)
{
    // With O_EXCL the call fails rather than reuse an existing file, so a success means the system
    // let this name be created. The probe file is removed at once so that the later save starts
    // without it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(QFile::encodeName(path).constData());
    return 0;
}

} // namespace

class TestFileErrors : public QObject {
    Q_OBJECT
private slots:
    // Save As moves the working folder to the chosen one; each case starts afresh.
    void init() { QVERIFY(QDir::setCurrent(QDir::tempPath())); }
    void failureNamesFileAndReason_data();
    void failureNamesFileAndReason();
    void refusedCreateIsAccessError_data();
    void refusedCreateIsAccessError();
};

void TestFileErrors::failureNamesFileAndReason_data()
{
    QTest::addColumn<QString>("operation");   // "open" or "save as"
    QTest::addColumn<QString>("target");      // "%1" stands for the test folder
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("message");     // the message's words, as before
    QTest::addColumn<QString>("detail");      // the line under them ("%1" the file)
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");

    // This line leads the message of every row titled "File ERROR"; those rows add their own
    // reason after it.
    const QString readOnly = QStringLiteral("Can't Save File, The File is Set To Read-Only\r\n");
    QTest::newRow("open a missing file")
        << "open" << "%1/missing.txt" << 53 << "File not found"
        << "Cannot open %1: No such file or directory" << 1 << "ERROR";
    QTest::newRow("open a file in a missing folder")
        << "open" << "%1/gone/missing.txt" << 76 << "Path not found"
        << "Cannot open %1: No such file or directory" << 1 << "ERROR";
    QTest::newRow("open a folder")
        << "open" << "%1/folder" << 75 << "Can't open the file\r\nPath/File access error"
        << "Cannot open %1: Is a directory" << 48 << "ERROR";
    // The folder exists but takes no new entries. The row expects 75 and a detail that names that
    // refusal, and it is skipped when the probe gets a different errno.
    QTest::newRow("create where the folder takes no new files")
        << "save as" << "/proc/voror-x.txt" << 75 << readOnly + "Path/File access error"
        << "Cannot create %1: the folder does not take new files (No such file or directory)" << 48
        << "File ERROR";
    QTest::newRow("create in a folder without permission")
        << "save as" << "NOPERMISSION/x.txt" << 70 << readOnly + "Permission denied"
        << "Cannot create %1: Permission denied" << 48 << "File ERROR";
    // The missing-folder create row expects 76 and a style and title that differ from the other
    // create rows.
    QTest::newRow("create in a missing folder")
        << "save as" << "%1/gone/x.txt" << 76 << "Can't Open Path"
        << "Cannot create %1: No such file or directory" << 0 << "ERROR";
    QTest::newRow("save over a folder")
        << "save as" << "%1/folder" << 75 << readOnly + "Path/File access error"
        << "Cannot write %1: Is a directory" << 48 << "File ERROR";
}

void TestFileErrors::failureNamesFileAndReason()
{
    QFETCH(QString, operation);
    QFETCH(QString, target);
    QFETCH(int, number);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    QFETCH(int, style);
    QFETCH(QString, title);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // Only targets that contain %1 are placed in the temporary folder; the others keep their
    // absolute form or their NOPERMISSION marker.
    QString path = target.contains(QLatin1String("%1")) ? target.arg(dir.path()) : target;
    if (target.startsWith(QLatin1String("NOPERMISSION"))) {
        // A folder this user may not write: a read-only one of its own, or,
        // for root (whom permissions do not stop), one of /sys.
        QString folder = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(folder));
        // The owner may read and enter the folder but may not write, so no new entry can be made
        // inside it.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        if (::geteuid() == 0)
            folder = QStringLiteral("/sys");
        path = folder + QStringLiteral("/voror-x.txt");
    }
    // Create rows whose folder exists first probe the real errno with createErrno. If it differs
    // from the errno the expected number assumes (EACCES for 70, ENOENT otherwise), the row is
    // skipped rather than failed.
    if (operation == QLatin1String("save as") && !QFileInfo::exists(path)
        && QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        const int err = createErrno(path);
        const int expectedErr = number == 70 ? EACCES : ENOENT;
        if (err != expectedErr)
            QSKIP(qPrintable(QStringLiteral("creating %1 gives errno %2 here, not %3").arg(path).arg(err).arg(expectedErr)));
    }

    // The error itself, from the file layer.
    FileError e;
    if (operation == QLatin1String("open")) {
        QByteArray bytes;
        e = TextFileIo::readAll(path, bytes);
    } else {
        // The producer fills a single piece with "text" and returns Last, so the failure can come
        // only from creating or replacing the target.
        e = TextFileIo::writeAtomic(
            path, [](QByteArray &piece) { piece = "text"; return TextFileIo::Piece::Last; }, 4);
    }
    QCOMPARE(e.number, number);
    QCOMPARE(e.detail, detail.arg(path));

    // The message the window shows: its words, then that line.
    MainFixture fx;
    // The text is set and TextChanged cleared so that no save-changes question comes before the
    // open; the OK queued next answers the failure message alone.
    fx.editor().setText(QStringLiteral("kept"));
    fx.doc().TextChanged = 0;
    fx.prompts.answerMsgBox(IPrompts::OK);
    if (operation == QLatin1String("open")) {
        fx.prompts.answerOpenFile({true, path, 0});
        fx.ui().MMOpen->trigger();
    } else {
        fx.prompts.answerSaveFile({true, path, 0});
        // SaveAs returns false when the write fails.
        QVERIFY(!fx.form->fileSaver().SaveAs());
    }
    QCOMPARE(fx.prompts.unexpected(), 0);
    const ScriptedPrompts::Question shown = fx.prompts.last(Kind::MsgBox);
    // The shown text is the message's words, CR LF, then the detail line, and the split confirms
    // that the detail is the last line.
    QCOMPARE(shown.text, message + QStringLiteral("\r\n") + detail.arg(path));
    QCOMPARE(shown.text.split(QStringLiteral("\r\n")).last(), detail.arg(path));
    QCOMPARE(shown.style, style);
    QCOMPARE(shown.title, title);
    // The editor keeps its text, and no file appears at the target.
    QCOMPARE(fx.editor().text(), QStringLiteral("kept"));
    QVERIFY(!QFileInfo(path).isFile());
}

// Each row feeds fromErrno an errno, whether the folder exists, and an action, and expects a
// number and the system's reason.
void TestFileErrors::refusedCreateIsAccessError_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("reason");
    using A = FileErrors::Action;
    QTest::newRow("open, no such file") << ENOENT << true << int(A::Open) << 53 << "No such file or directory";
    // For Create the same ENOENT gives 75 when the folder exists and 76 when it does not, while
    // for Open it gives 53.
    QTest::newRow("create refused by the folder")
        << ENOENT << true << int(A::Create) << 75 << "the folder does not take new files (No such file or directory)";
    QTest::newRow("create, folder missing") << ENOENT << false << int(A::Create) << 76 << "No such file or directory";
    QTest::newRow("create, permission") << EACCES << true << int(A::Create) << 70 << "Permission denied";
    QTest::newRow("write, read-only file system") << EROFS << true << int(A::Write) << 70 << "Read-only file system";
    QTest::newRow("write, disk full") << ENOSPC << true << int(A::Write) << 61 << "No space left on device";
    QTest::newRow("read, device") << EIO << true << int(A::Read) << 57 << "Input/output error";
}

void TestFileErrors::refusedCreateIsAccessError()
{
    QFETCH(int, err);
    QFETCH(bool, folderExists);
    QFETCH(int, action);
    QFETCH(int, number);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    // When folderExists is false the path lies under gone/, which the test never creates.
    const QString path = folderExists ? dir.filePath(QStringLiteral("x.txt")) : dir.filePath(QStringLiteral("gone/x.txt"));
    const FileError e = FileErrors::fromErrno(err, path, FileErrors::Action(action));
    QCOMPARE(e.number, number);
    // The description follows from the number alone, through FileErrors::description.
    QCOMPARE(e.description, FileErrors::description(number));
    QVERIFY2(e.detail.startsWith(QStringLiteral("Cannot ")), qPrintable(e.detail));
    // The detail must end with a space, the path, ": " and the reason, for example "<path>:
    // Permission denied" for EACCES.
    QVERIFY2(e.detail.endsWith(QLatin1Char(' ') + path + QStringLiteral(": ") + reason), qPrintable(e.detail));
    // Without an action there is no line to add.
    QVERIFY(FileErrors::fromErrno(err, path).detail.isEmpty());
}

QTEST_MAIN(TestFileErrors)
#include "tst_fileerrors.moc"
