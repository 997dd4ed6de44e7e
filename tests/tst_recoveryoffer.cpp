// What start-up does with what earlier runs left: a recovered text for
// each window, locks whose writer is gone, journals and records that are
// links or huge, copies of old contents that no one needs any more, and
// the messages about all of it.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include "FileBytes.h"
#include "TestSupport.h"
#include "journaldriver/JournalDriver.h"
#include "document/DocumentState.h"
#include "recovery/JournalFormat.h"
#include "recovery/JournalKeeper.h"
#include "recovery/JournalReader.h"
#include "recovery/RecoveryFolder.h"
#include "recovery/RecoveryJournal.h"
#include "recovery/RecoveryOffer.h"
#include "shell/FileOpener.h"
#include "shell/StartUp.h"
#include "engine/file/TextFileIo.h"

namespace {

void noPause(int) {}

QStringList inFolder(const QString &pattern)
{
    return QDir(RecoveryFolder::path()).entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System);
}

QStringList copies()
{
    return QDir(TextFileIo::backupFolder()).entryList({QStringLiteral("*.old")}, QDir::Files | QDir::Hidden);
}

// The process number of a process that has ended.
qint64 endedPid()
{
    QProcess p;
    p.start(QStringLiteral("true"), QStringList());
    p.waitForStarted();
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

// The most this process has had in memory since resetPeak(), in bytes.
qint64 peakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// A whole small journal of an untitled text.
QByteArray smallJournal(const QByteArray &text)
{
    QByteArray bytes = JournalFormat::opening() + JournalFormat::headerRecord(JournalFormat::Header());
    bytes += JournalFormat::frame(JournalFormat::Record::Snapshot,
                                  JournalFormat::snapshotPrefix(TextFileFormat::Break::CRLF, {}) + text);
    bytes += JournalFormat::editRecord(0, 0, QStringLiteral("edited "));
    return bytes;
}

void sparse(const QString &path, const QByteArray &start, qint64 size)
{
    writeBytes(path, start);
    QVERIFY(QFile::resize(path, size));
}

} // namespace

class tst_recoveryoffer : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_cache;
    std::unique_ptr<QTemporaryDir> m_state;
    std::unique_ptr<QTemporaryDir> m_files;
    QString file(const QString &name) const { return m_files->filePath(name); }
    // Two journals of killed instances; returns the texts they show.
    QStringList twoKilled();

private slots:
    void initTestCase();
    void init();
    void windowOfItsOwn_data();
    void windowOfItsOwn();
    void staleLocks_data();
    void staleLocks();
    void leftoverCopies();
    void linkedJournal();
    void replacedSaveTarget();
    void largeJournal_data();
    void largeJournal();
    void oneFullStop();
};

void tst_recoveryoffer::initTestCase()
{
    QVERIFY(m_cache.isValid());
    qputenv("XDG_CACHE_HOME", m_cache.path().toLocal8Bit());
}

void tst_recoveryoffer::init()
{
    m_state = std::make_unique<QTemporaryDir>();
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_state->isValid() && m_files->isValid());
    qputenv("XDG_STATE_HOME", m_state->path().toLocal8Bit());
    QVERIFY(!RecoveryFolder::ensure().isEmpty());
}

QStringList tst_recoveryoffer::twoKilled()
{
    QTemporaryDir config;
    QStringList shown;
    for (const char *typed : {"first", "second"}) {
        JournalDriver child(config.path());
        if (!child.started())
            return {};
        child.send(QByteArray("type ") + typed);
        shown << child.synced();
        child.kill();
    }
    return shown;
}

void tst_recoveryoffer::windowOfItsOwn_data()
{
    QTest::addColumn<bool>("windowStarts");
    QTest::newRow("a new window") << true;
    QTest::newRow("no new window can start") << false;
}

