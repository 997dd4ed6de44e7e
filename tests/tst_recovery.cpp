// The recovery journal: work survives a killed program, a damaged journal
// is never lost silently, clean ends leave nothing behind, a failing
// journal never stops typing or saving, and an in-place save cut short can
// be undone.
#include <QAction>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "FileBytes.h"
#include "TestSupport.h"
#include "journaldriver/JournalDriver.h"
#include "recovery/JournalFormat.h"
#include "recovery/JournalKeeper.h"
#include "recovery/JournalReader.h"
#include "recovery/RecoveryFolder.h"
#include "recovery/RecoveryJournal.h"
#include "recovery/RecoveryOffer.h"
#include "document/DocumentState.h"
#include "shell/FileOpener.h"
#include "shell/FileSaver.h"
#include "engine/file/TextFileIo.h"
#include "engine/text/TextDocument.h"

namespace {

using Driver = JournalDriver;

QByteArray utf16leCr(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : t) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

QStringList inFolder(const QString &pattern)
{
    return QDir(RecoveryFolder::path()).entryList({pattern}, QDir::Files | QDir::Hidden);
}

char firstByte(const QString &path)
{
    QFile f(path);
    char c = 0;
    return f.open(QIODevice::ReadOnly) && f.getChar(&c) ? c : char(0);
}

// The copies of old contents that in-place saves keep.
QStringList copies()
{
    return QDir(TextFileIo::backupFolder()).entryList({QStringLiteral("*.old")}, QDir::Files | QDir::Hidden);
}

QByteArray md5Of(const QString &path)
{
    QFile f(path);
    QCryptographicHash h(QCryptographicHash::Md5);
    if (f.open(QIODevice::ReadOnly))
        h.addData(&f);
    return h.result().toHex();
}

} // namespace

class tst_recovery : public QObject {
    Q_OBJECT
private:
    // The copies of in-place saves, this process's and the drivers' alike.
    QTemporaryDir m_cache;
    std::unique_ptr<QTemporaryDir> m_state;
    std::unique_ptr<QTemporaryDir> m_files;
    QString file(const QString &name) const { return m_files->filePath(name); }
    // Builds a journal in a window of this process: text1 written, then
    // text2 one typed key later; returns the journal's bytes.
    QByteArray twoStepJournal(QString &text1, QString &text2);

private slots:
    void initTestCase();
    void init();
    void crash_data();
    void crash();
    void answers_data();
    void answers();
    void corruption_data();
    void corruption();
    void baseFileChanged();
    void touchedBase_data();
    void touchedBase();
    void interruptedSaveAnsweredNo();
    void killedSaveTemporary_data();
    void killedSaveTemporary();
    void formatOne();
    void noJournalLeft_data();
    void noJournalLeft();
    void fullDisk();
    void twoInstances();
    void menuItem();
    void interruptedInPlaceSave_data();
    void interruptedInPlaceSave();
    void recordChecksum_data();
    void recordChecksum();
};

void tst_recovery::initTestCase()
{
    QVERIFY(m_cache.isValid());
    qputenv("XDG_CACHE_HOME", m_cache.path().toLocal8Bit());
}

void tst_recovery::init()
{
    m_state = std::make_unique<QTemporaryDir>();
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_state->isValid() && m_files->isValid());
    qputenv("XDG_STATE_HOME", m_state->path().toLocal8Bit());
}

void tst_recovery::crash_data()
{
    QTest::addColumn<QByteArray>("fileBytes");      // empty: a new document
    QTest::addColumn<QList<QByteArray>>("script");  // commands before the last sync
    QTest::addColumn<bool>("killDuringSave");

    QTest::newRow("typing into a new document")
        << QByteArray() << QList<QByteArray>{"type Hello", "enter", "type world%20of%20text"} << false;
    QTest::newRow("opened UTF-16 CR file")
        << utf16leCr(QStringLiteral("first line\r\nsecond line\r\nthird \u00e9 line"))
        << QList<QByteArray>{"caret 14", "type inserted%20", "enter", "type more"} << false;
    QTest::newRow("paste of 1 MB")
        << QByteArray() << QList<QByteArray>{"type before%20", "paste 1048576", "type after"} << false;
    QTest::newRow("undo and redo")
        << QByteArray("abc\ndef\n")
        << QList<QByteArray>{"caret 3", "type XYZ", "enter", "type 123", "undo", "undo", "redo", "caret 0",
                             "type Q", "undo"}
        << false;
    // Undoing the deletion of the whole text brings most of it back in one
    // edit: the journal takes a snapshot instead of a record of it.
    QByteArray lines;
    for (int i = 0; lines.size() < (3 << 20); ++i)
        lines += "line " + QByteArray::number(i) + " of a large file\n";
    QTest::newRow("undo of deleting a large text")
        << lines << QList<QByteArray>{"caret 7", "type typed", "selectall", "delete", "type x", "undo", "undo",
                                      "caret 0", "type head"}
        << false;
    QTest::newRow("Replace All of a few words")
        << QByteArray("abc\nxyz\ndef xyz\n")
        << QList<QByteArray>{"replaceall xyz Q%C3%A9", "caret 0", "type typed", "undo", "undo", "redo"} << false;
    lines.clear();
    for (int i = 0; i < 300000; ++i)
        lines += "abc xyz " + QByteArray::number(i) + '\n';
    QTest::newRow("Replace All over a 4 MB file")
        << lines << QList<QByteArray>{"replaceall xyz Q%C3%A9", "caret 5", "type typed", "undo", "redo"} << false;
    QTest::newRow("during a save")
        << QByteArray(8 << 20, 'o') + QByteArray("\nend\n") << QList<QByteArray>{"caret 5", "type typed"}
        << true;
}

