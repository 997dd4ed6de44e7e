#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QtTest>

#include <unistd.h>

#include "FileBytes.h"
#include "TestSupport.h"
#include "shell/DocumentState.h"
#include "shell/FileSaver.h"
#include "shell/NewDocuments.h"
#include "ui/FileList.h"
#include "ui/FolderList.h"

using Kind = ScriptedPrompts::Kind;

namespace {

void openThroughDialog(MainFixture &fx, const QString &path)
{
    fx.prompts.answerOpenFile({true, path, 0});
    fx.ui().MMOpen->trigger();
}

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class tst_FileSave : public QObject {
    Q_OBJECT
private slots:
    void init() { QDir::setCurrent(m_dir.path()); }
    void cleanup();

    void untitledSaveAsksForName();
    void saveAsFollowsKind_data();
    void saveAsFollowsKind();
    void saveWritesCurrentFile();
    void failureKeepsFile_data();
    void failureKeepsFile();
    void roundTripIsByteExact_data();
    void roundTripIsByteExact();
    void unencodableOffersUtf8_data();
    void unencodableOffersUtf8();

private:
    QTemporaryDir m_dir;
    // A case's own folder; removed in cleanup(), after the file system
    // mounted in it and the attributes set in it are undone.
    std::unique_ptr<QTemporaryDir> m_caseDir;
    QStringList m_immutable;
    QStringList m_mounts;
};

void tst_FileSave::cleanup()
{
    // Save As moves the current folder; it must not hold a mount busy.
    QDir::setCurrent(m_dir.path());
    for (const QString &f : std::as_const(m_immutable))
        run(QStringLiteral("chattr"), {QStringLiteral("-i"), f});
    m_immutable.clear();
    for (const QString &m : std::as_const(m_mounts))
        run(QStringLiteral("umount"), {m});
    m_mounts.clear();
    m_caseDir.reset();
}

void tst_FileSave::untitledSaveAsksForName()
{
    MainFixture fx;
    fx.editor().setSelText(QStringLiteral("new words"));

    // Cancelled: still untitled and changed.
    fx.prompts.answerSaveFile({});
    QVERIFY(!fx.form->fileSaver().Save());
    QCOMPARE(fx.prompts.count(Kind::SaveFile), 1);
    QVERIFY(fx.doc().CurrentFile.isEmpty());
    QCOMPARE(int(fx.doc().TextChanged), -1);

    QTemporaryDir target;
    const QString path = target.filePath(QStringLiteral("named.txt"));
    fx.prompts.answerSaveFile({true, path, 0});
    fx.prompts.answerMsgBox(IPrompts::OK);
    QVERIFY(fx.form->fileSaver().Save());

    QCOMPARE(fx.prompts.unexpected(), 0);
    const ScriptedPrompts::Question done = fx.prompts.last(Kind::MsgBox);
    QCOMPARE(done.text, QStringLiteral("File Saved "));
    QCOMPARE(done.style, 64);
    QCOMPARE(done.title, QStringLiteral("SAVE AS"));
    QCOMPARE(readBytes(path), QByteArray("new words"));
    QCOMPARE(fx.doc().CurrentFile, path);
    QCOMPARE(int(fx.doc().TextChanged), 0);
    QVERIFY(fx.ui().MMSaveExistingFile->isEnabled());
    QCOMPARE(fx.ui().panel[1]->text(), QStringLiteral("File: ") + path);
    QCOMPARE(QDir::currentPath(), target.path());
    QCOMPARE(fx.form->Dir1->path(), target.path());
    QVERIFY(fx.form->File1->fileNames().contains(QStringLiteral("named.txt")));
}

void tst_FileSave::saveAsFollowsKind_data()
{
    QTest::addColumn<int>("newKind");   // CreateNew index: 1 blank, 2 HTML, 3 batch, 4 PHP
    QTest::addColumn<int>("expected");  // 0-based pair offered
    QTest::newRow("batch") << 3 << 1;
    QTest::newRow("html") << 2 << 2;
    QTest::newRow("php") << 4 << 3;
    QTest::newRow("blank keeps the last choice") << 1 << 5;
}

void tst_FileSave::saveAsFollowsKind()
{
    QFETCH(int, newKind);
    QFETCH(int, expected);

    MainFixture fx;
    // A first Save As where the user picks pair 5 ("Zidizav Ir Orared Job file").
    fx.prompts.answerSaveFile({true, m_dir.filePath(QStringLiteral("first.job")), 5});
    fx.prompts.answerMsgBox(IPrompts::OK);
    fx.ui().MMSave->trigger();

    fx.prompts.answerInput(QStringLiteral("Title"));
    fx.ui().CreateNew[size_t(newKind)]->trigger();
    fx.prompts.answerSaveFile({});
    fx.ui().MMSave->trigger();

    QCOMPARE(fx.prompts.unexpected(), 0);
    const FileDialogRequest req = fx.prompts.last(Kind::SaveFile).request;
    QCOMPARE(req.filterIndex, expected);
    QCOMPARE(req.title, QStringLiteral("File Save As"));
    QVERIFY(req.overwritePrompt);
    QCOMPARE(req.filter, FileSaver::SaveFilter);
    QVERIFY(req.initialFile.isEmpty());
}

void tst_FileSave::saveWritesCurrentFile()
{
    MainFixture fx;
    const QString path = m_dir.filePath(QStringLiteral("existing.txt"));
    writeBytes(path, "old\r\n");
    openThroughDialog(fx, path);
    fx.editor().setSelStart(fx.editor().length());
    fx.editor().setSelText(QStringLiteral("new"));

    fx.prompts.answerMsgBox(IPrompts::OK);
    fx.ui().MMSaveExistingFile->trigger();

    QCOMPARE(fx.prompts.unexpected(), 0);
    const ScriptedPrompts::Question done = fx.prompts.last(Kind::MsgBox);
    QCOMPARE(done.text, QStringLiteral("File Saved ") + path);
    QCOMPARE(done.style, 64);
    QCOMPARE(done.title, QStringLiteral("SAVE"));
    QCOMPARE(readBytes(path), QByteArray("old\r\nnew"));
    QCOMPARE(int(fx.doc().TextChanged), 0);

    // Saving again unchanged still writes and says so.
    fx.prompts.answerMsgBox(IPrompts::OK);
    fx.ui().MMSaveExistingFile->trigger();
    QCOMPARE(fx.prompts.count(Kind::MsgBox), 2);
    QCOMPARE(fx.prompts.unexpected(), 0);
}

void tst_FileSave::failureKeepsFile_data()
{
    QTest::addColumn<QString>("failure");   // "immutable", "missing folder", "disk full"
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");
    const QString readOnly = QStringLiteral("Can't Save File, The File is Set To Read-Only\r\nPermission denied");
    for (bool saveAs : {false, true}) {
        const char *via = saveAs ? " save as" : " save";
        QTest::newRow(QByteArray("immutable").append(via)) << "immutable" << saveAs << readOnly << 48 << "File ERROR";
        QTest::newRow(QByteArray("missing folder").append(via)) << "missing folder" << saveAs << "Can't Open Path" << 0 << "ERROR";
        QTest::newRow(QByteArray("disk full").append(via)) << "disk full" << saveAs
            << "Can't Save File, The Disk is Full" << 0 << "DISK ERROR";
    }
}

void tst_FileSave::failureKeepsFile()
{
    QFETCH(QString, failure);
    QFETCH(bool, saveAs);
    QFETCH(QString, message);
    QFETCH(int, style);
    QFETCH(QString, title);

    m_caseDir = std::make_unique<QTemporaryDir>();
    QTemporaryDir &dir = *m_caseDir;
    QString folder = dir.path();
    if (failure == QLatin1String("disk full")) {
        if (::geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        folder = dir.filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(folder));
        if (!run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                           QStringLiteral("size=64k"), QStringLiteral("tmpfs"), folder}))
            QSKIP("cannot mount a tmpfs here");
        m_mounts << folder;
    }
    const QByteArray oldBytes = "the old contents\r\n";
    const QString path = QDir(folder).filePath(QStringLiteral("keep.txt"));
    writeBytes(path, oldBytes);

    MainFixture fx;
    openThroughDialog(fx, path);
    QString big;
    if (failure == QLatin1String("disk full"))
        big = QString(200 * 1024, QLatin1Char('x'));   // more than the file system holds
    fx.editor().setSelText(QStringLiteral("edited ") + big);
    const QString text = fx.editor().text();

    QString target = path;
    if (failure == QLatin1String("immutable")) {
        if (!run(QStringLiteral("chattr"), {QStringLiteral("+i"), path}))
            QSKIP("chattr +i is not supported here");
        m_immutable << path;
    } else if (failure == QLatin1String("missing folder")) {
        target = dir.filePath(QStringLiteral("gone/keep.txt"));
        if (!saveAs) {
            // The document's folder disappears behind its back.
            fx.doc().CurrentFile = target;
        }
    }

    if (saveAs)
        fx.prompts.answerSaveFile({true, target, 0});
    fx.prompts.answerMsgBox(IPrompts::OK);
    const bool saved = saveAs ? fx.form->fileSaver().SaveAs() : fx.form->fileSaver().Save();

    QVERIFY(!saved);
    QCOMPARE(fx.prompts.unexpected(), 0);
    const ScriptedPrompts::Question shown = fx.prompts.last(Kind::MsgBox);
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.style, style);
    QCOMPARE(shown.title, title);
    QCOMPARE(readBytes(path), oldBytes);
    QCOMPARE(int(fx.doc().TextChanged), -1);
    QCOMPARE(fx.editor().text(), text);
    QCOMPARE(fx.doc().CurrentFile, saveAs ? path : target);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("gone"))));
}