void tst_recoveryoffer::windowOfItsOwn()
{
    QFETCH(bool, windowStarts);
    // Two orphaned journals, both recovered: the first opens here, the
    // second in a new window of the program, which takes its journal over.
    // Nothing asks to save or drop the first one.
    const QStringList shown = twoKilled();
    QCOMPARE(shown.size(), 2);
    const QStringList journals = RecoveryFolder::journals();
    QCOMPARE(journals.size(), 2);

    MainFixture f;
    f.platform.startSucceeds = windowStarts;
    f.prompts.answerMsgBox(IPrompts::Yes);
    f.prompts.answerMsgBox(IPrompts::Yes);
    if (!windowStarts)
        f.prompts.answerMsgBox(IPrompts::OK);
    f.form->offerRecovery();
    QCOMPARE(f.prompts.unexpected(), 0);
    QCOMPARE(f.prompts.pending(), 0);
    QCOMPARE(f.editor().text(), shown.at(0));
    QCOMPARE(f.form->recovery().keeper().journalPath(), journals.at(0));
    QCOMPARE(f.platform.started.size(), 1);
    QCOMPARE(f.platform.started.at(0).first, QCoreApplication::applicationFilePath());
    const QStringList args = f.platform.started.at(0).second;
    QCOMPARE(args, (QStringList{QStringLiteral("--"), RecoveryOffer::HandOverArgument, journals.at(1)}));
    QVERIFY(QFile::exists(journals.at(1)));

    if (!windowStarts) {
        QVERIFY(f.prompts.last(ScriptedPrompts::Kind::MsgBox)
                    .text.startsWith(QStringLiteral("No new window could be opened for the unsaved work")));
        // Kept for the next start, which offers it again.
        MainFixture next;
        next.prompts.answerMsgBox(IPrompts::Yes);
        next.form->offerRecovery();
        QCOMPARE(next.prompts.count(ScriptedPrompts::Kind::MsgBox), 1);
        QCOMPARE(next.editor().text(), shown.at(1));
        return;
    }
    // The new window: the program started with those arguments (the ones
    // after "--" are its own) recovers the journal without asking again.
    MainFixture other(false);
    StartUp s(*other.form);
    s.setPause(&noPause);
    s.run(args.mid(1));
    QCOMPARE(other.prompts.count(ScriptedPrompts::Kind::MsgBox), 0);
    QCOMPARE(other.editor().text(), shown.at(1));
    QCOMPARE(other.doc().TextChanged, qint16(-1));
    QCOMPARE(other.form->recovery().keeper().journalPath(), journals.at(1));
    // The first window's work is still there, and still journalled.
    QCOMPARE(f.editor().text(), shown.at(0));
    QVERIFY(QFile::exists(journals.at(0)));
    // A handed journal must be one of the recovery folder's.
    QCOMPARE(RecoveryOffer::handedJournal({RecoveryOffer::HandOverArgument, file(QStringLiteral("x.vjournal"))}),
             QString());
    QCOMPARE(RecoveryOffer::handedJournal({RecoveryOffer::HandOverArgument, journals.at(1)}), journals.at(1));
}

void tst_recoveryoffer::staleLocks_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("offered");
    QTest::newRow("empty") << QStringLiteral("empty") << true;
    QTest::newRow("garbage") << QStringLiteral("garbage") << true;
    QTest::newRow("a link") << QStringLiteral("link") << true;
    QTest::newRow("names a live process of another program") << QStringLiteral("other program") << true;
    QTest::newRow("names the same program started after it") << QStringLiteral("started later") << true;
    QTest::newRow("names the same program running since before") << QStringLiteral("running") << false;
}