void tst_recovery::crash()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(QList<QByteArray>, script);
    QFETCH(bool, killDuringSave);

    const QString path = fileBytes.isEmpty() ? QString() : file(QStringLiteral("doc.txt"));
    if (!path.isEmpty())
        writeBytes(path, fileBytes);
    QTemporaryDir config;
    QString shown;
    bool saveFinished = false;
    {
        Driver child(config.path());
        QVERIFY(child.started());
        if (!path.isEmpty())
            QCOMPARE(child.send("open " + path.toUtf8()), QByteArray("ok"));
        for (const QByteArray &command : script)
            QCOMPARE(child.send(command), QByteArray("ok"));
        shown = child.synced();
        QVERIFY(child.send("journal") != "journal -");
        if (killDuringSave) {
            QCOMPARE(child.send("save"), QByteArray("saving"));
            // Killed while the file is written (or just after, when the
            // save is quicker than the kill).
            child.kill();
            saveFinished = false;
        } else {
            child.kill();
        }
    }
    QVERIFY(!shown.isEmpty());

    MainFixture f;
    f.prompts.answerMsgBox(IPrompts::Yes);
    f.form->offerRecovery();
    const int questions = f.prompts.count(ScriptedPrompts::Kind::MsgBox);
    if (killDuringSave && questions == 0) {
        // The save won the race: the journal went with it, and the file
        // holds the text.
        saveFinished = true;
        QCOMPARE(QString::fromUtf8(readBytes(path)).replace(QStringLiteral("\n"), QStringLiteral("\r\n")), shown);
        return;
    }
    QVERIFY(!saveFinished);
    QCOMPARE(questions, 1);
    const auto q = f.prompts.last(ScriptedPrompts::Kind::MsgBox);
    QVERIFY2(q.text.startsWith(QStringLiteral("Voror found unsaved work from ")), qPrintable(q.text));
    QVERIFY(q.text.endsWith((path.isEmpty() ? QStringLiteral("Untitled") : path) + QStringLiteral(". Recover it?")));
    QCOMPARE(q.style & 0xFF, RecoveryOffer::QuestionStyle);
    QVERIFY(q.style & IPrompts::CancelMeansLater);
    QCOMPARE(f.editor().text(), shown);
    QCOMPARE(f.doc().TextChanged, qint16(-1));
    QCOMPARE(f.doc().CurrentFile, path);

    // Saved, the text goes back in the file's encoding and breaks.
    const QString target = path.isEmpty() ? file(QStringLiteral("new.txt")) : path;
    f.prompts.answerMsgBox(IPrompts::OK);
    if (path.isEmpty())
        f.prompts.answerSaveFile({true, target, 0});
    QVERIFY(f.form->fileSaver().Save());
    QByteArray expected;
    if (fileBytes.startsWith("\xFF\xFE"))
        expected = utf16leCr(shown);
    else if (path.isEmpty())
        expected = shown.toUtf8();
    else
        expected = shown.toUtf8().replace("\r\n", "\n");
    QCOMPARE(readBytes(target), expected);
    QVERIFY(inFolder(QStringLiteral("*.vjournal")).isEmpty());
    QVERIFY(inFolder(QStringLiteral("*.bad")).isEmpty());
    // Nothing of a killed save is left beside the file.
    QVERIFY(QDir(m_files->path()).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
}

void tst_recovery::answers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("textRecovered");
    QTest::addColumn<int>("journalsKept");
    // Yes: the first journal goes on in this window, the second is handed
    // to a new window (which takes it over): both stay.
    QTest::newRow("yes") << int(IPrompts::Yes) << true << 2;
    QTest::newRow("no") << int(IPrompts::No) << false << 0;
    QTest::newRow("later") << int(IPrompts::Cancel) << false << 2;
}

void tst_recovery::answers()
{
    QFETCH(int, answer);
    QFETCH(bool, textRecovered);
    QFETCH(int, journalsKept);

    // Two killed instances: their journals are offered one after another.
    QTemporaryDir config;
    QStringList shown;
    for (const char *typed : {"first", "second"}) {
        Driver child(config.path());
        QVERIFY(child.started());
        QCOMPARE(child.send(QByteArray("type ") + typed), QByteArray("ok"));
        shown << child.synced();
        child.kill();
    }
    const QStringList journals = RecoveryFolder::journals();
    QCOMPARE(journals.size(), 2);

    MainFixture f;
    f.prompts.answerMsgBox(answer);
    f.prompts.answerMsgBox(answer);
    f.form->offerRecovery();
    // Nothing asks to save or drop the first recovered text.
    QCOMPARE(f.prompts.unexpected(), 0);
    QCOMPARE(f.prompts.pending(), 0);
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 2);
    if (textRecovered) {
        QCOMPARE(f.editor().text(), shown.at(0));
        QCOMPARE(f.doc().TextChanged, qint16(-1));
        QCOMPARE(f.form->recovery().keeper().journalPath(), journals.at(0));
        QCOMPARE(f.platform.started.size(), 1);
        QCOMPARE(f.platform.started.at(0).second,
                 (QStringList{QStringLiteral("--"), RecoveryOffer::HandOverArgument, journals.at(1)}));
    } else {
        QCOMPARE(f.editor().text(), QString());
        QVERIFY(f.platform.started.isEmpty());
    }
    QCOMPARE(inFolder(QStringLiteral("*.vjournal")).size(), journalsKept);
}