void tst_FileSave::roundTripIsByteExact_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("crlf") << QByteArray("one\r\ntwo\r\n");
    QTest::newRow("lf no final break") << QByteArray("one\ntwo\nthree");
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd\r\n");
    QTest::newRow("windows-1252") << QByteArray("caf\xe9 \x80 \x93quoted\x94\r\nline\n");
    QTest::newRow("utf-8 bom") << QByteArray("\xef\xbb\xbf<html>\xc3\xa9</html>\n");
    QTest::newRow("empty") << QByteArray();
}

void tst_FileSave::roundTripIsByteExact()
{
    QFETCH(QByteArray, bytes);
    MainFixture fx;
    const QString path = m_dir.filePath(QStringLiteral("roundtrip.txt"));
    writeBytes(path, bytes);
    openThroughDialog(fx, path);
    fx.prompts.answerMsgBox(IPrompts::OK);
    QVERIFY(fx.form->fileSaver().Save());
    QCOMPARE(readBytes(path), bytes);

    const QString copy = m_dir.filePath(QStringLiteral("roundtrip copy.txt"));
    fx.prompts.answerSaveFile({true, copy, 0});
    fx.prompts.answerMsgBox(IPrompts::OK);
    QVERIFY(fx.form->fileSaver().SaveAs());
    QCOMPARE(readBytes(copy), bytes);
    QCOMPARE(fx.prompts.unexpected(), 0);
}

