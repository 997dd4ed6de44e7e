// Fails each file-system call of a save in turn (through a preloaded shim,
// in a child process) and checks that the file then holds its old bytes or
// the new ones, never a mix, keeps its mode, leaves no stray files, and that
// the failure is reported. An interrupted call (EINTR) is retried and the
// save succeeds. What a save killed on the way left behind goes at the
// next save into its folder, and nothing else does.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/file/SaveTempFiles.h"
#include "engine/file/TextFileIo.h"

namespace {

const QByteArray kOld = "old bytes\r\nof the file\r\n";

QByteArray newBytes()
{
    QByteArray out;
    for (int piece = 0; piece < 3; ++piece)
        out += QByteArray("new:") + QByteArray(1000, char('a' + piece));
    return out;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool setAge(const QString &path, qint64 seconds)
{
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - seconds;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

struct Outcome {
    int number = -1;
    QString fired;   // the call that failed, "-" when none did
    int calls = 0;
};

} // namespace

class tst_SaveFaults : public QObject {
    Q_OBJECT
private slots:
    void eachFailingCallKeepsOldOrNewBytes_data();
    void eachFailingCallKeepsOldOrNewBytes();
    void inPlaceSaveInReadOnlyFolder_data();
    void inPlaceSaveInReadOnlyFolder();
    void readOnlyFileInWritableFolderIsRefused();
    void tempNamesReadBack_data();
    void tempNamesReadBack();
    void staleTempFilesGo_data();
    void staleTempFilesGo();
    void cleanupTestCase();

private:
    pid_t m_dead = 0;   // a process that has ended
    pid_t m_live = 0;   // one that runs until the tests end
};

void tst_SaveFaults::eachFailingCallKeepsOldOrNewBytes_data()
{
    QTest::addColumn<QString>("strategy");
    QTest::addColumn<int>("err");
    for (const char *strategy : {"auto", "inplace"}) {
        QTest::addRow("%s, EIO", strategy) << QString(strategy) << EIO;
        QTest::addRow("%s, ENOSPC", strategy) << QString(strategy) << ENOSPC;
        QTest::addRow("%s, EINTR", strategy) << QString(strategy) << EINTR;
    }
}

void tst_SaveFaults::eachFailingCallKeepsOldOrNewBytes()
{
    QFETCH(QString, strategy);
    QFETCH(int, err);
    QVERIFY(QFile::exists(VOROR_SAVEDRIVER));
    QVERIFY(QFile::exists(VOROR_FAULTSHIM));

    for (int at = 1;; ++at) {
        QVERIFY2(at < 500, "the save never ran out of calls to fail");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath("doc") && QDir(dir.path()).mkpath("cache"));
        const QString path = dir.filePath("doc/file.txt");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(kOld), kOld.size());
        }
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);

        QProcess driver;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_PRELOAD", VOROR_FAULTSHIM);
        // A sanitized build wants its runtime first; the shim only wraps calls.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        env.insert("VOROR_FAULT_AT", QString::number(at));
        env.insert("VOROR_FAULT_ERRNO", QString::number(err));
        env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
        env.insert("XDG_RUNTIME_DIR", dir.filePath("cache"));
        driver.setProcessEnvironment(env);
        driver.start(VOROR_SAVEDRIVER, {path, strategy});
        QVERIFY(driver.waitForFinished(30000));
        QCOMPARE(driver.exitCode(), 0);
        const QStringList fields =
            QString::fromUtf8(driver.readAllStandardOutput()).split('\n').value(0).split(' ');
        QCOMPARE(fields.size(), 3);
        Outcome o{fields[0].toInt(), fields[1], fields[2].trimmed().toInt()};
        const QString where = QStringLiteral("call %1 (%2) failing with errno %3")
                                  .arg(at)
                                  .arg(o.fired)
                                  .arg(err);

        const QByteArray now = bytesOf(path);
        QVERIFY2(now == kOld || now == newBytes(), qPrintable("a mix of bytes after " + where));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QVERIFY2((st.st_mode & 07777) == 0640, qPrintable("mode changed after " + where));
        QVERIFY2(QDir(dir.filePath("doc")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                     == QStringList{"file.txt"},
                 qPrintable("stray files after " + where));

        if (o.fired == "-") {
            // Past the last call: the save ran through untouched.
            QCOMPARE(o.number, 0);
            QCOMPARE(now, newBytes());
            QVERIFY(at > 5);
            QVERIFY(o.calls < at);
            break;
        }
        if (err == EINTR) {
            QVERIFY2(o.number == 0, qPrintable("an interruption was not retried: " + where));
            QCOMPARE(now, newBytes());
            continue;
        }
        if (o.number == 0) {
            // Only failures that do not touch the save may go unreported:
            // making the private folder (another one serves) and removing
            // the copy of the old bytes after success.
            QVERIFY2(o.fired == "mkdir" || o.fired == "unlink", qPrintable("unreported " + where));
            QCOMPARE(now, newBytes());
        } else if (o.fired != "unlink") {
            // The copy of the old bytes went once they were back.
            const QStringList copies = QDir(dir.filePath("cache/voror-save-copies")).entryList(QDir::Files);
            QVERIFY2(copies.isEmpty(), qPrintable("copy left behind after " + where));
        }
    }
}