QByteArray tst_recovery::twoStepJournal(QString &text1, QString &text2)
{
    MainFixture f;
    JournalKeeper &keeper = f.form->recovery().keeper();
    QTest::keyClicks(&f.editor(), QStringLiteral("abc"));
    QTest::keyClick(&f.editor(), Qt::Key_Return);
    keeper.flushNow();
    text1 = f.editor().text();
    QTest::keyClicks(&f.editor(), QStringLiteral("d"));
    keeper.flushNow();
    text2 = f.editor().text();
    return readBytes(keeper.journalPath());
}

void tst_recovery::corruption_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("expect");   // 1: text1, 2: text2, 0: kept aside with a message

    // The last record is the edit of one typed key.
    const int lastRecord = JournalFormat::FrameBytes + 16 + 1;
    for (int cut = 0; cut < lastRecord; ++cut)
        QTest::addRow("cut %d bytes into the last record", cut) << QStringLiteral("cut") << cut << 1;
    QTest::newRow("garbage appended") << QStringLiteral("garbage") << 0 << 2;
    QTest::newRow("future version header") << QStringLiteral("version") << 0 << 0;
    QTest::newRow("damaged header") << QStringLiteral("header") << 0 << 0;
    QTest::newRow("not a journal") << QStringLiteral("foreign") << 0 << 0;
}

void tst_recovery::corruption()
{
    QFETCH(QString, damage);
    QFETCH(int, at);
    QFETCH(int, expect);

    QString text1, text2;
    QByteArray bytes = twoStepJournal(text1, text2);
    QVERIFY(!bytes.isEmpty());
    QVERIFY(text1 != text2);
    QVERIFY(inFolder(QStringLiteral("*.vjournal")).isEmpty());   // a clean end removed it
    const int lastRecord = JournalFormat::FrameBytes + 16 + 1;
    if (damage == QLatin1String("cut"))
        bytes.truncate(bytes.size() - lastRecord + at);
    else if (damage == QLatin1String("garbage"))
        bytes += QByteArray("\x04garbage that is not a record\x00\x01", 33);
    else if (damage == QLatin1String("version"))
        bytes[8] = char(JournalFormat::Version + 1);
    else if (damage == QLatin1String("header"))
        bytes[JournalFormat::OpeningBytes + 12] = char(bytes[JournalFormat::OpeningBytes + 12] ^ 0x55);
    else
        bytes = QByteArray("just some text, not a journal\n");
    QVERIFY(RecoveryFolder::ensure().size() > 0);
    const QString journal = RecoveryFolder::newName(RecoveryFolder::JournalSuffix);
    writeBytes(journal, bytes);

    MainFixture f;
    f.prompts.answerMsgBox(expect == 0 ? IPrompts::OK : IPrompts::Yes);
    f.form->offerRecovery();
    QCOMPARE(f.prompts.unexpected(), 0);
    const auto q = f.prompts.last(ScriptedPrompts::Kind::MsgBox);
    if (expect == 0) {
        // Told, and kept aside: nothing is deleted.
        QVERIFY2(q.text.startsWith(QStringLiteral("A recovery journal cannot be used: ")), qPrintable(q.text));
        QVERIFY(q.text.contains(journal + QStringLiteral(".bad")));
        QCOMPARE(readBytes(journal + QStringLiteral(".bad")), bytes);
        QVERIFY(!QFile::exists(journal));
        QCOMPARE(f.editor().text(), QString());
        if (damage == QLatin1String("version"))
            QVERIFY(q.text.contains(QStringLiteral("newer version")));
    } else {
        QVERIFY(q.text.startsWith(QStringLiteral("Voror found unsaved work")));
        QCOMPARE(f.editor().text(), expect == 1 ? text1 : text2);
        // The window goes on with the journal, cut back to its last
        // complete record: never deleted.
        QVERIFY(QFile::exists(journal));
        QCOMPARE(f.form->recovery().keeper().journalPath(), journal);
        QTest::keyClicks(&f.editor(), QStringLiteral("e"));
        f.form->recovery().keeper().flushNow();
        TextDocument rebuilt;
        QCOMPARE(JournalReader::rebuild(JournalReader::read(journal), rebuilt), QString());
        QCOMPARE(rebuilt.text(), f.editor().text());
    }
}