void tst_recoveryoffer::staleLocks()
{
    QFETCH(QString, lock);
    QFETCH(bool, offered);
    // A killed instance's journal; then its lock file is made into what a
    // crash, a damaged disk or a reused process number can leave.
    QTemporaryDir config;
    QString shown;
    QString journal;
    {
        JournalDriver child(config.path());
        QVERIFY(child.started());
        QCOMPARE(child.send("type kept%20work"), QByteArray("ok"));
        shown = child.synced();
        journal = QString::fromUtf8(child.send("journal").mid(8));
        child.kill();
    }
    const QString lockPath = journal + QStringLiteral(".lock");
    QVERIFY(QFile::exists(lockPath));
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    QProcess other;
    std::unique_ptr<JournalDriver> driver;
    QByteArray lockText;
    if (lock == QLatin1String("empty")) {
        writeBytes(lockPath, QByteArray());
    } else if (lock == QLatin1String("garbage")) {
        writeBytes(lockPath, QByteArray("\x01\x02 not a lock\n", 14));
    } else if (lock == QLatin1String("link")) {
        writeBytes(file(QStringLiteral("target")), "untouched\n");
        QVERIFY(QFile::remove(lockPath));
        QVERIFY(QFile::link(file(QStringLiteral("target")), lockPath));
    } else if (lock == QLatin1String("other program")) {
        other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(other.waitForStarted());
        writeBytes(lockPath, QByteArray::number(other.processId()) + "\nvoror_journaldriver\n" + host + '\n');
    } else {
        // A live instance of the same program; the lock names it.
        driver = std::make_unique<JournalDriver>(config.path());
        QVERIFY(driver->started());
        QCOMPARE(driver->send("journal"), QByteArray("journal -"));
        writeBytes(lockPath, QByteArray::number(driver->pid()) + "\nvoror_journaldriver\n" + host + "\n\n"
                                 + QSysInfo::bootUniqueId() + '\n');
        if (lock == QLatin1String("started later")) {
            // Written an hour before that process began.
            QFile f(lockPath);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
    }

    MainFixture f;
    f.prompts.answerMsgBox(IPrompts::Yes);
    f.form->offerRecovery();
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), offered ? 1 : 0);
    QCOMPARE(f.editor().text(), offered ? shown : QString());
    if (offered)
        QCOMPARE(f.form->recovery().keeper().journalPath(), journal);
    else
        QVERIFY(QFile::exists(journal));
    if (lock == QLatin1String("link"))
        QCOMPARE(readBytes(file(QStringLiteral("target"))), QByteArray("untouched\n"));
    if (other.state() != QProcess::NotRunning) {
        other.kill();
        other.waitForFinished();
    }
}

void tst_recoveryoffer::leftoverCopies()
{
    // The copies of old contents that in-place saves left: those of ended
    // processes go, unless a record or a journal still needs them.
    const QString folder = TextFileIo::backupFolder();
    QVERIFY(!folder.isEmpty());
    const qint64 ended = endedPid();
    const qint64 own = QCoreApplication::applicationPid();
    const QString based = file(QStringLiteral("based.txt"));
    writeBytes(based, "base\n");
    const FileStamp stamp = TextFileIo::stampOf(based);
    const QStringList names{
        QStringLiteral("gone.txt-12-%1.old").arg(ended),
        QStringLiteral("a-name-with-dashes.txt-12-%1.old").arg(ended),
        QStringLiteral("running.txt-12-%1.old").arg(own),
        QStringLiteral("named.txt-12-%1.old").arg(ended),
        QStringLiteral("based.txt-%1-%2.old").arg(stamp.inode).arg(ended),
        QStringLiteral("not a copy.old"),
    };
    for (const QString &name : names)
        writeBytes(folder + QLatin1Char('/') + name, "old bytes\n");
    // A record set aside names one.
    writeBytes(RecoveryFolder::path() + QStringLiteral("/x.vsave.bad"),
               "voror-in-place-save 1\n" + QUrl::toPercentEncoding(file(QStringLiteral("named.txt"))) + '\n'
                   + QUrl::toPercentEncoding(folder + QLatin1Char('/') + names.at(3)) + "\n1 12 10 0\n20\n"
                   + QByteArray::number(ended) + " 0\n");
    // A journal built on based.txt, kept for later.
    JournalFormat::Header h;
    h.path = based;
    writeBytes(RecoveryFolder::newName(RecoveryFolder::JournalSuffix),
               JournalFormat::opening() + JournalFormat::headerRecord(h)
                   + JournalFormat::baseFileRecord(based, stamp, QByteArray(20, 'd'))
                   + JournalFormat::editRecord(0, 0, QStringLiteral("x")));

    MainFixture f;
    f.prompts.answerMsgBox(IPrompts::Cancel);   // later
    f.form->offerRecovery();
    QCOMPARE(f.prompts.unexpected(), 0);
    QStringList left = copies();
    left.sort();
    QStringList expected{names.at(2), names.at(3), names.at(4), names.at(5)};
    expected.sort();
    QCOMPARE(left, expected);
    for (const QString &name : expected)
        QFile::remove(folder + QLatin1Char('/') + name);
}