void tst_SaveFaults::inPlaceSaveInReadOnlyFolder_data()
{
    QTest::addColumn<bool>("writeFails");
    QTest::newRow("write succeeds") << false;
    QTest::newRow("write fails half way") << true;
}

// A file the user may write, in a folder the user may not write: saved in
// place. Run as the unprivileged user "nobody" (uid 65534), since root may
// write any folder; a write cut short by a file size limit puts the old
// bytes back and names the real cause.
void tst_SaveFaults::inPlaceSaveInReadOnlyFolder()
{
    QFETCH(bool, writeFails);
    if (::geteuid() != 0)
        QSKIP("becoming another user needs root; as a plain user the folder case is not set up");
    constexpr uid_t kNobody = 65534;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    QVERIFY(QDir(dir.path()).mkpath("doc") && QDir(dir.path()).mkpath("cache"));
    QCOMPARE(::chown(QFile::encodeName(dir.filePath("cache")).constData(), kNobody, kNobody), 0);
    const QString path = dir.filePath("doc/file.txt");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(kOld), kOld.size());
    }
    const QByteArray native = QFile::encodeName(path);
    QCOMPARE(::chown(native.constData(), kNobody, kNobody), 0);
    QCOMPARE(::chmod(native.constData(), 0644), 0);
    struct stat before;
    QCOMPARE(::stat(native.constData(), &before), 0);

    QProcess driver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("cache"));
    env.insert("HOME", dir.filePath("cache"));
    driver.setProcessEnvironment(env);
    driver.setChildProcessModifier([writeFails] {
        if (writeFails) {
            // Larger than the old bytes, smaller than the new ones.
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit lim = {2000, 2000};
            ::setrlimit(RLIMIT_FSIZE, &lim);
        }
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(3);
        if (::access(VOROR_SAVEDRIVER, X_OK) != 0)
            ::_exit(4);   // the build folder is closed to other users
    });
    driver.start(VOROR_SAVEDRIVER, {path, "auto"});
    QVERIFY(driver.waitForFinished(30000));
    if (driver.exitCode() == 4)
        QSKIP("the user nobody cannot reach the test driver in this build folder");
    QCOMPARE(driver.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(driver.readAllStandardOutput()).split('\n');
    const QStringList fields = lines.value(0).split(' ');
    QCOMPARE(fields.size(), 3);
    const int number = fields[0].toInt();
    const QString description = lines.value(1);

    struct stat after;
    QCOMPARE(::stat(native.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(int(after.st_uid), int(kNobody));
    QCOMPARE(after.st_mode, before.st_mode);
    if (writeFails) {
        // The real cause (the size limit), not "read-only".
        QCOMPARE(number, 75);
        QCOMPARE(description, QString("File too large"));
        QCOMPARE(bytesOf(path), kOld);
    } else {
        QCOMPARE(number, 0);
        QCOMPARE(bytesOf(path), newBytes());
    }
    QCOMPARE(QDir(dir.filePath("doc")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"file.txt"});
    QVERIFY(QDir(dir.filePath("cache/voror-save-copies")).entryList(QDir::Files).isEmpty());
}

// A file the user may not write stays as it is, even though the folder
// would let a new file replace it.
void tst_SaveFaults::readOnlyFileInWritableFolderIsRefused()
{
    if (::geteuid() != 0)
        QSKIP("runs as the user nobody, which needs root to become");
    constexpr uid_t kNobody = 65534;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    QVERIFY(QDir(dir.path()).mkpath("doc"));
    const QByteArray folder = QFile::encodeName(dir.filePath("doc"));
    QCOMPARE(::chown(folder.constData(), kNobody, kNobody), 0);
    const QString path = dir.filePath("doc/file.txt");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(kOld), kOld.size());
    }
    const QByteArray native = QFile::encodeName(path);
    QCOMPARE(::chown(native.constData(), kNobody, kNobody), 0);
    QCOMPARE(::chmod(native.constData(), 0444), 0);

    QProcess driver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.filePath("doc"));
    env.insert("XDG_CACHE_HOME", dir.filePath("doc"));
    driver.setProcessEnvironment(env);
    driver.setChildProcessModifier([] {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(3);
        if (::access(VOROR_SAVEDRIVER, X_OK) != 0)
            ::_exit(4);   // the build folder is closed to other users
    });
    driver.start(VOROR_SAVEDRIVER, {path, "auto"});
    QVERIFY(driver.waitForFinished(30000));
    if (driver.exitCode() == 4)
        QSKIP("the user nobody cannot reach the test driver in this build folder");
    QCOMPARE(driver.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(driver.readAllStandardOutput()).split('\n');
    QCOMPARE(lines.value(0).split(' ').value(0), QString("70"));
    QCOMPARE(lines.value(1), QString("Permission denied"));
    QCOMPARE(bytesOf(path), kOld);
    QCOMPARE(QDir(dir.filePath("doc")).entryList(QDir::Files | QDir::Hidden), QStringList{"file.txt"});
}