void tst_recovery::baseFileChanged()
{
    // A journal built on a file holds only the edits: when the file's bytes
    // have changed since and no copy of the old ones is kept, the work
    // cannot be rebuilt. What was typed comes back all the same, untitled,
    // and the journal is kept aside whole.
    const QString path = file(QStringLiteral("base.txt"));
    writeBytes(path, "base text\nsecond line\n");
    QByteArray bytes;
    {
        MainFixture f;
        QVERIFY(f.form->fileOpener().LoadDocument(path));
        f.doc().markClean();
        QTest::keyClicks(&f.editor(), QStringLiteral("typed "));
        f.editor().setSelStart(int(f.editor().text().indexOf(QStringLiteral("second"))));
        QTest::keyClicks(&f.editor(), QStringLiteral("more"));
        QTest::keyClick(&f.editor(), Qt::Key_Backspace);
        f.form->recovery().keeper().flushNow();
        bytes = readBytes(f.form->recovery().keeper().journalPath());
    }
    QVERIFY(!bytes.isEmpty());
    writeBytes(path, "changed by another program\n");
    const QString journal = RecoveryFolder::newName(RecoveryFolder::JournalSuffix);
    writeBytes(journal, bytes);

    MainFixture f;
    f.prompts.answerMsgBox(IPrompts::Yes);
    f.prompts.answerMsgBox(IPrompts::OK);
    f.form->offerRecovery();
    QCOMPARE(f.prompts.unexpected(), 0);
    const auto q = f.prompts.last(ScriptedPrompts::Kind::MsgBox);
    QVERIFY2(q.text.contains(QStringLiteral("has been changed since")), qPrintable(q.text));
    QVERIFY2(q.text.contains(QStringLiteral("kept as ") + journal + QStringLiteral(".bad")), qPrintable(q.text));
    QCOMPARE(readBytes(journal + QStringLiteral(".bad")), bytes);
    QCOMPARE(f.editor().text(), QStringLiteral("typed \r\n\r\nmor"));
    QCOMPARE(f.doc().CurrentFile, QString());
    QCOMPARE(f.doc().TextChanged, qint16(-1));
    QCOMPARE(readBytes(path), QByteArray("changed by another program\n"));
    // The recovered pieces are journalled anew.
    f.form->recovery().keeper().flushNow();
    TextDocument rebuilt;
    QCOMPARE(JournalReader::rebuild(JournalReader::read(f.form->recovery().keeper().journalPath()), rebuilt),
             QString());
    QCOMPARE(rebuilt.text(), f.editor().text());
}

void tst_recovery::touchedBase_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("touched") << QStringLiteral("touch");
    QTest::newRow("replaced by the same bytes") << QStringLiteral("copy");
}

void tst_recovery::touchedBase()
{
    QFETCH(QString, how);
    // Killed with unsaved work; then the file gets another time (or is
    // replaced by a file of the same bytes): the work is rebuilt on it, as
    // the document of that file.
    const QString path = file(QStringLiteral("touched.txt"));
    writeBytes(path, "line one\nline two\n");
    QTemporaryDir config;
    QString shown;
    {
        Driver child(config.path());
        QVERIFY(child.started());
        QCOMPARE(child.send("open " + path.toUtf8()), QByteArray("ok"));
        QCOMPARE(child.send("caret 5"), QByteArray("ok"));
        QCOMPARE(child.send("type typed%20"), QByteArray("ok"));
        shown = child.synced();
        child.kill();
    }
    if (how == QLatin1String("touch")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600), QFileDevice::FileModificationTime));
    } else {
        const QString other = file(QStringLiteral("other.txt"));
        writeBytes(other, readBytes(path));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(other, path));
    }

    MainFixture f;
    f.prompts.answerMsgBox(IPrompts::Yes);
    f.form->offerRecovery();
    QCOMPARE(f.prompts.unexpected(), 0);
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 1);
    QCOMPARE(f.editor().text(), shown);
    QCOMPARE(f.doc().CurrentFile, path);
    QVERIFY(inFolder(QStringLiteral("*.bad")).isEmpty());
    // Saved without a word about a changed file.
    f.prompts.answerMsgBox(IPrompts::OK);
    QVERIFY(f.form->fileSaver().Save());
    QCOMPARE(f.prompts.unexpected(), 0);
    QCOMPARE(readBytes(path), shown.toUtf8().replace("\r\n", "\n"));
    QVERIFY(inFolder(QStringLiteral("*.vjournal")).isEmpty());
}

