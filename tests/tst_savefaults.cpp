// Fails each file-system call of a save in turn (through a preloaded shim,
// in a child process) and checks that the file then holds its old bytes or
// the new ones, never a mix, keeps its mode, leaves no stray files, and that
// the failure is reported. An interrupted call (EINTR) is retried and the
// save succeeds.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

QTEST_MAIN(tst_SaveFaults)
#include "tst_savefaults.moc"