void tst_FileSave::unencodableOffersUtf8_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(IPrompts::Yes);
    QTest::newRow("no") << int(IPrompts::No);
}

void tst_FileSave::unencodableOffersUtf8()
{
    QFETCH(int, answer);
    MainFixture fx;
    const QString path = m_dir.filePath(QStringLiteral("latin.txt"));
    const QByteArray oldBytes = "caf\xe9\r\n";
    writeBytes(path, oldBytes);
    openThroughDialog(fx, path);
    fx.editor().setSelStart(fx.editor().length());
    fx.editor().setSelText(QStringLiteral("\u03a9"));
    fx.prompts.asked.clear();

    fx.prompts.answerMsgBox(answer);
    if (answer == IPrompts::Yes)
        fx.prompts.answerMsgBox(IPrompts::OK);
    const bool saved = fx.form->fileSaver().Save();

    QCOMPARE(fx.prompts.unexpected(), 0);
    QCOMPARE(fx.prompts.asked.first().style, 36);
    QCOMPARE(saved, answer == IPrompts::Yes);
    QCOMPARE(readBytes(path), answer == IPrompts::Yes ? QByteArray("caf\xc3\xa9\r\n\xce\xa9") : oldBytes);
    QCOMPARE(int(fx.doc().TextChanged), answer == IPrompts::Yes ? 0 : -1);
}

QTEST_MAIN(tst_FileSave)
#include "tst_filesave.moc"