void tst_recovery::interruptedSaveAnsweredNo()
{
    // An in-place save killed half-way, and No to putting the old contents
    // back: the file is as the save left it, and the work typed before the
    // save is rebuilt on the copy of the old contents, as a new untitled
    // document. The copy goes once the work is journalled on its own.
    const QString path = file(QStringLiteral("linked.txt"));
    const QString link = file(QStringLiteral("second-name.txt"));
    QByteArray old;
    for (int i = 0; old.size() < (3 << 20); ++i)
        old += "old line " + QByteArray::number(i) + '\n';
    writeBytes(path, old);
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    QTemporaryDir config;
    QString shown;
    {
        Driver child(config.path());
        QVERIFY(child.started());
        QCOMPARE(child.send("open " + path.toUtf8()), QByteArray("ok"));
        QCOMPARE(child.send("caret 9"), QByteArray("ok"));
        QCOMPARE(child.send("type typed%20before%20the%20save"), QByteArray("ok"));
        shown = child.synced();
        QCOMPARE(child.send("stallsave " + path.toUtf8() + " inplace"), QByteArray("stalled"));
        child.kill();
    }
    QCOMPARE(firstByte(path), 'N');
    QCOMPARE(copies().size(), 1);

    {
        MainFixture f;
        f.prompts.answerMsgBox(IPrompts::No);    // keep the file as it is
        f.prompts.answerMsgBox(IPrompts::Yes);   // recover the work
        f.prompts.answerMsgBox(IPrompts::OK);
        f.form->offerRecovery();
        QCOMPARE(f.prompts.unexpected(), 0);
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 3);
        const QString asked = f.prompts.asked.at(0).text;
        QVERIFY2(asked.contains(QStringLiteral("No keeps the file as it is now and deletes the copy")), qPrintable(asked));
        const auto told = f.prompts.last(ScriptedPrompts::Kind::MsgBox);
        QVERIFY2(told.text.contains(QStringLiteral("rebuilt on the old contents")), qPrintable(told.text));
        QCOMPARE(f.editor().text(), shown);
        QCOMPARE(f.doc().CurrentFile, QString());
        QCOMPARE(firstByte(path), 'N');
        // Needed until the work is journalled on its own.
        QCOMPARE(copies().size(), 1);
        f.form->recovery().keeper().flushNow();
        TextDocument rebuilt;
        QCOMPARE(JournalReader::rebuild(JournalReader::read(f.form->recovery().keeper().journalPath()), rebuilt),
                 QString());
        QCOMPARE(rebuilt.text(), shown);
        // As the program killed now would leave it.
        QVERIFY(QFile::copy(f.form->recovery().keeper().journalPath(), m_state->filePath(QStringLiteral("kept"))));
    }
    QVERIFY(inFolder(QStringLiteral("*.vjournal")).isEmpty());
    QVERIFY(QFile::rename(m_state->filePath(QStringLiteral("kept")),
                          RecoveryFolder::newName(RecoveryFolder::JournalSuffix)));
    MainFixture again;
    again.prompts.answerMsgBox(IPrompts::Yes);
    again.form->offerRecovery();
    QCOMPARE(again.prompts.unexpected(), 0);
    QCOMPARE(again.prompts.count(ScriptedPrompts::Kind::MsgBox), 1);
    QCOMPARE(again.editor().text(), shown);
    // Nothing needs the copy any more.
    QVERIFY(copies().isEmpty());
}

void tst_recovery::killedSaveTemporary_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("temporaryKept");
    QTest::newRow("recovered") << int(IPrompts::Yes) << false;
    QTest::newRow("discarded") << int(IPrompts::No) << false;
    QTest::newRow("later") << int(IPrompts::Cancel) << true;
}

void tst_recovery::killedSaveTemporary()
{
    QFETCH(int, answer);
    QFETCH(bool, temporaryKept);
    // A save by a new file, killed while that file is written: the hidden
    // file goes at the next start once its journal is dealt with.
    const QString path = file(QStringLiteral("doc.txt"));
    writeBytes(path, "some text\n");
    writeBytes(file(QStringLiteral(".doc.txt.1-2.tmp")), "not this program's");   // no process 1 wrote it
    QTemporaryDir config;
    QString shown;
    qint64 pid = 0;
    {
        Driver child(config.path());
        QVERIFY(child.started());
        pid = child.pid();
        QCOMPARE(child.send("open " + path.toUtf8()), QByteArray("ok"));
        QCOMPARE(child.send("type typed%20"), QByteArray("ok"));
        shown = child.synced();
        QCOMPARE(child.send("stallsave " + path.toUtf8() + " replace"), QByteArray("stalled"));
        child.kill();
    }
    const QString pattern = QStringLiteral(".doc.txt.%1-*.tmp").arg(pid);
    QCOMPARE(QDir(m_files->path()).entryList({pattern}, QDir::Files | QDir::Hidden).size(), 1);

    MainFixture f;
    f.prompts.answerMsgBox(answer);
    f.form->offerRecovery();
    QCOMPARE(f.prompts.unexpected(), 0);
    QCOMPARE(f.editor().text(), answer == IPrompts::Yes ? shown : QString());
    QCOMPARE(QDir(m_files->path()).entryList({pattern}, QDir::Files | QDir::Hidden).size(), temporaryKept ? 1 : 0);
    QVERIFY(QFile::exists(file(QStringLiteral(".doc.txt.1-2.tmp"))));
    QCOMPARE(readBytes(path), QByteArray("some text\n"));
}