void tst_recoveryoffer::linkedJournal()
{
    // A journal name that is a link: never followed, never cut back (its
    // target holds a journal with a torn tail, which a journal of the
    // folder would have cut off).
    const QString target = file(QStringLiteral("elsewhere"));
    const QByteArray bytes = smallJournal("text") + "torn tail";
    writeBytes(target, bytes);
    const QString link = RecoveryFolder::path() + QStringLiteral("/linked.vjournal");
    QVERIFY(QFile::link(target, link));

    MainFixture f;
    f.prompts.answerMsgBox(IPrompts::OK);
    f.form->offerRecovery();
    QCOMPARE(f.prompts.unexpected(), 0);
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 1);
    const QString told = f.prompts.last(ScriptedPrompts::Kind::MsgBox).text;
    QVERIFY2(told.startsWith(QStringLiteral("A recovery journal cannot be used: it is a symbolic link, not a journal.")),
             qPrintable(told));
    QCOMPARE(readBytes(target), bytes);
    QVERIFY(QFileInfo(link + QStringLiteral(".bad")).isSymLink());
    QCOMPARE(f.editor().text(), QString());
}

void tst_recoveryoffer::replacedSaveTarget()
{
    // An in-place save killed half-way; then another file takes the name.
    // Putting the old contents back writes nothing into that other file.
    const QString path = file(QStringLiteral("saved.txt"));
    const QString link = file(QStringLiteral("second-name.txt"));
    writeBytes(path, QByteArray(3 << 20, 'o'));
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    QTemporaryDir config;
    {
        JournalDriver child(config.path());
        QVERIFY(child.started());
        QCOMPARE(child.send("stallsave " + path.toUtf8() + " inplace"), QByteArray("stalled"));
        child.kill();
    }
    QCOMPARE(inFolder(QStringLiteral("*.vsave")).size(), 1);
    const QStringList copy = copies();
    QCOMPARE(copy.size(), 1);
    writeBytes(file(QStringLiteral("new.txt")), "another file\n");
    QVERIFY(::rename(QFile::encodeName(file(QStringLiteral("new.txt"))).constData(),
                     QFile::encodeName(path).constData())
            == 0);

    {
        MainFixture f;
        f.prompts.answerMsgBox(IPrompts::Yes);
        f.prompts.answerMsgBox(IPrompts::OK);
        f.form->offerRecovery();
        QCOMPARE(f.prompts.unexpected(), 0);
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 2);
        const QString told = f.prompts.last(ScriptedPrompts::Kind::MsgBox).text;
        QVERIFY2(told.contains(path + QStringLiteral(" is no longer the file that was being saved")), qPrintable(told));
        QVERIFY(!told.contains(QStringLiteral("..")));
        QCOMPARE(readBytes(path), QByteArray("another file\n"));
        QCOMPARE(readBytes(link).left(1), QByteArray("N"));
    }
    // Set aside with its copy, and not asked about again.
    QVERIFY(inFolder(QStringLiteral("*.vsave")).isEmpty());
    QCOMPARE(inFolder(QStringLiteral("*.vsave.bad")).size(), 1);
    MainFixture again;
    again.form->offerRecovery();
    QCOMPARE(again.prompts.count(ScriptedPrompts::Kind::MsgBox), 0);
    QCOMPARE(copies(), copy);
    QVERIFY(QFile::remove(QDir(TextFileIo::backupFolder()).filePath(copy.at(0))));
}