void tst_SaveFaults::tempNamesReadBack_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<qint64>("pid");
    QTest::addColumn<quint32>("token");
    QTest::newRow("plain") << QString("file.txt") << qint64(4242) << quint32(17);
    QTest::newRow("dots and dashes") << QString("my.page-2.html") << qint64(1) << quint32(0);
    QTest::newRow("percent signs") << QString("100%2%1.txt") << qint64(77) << quint32(999999);
    QTest::newRow("no extension") << QString("Makefile") << qint64(INT_MAX) << quint32(5);
}

// The name a save gives its temporary file is read back as its own, with
// the process that wrote it.
void tst_SaveFaults::tempNamesReadBack()
{
    QFETCH(QString, fileName);
    QFETCH(qint64, pid);
    QFETCH(quint32, token);
    const QString name = SaveTempFiles::nameFor(fileName, pid, token);
    QVERIFY(name.startsWith(QLatin1Char('.') + fileName + QLatin1Char('.')));
    QCOMPARE(SaveTempFiles::pidOf(name), pid);
}

void tst_SaveFaults::staleTempFilesGo_data()
{
    // A process that has ended and one that runs (both children of this one).
    if (m_dead == 0) {
        m_dead = ::fork();
        if (m_dead == 0)
            ::_exit(0);
        QVERIFY(m_dead > 0);
        QCOMPARE(::waitpid(m_dead, nullptr, 0), m_dead);
        m_live = ::fork();
        if (m_live == 0) {
            ::pause();
            ::_exit(0);
        }
        QVERIFY(m_live > 0);
    }
    QTest::addColumn<QString>("name");   // {dead}, {live}, {self}: those processes' numbers
    QTest::addColumn<QString>("kind");   // file, link, folder, foreign (a file of another user)
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("removed");
    const int old = 3600;
    QTest::newRow("dead save of the file") << ".file.txt.{dead}-123.tmp" << "file" << old << true;
    QTest::newRow("dead save of another file") << ".other.html.{dead}-0.tmp" << "file" << old << true;
    QTest::newRow("dead save, dotted name") << ".my.page-2.htm.{dead}-999999.tmp" << "file" << old << true;
    QTest::newRow("live process") << ".file.txt.{live}-123.tmp" << "file" << old << false;
    QTest::newRow("this process") << ".file.txt.{self}-5.tmp" << "file" << old << false;
    QTest::newRow("dead, written just now") << ".file.txt.{dead}-7.tmp" << "file" << 5 << false;
    QTest::newRow("dead, time ahead of the clock") << ".file.txt.{dead}-8.tmp" << "file" << -old << false;
    QTest::newRow("link of that name") << ".file.txt.{dead}-9.tmp" << "link" << old << false;
    QTest::newRow("folder of that name") << ".file.txt.{dead}-10.tmp" << "folder" << old << false;
    QTest::newRow("another user's") << ".file.txt.{dead}-11.tmp" << "foreign" << old << false;
    QTest::newRow("not hidden") << "file.txt.{dead}-1.tmp" << "file" << old << false;
    QTest::newRow("more after .tmp") << ".file.txt.{dead}-1.tmp.bak" << "file" << old << false;
    QTest::newRow("token too long") << ".file.txt.{dead}-1234567.tmp" << "file" << old << false;
    QTest::newRow("leading zero") << ".file.txt.{dead}-01.tmp" << "file" << old << false;
    QTest::newRow("no token") << ".file.txt.{dead}.tmp" << "file" << old << false;
    QTest::newRow("no file name") << ".{dead}-1.tmp" << "file" << old << false;
    QTest::newRow("process 0") << ".file.txt.0-1.tmp" << "file" << old << false;
    QTest::newRow("negative process") << ".file.txt.-5-1.tmp" << "file" << old << false;
    QTest::newRow("process past the range") << ".file.txt.99999999999-1.tmp" << "file" << old << false;
    QTest::newRow("letters in the number") << ".file.txt.x{dead}-1.tmp" << "file" << old << false;
    QTest::newRow("another hidden file") << ".file.txt.swp" << "file" << old << false;
    QTest::newRow("a plain file") << "notes.txt" << "file" << old << false;
}