void tst_recovery::formatOne()
{
    // A journal of the first format (its base record has no digest) still
    // reads back, on the file as it was.
    const QString path = file(QStringLiteral("one.txt"));
    writeBytes(path, "abc\n");
    JournalFormat::Header h;
    h.path = path;
    QByteArray bytes = JournalFormat::opening();
    bytes[8] = 1;
    bytes += JournalFormat::headerRecord(h);
    const FileStamp stamp = TextFileIo::stampOf(path);
    QByteArray base;
    JournalFormat::putU64(base, stamp.device);
    JournalFormat::putU64(base, stamp.inode);
    JournalFormat::putU64(base, quint64(stamp.size));
    JournalFormat::putU64(base, quint64(stamp.mtimeNs));
    base += path.toUtf8();
    bytes += JournalFormat::frame(JournalFormat::Record::BaseFile, base);
    bytes += JournalFormat::editRecord(3, 0, QStringLiteral("d"));
    QVERIFY(RecoveryFolder::ensure().size() > 0);
    const QString journal = RecoveryFolder::newName(RecoveryFolder::JournalSuffix);
    writeBytes(journal, bytes);
    const JournalReader::Contents c = JournalReader::read(journal);
    QVERIFY(c.readable && c.fromFile && c.baseDigest.isEmpty());
    TextDocument doc;
    QCOMPARE(JournalReader::rebuild(c, doc), QString());
    QCOMPARE(doc.text(), QStringLiteral("abcd\r\n"));
}

void tst_recovery::noJournalLeft_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("save") << QStringLiteral("save");
    QTest::newRow("save as") << QStringLiteral("save as");
    QTest::newRow("closed without saving") << QStringLiteral("close");
    QTest::newRow("replaced by a new document") << QStringLiteral("new");
    QTest::newRow("replaced by an opened file") << QStringLiteral("open");
    QTest::newRow("clean exit") << QStringLiteral("exit");
}

void tst_recovery::noJournalLeft()
{
    QFETCH(QString, how);
    const QString path = file(QStringLiteral("a.txt"));
    const QString other = file(QStringLiteral("b.txt"));
    writeBytes(path, "one\ntwo\n");
    writeBytes(other, "other\n");
    {
        MainFixture f;
        QVERIFY(f.form->fileOpener().LoadDocument(path));
        f.doc().markClean();
        QTest::keyClicks(&f.editor(), QStringLiteral("typed"));
        f.form->recovery().keeper().flushNow();
        QCOMPARE(inFolder(QStringLiteral("*.vjournal")).size(), 1);
        QCOMPARE(inFolder(QStringLiteral("*.lock")).size(), 1);
        if (how == QLatin1String("save")) {
            f.prompts.answerMsgBox(IPrompts::OK);
            QVERIFY(f.form->fileSaver().Save());
        } else if (how == QLatin1String("save as")) {
            f.prompts.answerSaveFile({true, file(QStringLiteral("c.txt")), 0});
            f.prompts.answerMsgBox(IPrompts::OK);
            QVERIFY(f.form->fileSaver().SaveAs());
        } else if (how == QLatin1String("close")) {
            f.prompts.answerMsgBox(IPrompts::No);
            QVERIFY(f.form->close());
            QVERIFY(f.platform.endProgramCalled);
        } else if (how == QLatin1String("new")) {
            f.prompts.answerMsgBox(IPrompts::No);
            f.form->CreateNew_Click(1);
        } else if (how == QLatin1String("open")) {
            f.prompts.answerMsgBox(IPrompts::No);
            f.prompts.answerOpenFile({true, other, 0});
            f.form->fileOpener().MMOpen_Click();
        }
        if (how != QLatin1String("exit")) {
            QCOMPARE(f.prompts.unexpected(), 0);
            QVERIFY(inFolder(QStringLiteral("*.vjournal")).isEmpty());
            // And stays so: nothing was edited since.
            QTest::qWait(50);
            f.form->recovery().keeper().flushNow();
            QVERIFY(inFolder(QStringLiteral("*.vjournal")).isEmpty());
        }
    }
    QVERIFY(inFolder(QStringLiteral("*.vjournal*")).isEmpty());
    QVERIFY(inFolder(QStringLiteral("*.lock")).isEmpty());
}