void tst_recoveryoffer::largeJournal_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("told");   // empty: recovered
    QTest::newRow("larger than any journal") << QStringLiteral("huge")
                                             << QStringLiteral("than the journal of any text Voror can hold");
    QTest::newRow("a record larger than any text") << QStringLiteral("record")
                                                   << QStringLiteral("the text it starts from is damaged");
    QTest::newRow("a small journal with a long torn tail") << QStringLiteral("tail") << QString();
}

void tst_recoveryoffer::largeJournal()
{
    QFETCH(QString, kind);
    QFETCH(QString, told);
    // Sparse files: gigabytes long, next to nothing on the disk.
    const QString journal = RecoveryFolder::newName(RecoveryFolder::JournalSuffix);
    const QByteArray head = JournalFormat::opening() + JournalFormat::headerRecord(JournalFormat::Header());
    qint64 validBytes = 0;
    if (kind == QLatin1String("huge")) {
        sparse(journal, smallJournal("text"), JournalReader::LargestJournal + 1);
    } else if (kind == QLatin1String("record")) {
        const qint64 length = 2 * JournalReader::LargestText;
        sparse(journal, head + JournalFormat::frameStart(JournalFormat::Record::Snapshot, quint64(length)),
               head.size() + JournalFormat::FrameBytes + length);
    } else {
        const QByteArray bytes = smallJournal("small text");
        validBytes = bytes.size();
        sparse(journal, bytes, qint64(3) << 30);
    }
    const bool measured = resetPeak();
    const qint64 before = peakResident();

    MainFixture f;
    f.prompts.answerMsgBox(told.isEmpty() ? IPrompts::Yes : IPrompts::OK);
    f.form->offerRecovery();
    QCOMPARE(f.prompts.unexpected(), 0);
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 1);
    const QString text = f.prompts.last(ScriptedPrompts::Kind::MsgBox).text;
    if (told.isEmpty()) {
        QCOMPARE(f.editor().text(), QStringLiteral("edited small text"));
        // Cut back to its last complete record as the window goes on with it.
        QCOMPARE(QFileInfo(journal).size(), validBytes);
    } else {
        QVERIFY2(text.contains(told), qPrintable(text));
        QVERIFY(QFile::exists(journal + QStringLiteral(".bad")));
        QCOMPARE(f.editor().text(), QString());
    }
    // Read a record at a time: the gigabytes never come into memory.
    if (measured)
        QVERIFY2(peakResident() - before < (qint64(256) << 20),
                 qPrintable(QStringLiteral("%1 MB").arg((peakResident() - before) >> 20)));
    QFile::remove(journal + QStringLiteral(".bad"));
}

void tst_recoveryoffer::oneFullStop()
{
    // The journal's file became a pipe: the reason the reading gives ends
    // in a full stop of its own, and the message adds none.
    const QString path = file(QStringLiteral("pipe.txt"));
    writeBytes(path, "base text\n");
    QByteArray bytes;
    {
        MainFixture f;
        QVERIFY(f.form->fileOpener().LoadDocument(path));
        f.doc().markClean();
        QTest::keyClicks(&f.editor(), QStringLiteral("typed"));
        f.form->recovery().keeper().flushNow();
        bytes = readBytes(f.form->recovery().keeper().journalPath());
    }
    QVERIFY(QFile::remove(path));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    writeBytes(RecoveryFolder::newName(RecoveryFolder::JournalSuffix), bytes);

    MainFixture f;
    f.prompts.answerMsgBox(IPrompts::Yes);
    f.prompts.answerMsgBox(IPrompts::OK);
    f.form->offerRecovery();
    QCOMPARE(f.prompts.unexpected(), 0);
    const QString told = f.prompts.last(ScriptedPrompts::Kind::MsgBox).text;
    QVERIFY2(told.contains(QStringLiteral("another special file.\r\n")), qPrintable(told));
    QVERIFY2(!told.contains(QStringLiteral("..")), qPrintable(told));
    QCOMPARE(f.editor().text(), QStringLiteral("typed"));
    QCOMPARE(f.doc().CurrentFile, QString());
}

QTEST_MAIN(tst_recoveryoffer)
#include "tst_recoveryoffer.moc"