// At a save, the folder's temporary files of saves whose process has ended
// go; a live process's file, anything not of that exact form, and what is
// not a plain file of this user stay.
void tst_SaveFaults::staleTempFilesGo()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(int, ageSeconds);
    QFETCH(bool, removed);
    if (kind == QLatin1String("foreign") && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    name.replace("{dead}", QString::number(m_dead))
        .replace("{live}", QString::number(m_live))
        .replace("{self}", QString::number(::getpid()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("file.txt");
    const QString entry = dir.filePath(name);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(kOld), kOld.size());
    }
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(name));
    } else if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(path, entry));
    } else {
        QFile f(entry);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write("half a save"), qint64(11));
    }
    if (kind == QLatin1String("foreign"))
        QCOMPARE(::chown(QFile::encodeName(entry).constData(), 65534, 65534), 0);
    QVERIFY(setAge(entry, ageSeconds));

    int piece = 0;
    const TextFileIo::PieceSource source = [&piece](QByteArray &out) {
        out = QByteArray("new:") + QByteArray(1000, char('a' + piece));
        return ++piece < 3 ? TextFileIo::Piece::More : TextFileIo::Piece::Last;
    };
    QCOMPARE(TextFileIo::writeAtomic(path, source, 3004).number, 0);
    QCOMPARE(bytesOf(path), newBytes());
    QFileInfo left(entry);
    QCOMPARE(left.exists() || left.isSymLink(), !removed);
    // Nothing else came or went.
    QStringList expected{"file.txt"};
    if (!removed)
        expected << name;
    expected.sort();
    QStringList now = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    now.sort();
    QCOMPARE(now, expected);
}

void tst_SaveFaults::cleanupTestCase()
{
    if (m_live > 0) {
        ::kill(m_live, SIGKILL);
        ::waitpid(m_live, nullptr, 0);
    }
}

QTEST_MAIN(tst_SaveFaults)
#include "tst_savefaults.moc"