void tst_recovery::fullDisk()
{
    // A file-size limit stands for a small, full file system: a journal
    // write that would pass it fails (EFBIG) as one on a full disk does
    // (ENOSPC), while the document's own small file still saves.
    const QString path = file(QStringLiteral("small.txt"));
    writeBytes(path, "small file\n");
    MainFixture f;
    QVERIFY(f.form->fileOpener().LoadDocument(path));
    f.doc().markClean();
    JournalKeeper &keeper = f.form->recovery().keeper();
    QSignalSpy messages(f.form->statusBar(), &QStatusBar::messageChanged);

    // The limit is lifted however the test ends (the children of later
    // tests would inherit it).
    struct Limit {
        struct rlimit old;
        void (*oldHandler)(int) = SIG_DFL;
        bool set = false;
        void lift()
        {
            if (set) {
                setrlimit(RLIMIT_FSIZE, &old);
                std::signal(SIGXFSZ, oldHandler);
            }
            set = false;
        }
        ~Limit() { lift(); }
    } limit;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit.old), 0);
    limit.oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = limit.old;
    small.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    limit.set = true;

    // Paste, type elsewhere and undo both: the text stays small, the
    // journal's edits do not.
    f.editor().setSelText(QString(100 * 1024, QLatin1Char('p')));
    f.editor().setSelStart(0);
    QTest::keyClicks(&f.editor(), QStringLiteral("x"));
    f.editor().undo();
    f.editor().undo();
    QCOMPARE(f.editor().text(), QStringLiteral("small file\r\n"));
    f.prompts.answerMsgBox(IPrompts::OK);
    keeper.flushNow();
    QCOMPARE(messages.count(), 1);
    const QString told = messages.at(0).at(0).toString();
    QVERIFY(told.startsWith(QStringLiteral("The recovery journal cannot be written")));
    // The status bar cuts it off: it is shown whole, once, in a message.
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 1);
    QCOMPARE(f.prompts.last(ScriptedPrompts::Kind::MsgBox).text, told);
    QCOMPARE(f.prompts.last(ScriptedPrompts::Kind::MsgBox).style, 48);
    // Still failing (the whole text is now too large): not told again.
    f.editor().setSelText(QString(100 * 1024, QLatin1Char('q')));
    keeper.flushNow();
    QCOMPARE(messages.count(), 1);
    f.editor().undo();
    // Typing goes on, and saving works.
    f.editor().setSelStart(0);
    QTest::keyClicks(&f.editor(), QStringLiteral("typed "));
    QCOMPARE(f.editor().text(), QStringLiteral("typed small file\r\n"));
    f.prompts.answerMsgBox(IPrompts::OK);
    QVERIFY(f.form->fileSaver().Save());
    QCOMPARE(readBytes(path), QByteArray("typed small file\n"));
    QCOMPARE(f.prompts.unexpected(), 0);
    QCOMPARE(messages.count(), 1);
    const int shownMessages = f.prompts.count(ScriptedPrompts::Kind::MsgBox);
    // Failing again after writes went through: the status bar says so, and
    // no second message interrupts the typing.
    limit.lift();
    f.editor().setSelStart(0);
    QTest::keyClicks(&f.editor(), QStringLiteral("again "));
    keeper.flushNow();
    QCOMPARE(messages.count(), 1);
    limit.oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    limit.set = true;
    f.editor().setSelText(QString(100 * 1024, QLatin1Char('r')));
    keeper.flushNow();
    QCOMPARE(messages.count(), 2);
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), shownMessages);
    QCOMPARE(f.prompts.unexpected(), 0);
}

void tst_recovery::twoInstances()
{
    const QString a = file(QStringLiteral("a.txt"));
    const QString b = file(QStringLiteral("b.txt"));
    writeBytes(a, "file a\n");
    writeBytes(b, "file b\n");
    QTemporaryDir config;
    Driver first(config.path());
    Driver second(config.path());
    QVERIFY(first.started() && second.started());
    QCOMPARE(first.send("open " + a.toUtf8()), QByteArray("ok"));
    QCOMPARE(second.send("open " + b.toUtf8()), QByteArray("ok"));
    QCOMPARE(first.send("type in%20a"), QByteArray("ok"));
    QCOMPARE(second.send("type in%20b"), QByteArray("ok"));
    const QString shownA = first.synced();
    second.synced();
    const QByteArray journalA = first.send("journal").mid(8);
    const QByteArray journalB = second.send("journal").mid(8);
    QVERIFY(journalA != journalB && journalA != "-" && journalB != "-");
    first.kill();

    // A third start: only the killed instance's work is offered.
    {
        MainFixture f;
        f.prompts.answerMsgBox(IPrompts::Yes);
        f.form->offerRecovery();
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 1);
        QVERIFY(f.prompts.last(ScriptedPrompts::Kind::MsgBox).text.contains(a));
        QCOMPARE(f.editor().text(), shownA);
        QVERIFY(QFile::exists(QString::fromUtf8(journalB)));
        f.prompts.answerMsgBox(IPrompts::No);
        QVERIFY(f.form->close());
    }
    // The running instance still owns its journal and ends cleanly.
    QVERIFY(QFile::exists(QString::fromUtf8(journalB)));
    second.process().write("quit\n");
    QVERIFY(second.process().waitForFinished(20000));
    QVERIFY(inFolder(QStringLiteral("*.vjournal")).isEmpty());
}

void tst_recovery::menuItem()
{
    {
        MainFixture f;
        QAction *item = f.form->findChild<QAction *>(QStringLiteral("MMRecoveryJournal"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Recovery &journal"));
        QVERIFY(item->isCheckable());
        QVERIFY(item->isChecked());
        QTest::keyClicks(&f.editor(), QStringLiteral("kept"));
        f.form->recovery().keeper().flushNow();
        QCOMPARE(inFolder(QStringLiteral("*.vjournal")).size(), 1);
        item->trigger();   // off: the journal goes
        QVERIFY(!item->isChecked());
        QVERIFY(inFolder(QStringLiteral("*.vjournal")).isEmpty());
        QTest::keyClicks(&f.editor(), QStringLiteral(" more"));
        f.form->recovery().keeper().flushNow();
        QVERIFY(inFolder(QStringLiteral("*.vjournal")).isEmpty());
        QCOMPARE(f.settings->get(RecoveryJournal::App, RecoveryJournal::Section, RecoveryJournal::EnabledKey,
                                 QString()),
                 QStringLiteral("False"));
        f.settings->set(RecoveryJournal::App, RecoveryJournal::Section, RecoveryJournal::IntervalKey,
                        QStringLiteral("750"));
        // Remembered by the next window, with the interval.
        frmMain again(f.prompts, f.platform, *f.settings);
        QAction *item2 = again.findChild<QAction *>(QStringLiteral("MMRecoveryJournal"));
        QVERIFY(item2 && !item2->isChecked());
        QVERIFY(!again.recovery().keeper().enabled());
        QCOMPARE(again.recovery().keeper().intervalMs(), 750);
        // On again: the whole text is journalled.
        item->trigger();
        QVERIFY(item->isChecked());
        f.form->recovery().keeper().flushNow();
        QCOMPARE(inFolder(QStringLiteral("*.vjournal")).size(), 1);
        TextDocument rebuilt;
        QCOMPARE(JournalReader::rebuild(JournalReader::read(f.form->recovery().keeper().journalPath()), rebuilt),
                 QString());
        QCOMPARE(rebuilt.text(), QStringLiteral("kept more"));
    }
}

void tst_recovery::interruptedInPlaceSave_data()
{
    QTest::addColumn<QString>("killWhen");
    QTest::addColumn<bool>("putBack");
    QTest::newRow("record written, put back") << QStringLiteral("record") << true;
    QTest::newRow("half written, put back") << QStringLiteral("half") << true;
    QTest::newRow("half written, kept") << QStringLiteral("half") << false;
    QTest::newRow("not interrupted") << QStringLiteral("never") << false;
}

void tst_recovery::interruptedInPlaceSave()
{
    QFETCH(QString, killWhen);
    QFETCH(bool, putBack);

    // A file with a second link is written in place.
    const qint64 size = qint64(48) << 20;
    const QString path = file(QStringLiteral("linked.txt"));
    const QString link = file(QStringLiteral("other-name.txt"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray block(1 << 20, 'x');
        for (qint64 i = 0; i < size >> 20; ++i) {
            block[0] = char('A' + i % 26);
            f.write(block);
        }
    }
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    const QByteArray oldSum = md5Of(path);

    QTemporaryDir config;
    {
        Driver child(config.path());
        QVERIFY(child.started());
        QCOMPARE(child.send("rawsave " + path.toUtf8() + ' ' + QByteArray::number(size + 1000)),
                 QByteArray("saving"));
        if (killWhen == QLatin1String("never")) {
            QCOMPARE(child.line(), QByteArray("saved"));
        } else {
            QElapsedTimer t;
            t.start();
            bool reached = false;
            while (!reached && t.elapsed() < 60000) {
                if (killWhen == QLatin1String("record"))
                    reached = !inFolder(QStringLiteral("*.vsave")).isEmpty();
                else
                    reached = firstByte(path) == 'N';
                if (!reached)
                    QTest::qWait(1);
            }
            QVERIFY(reached);
            child.kill();
        }
    }
    if (killWhen == QLatin1String("half"))
        QVERIFY(md5Of(path) != oldSum);

    MainFixture f;
    f.prompts.answerMsgBox(putBack ? IPrompts::Yes : IPrompts::No);
    f.form->offerRecovery();
    // The copy of the old contents goes either way: put back, or not
    // wanted (no journal was built on it).
    QVERIFY(copies().isEmpty());
    if (killWhen == QLatin1String("never")) {
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 0);
        QVERIFY(inFolder(QStringLiteral("*.vsave")).isEmpty());
        return;
    }
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::MsgBox), 1);
    const auto q = f.prompts.last(ScriptedPrompts::Kind::MsgBox);
    QVERIFY2(q.text.startsWith(QStringLiteral("A save of ") + path + QStringLiteral(" was interrupted")),
             qPrintable(q.text));
    QVERIFY(inFolder(QStringLiteral("*.vsave")).isEmpty());
    if (putBack) {
        QCOMPARE(md5Of(path), oldSum);
        QCOMPARE(md5Of(link), oldSum);
        QCOMPARE(QFileInfo(path).size(), size);
    } else {
        QVERIFY(md5Of(path) != oldSum);
    }
}

QTEST_MAIN(tst_recovery)
void tst_recovery::recordChecksum_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("crc");
    // Reference values of the CRC-32 that zlib, PNG and gzip use.
    QTest::newRow("empty") << QByteArray() << 0x00000000u;
    QTest::newRow("one byte") << QByteArray("a") << 0xE8B7BE43u;
    QTest::newRow("check value") << QByteArray("123456789") << 0xCBF43926u;
    QTest::newRow("sentence") << QByteArray("The quick brown fox jumps over the lazy dog") << 0x414FA339u;
}

void tst_recovery::recordChecksum()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, crc);
    QCOMPARE(JournalFormat::crc32(bytes.constData(), bytes.size()), crc);
    // Fed in pieces of every length and from every alignment, the sum is
    // the same as in one piece.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        const quint32 first = JournalFormat::crc32(bytes.constData(), cut);
        QCOMPARE(JournalFormat::crc32(bytes.constData() + cut, bytes.size() - cut, first), crc);
    }
    QByteArray shifted = QByteArray(3, 'x') + bytes;
    QCOMPARE(JournalFormat::crc32(shifted.constData() + 3, bytes.size()), crc);
}

#include "tst_recovery.moc"
