#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStringDecoder>
#include <QtTest>

#include <unistd.h>

#include "FileBytes.h"
#include "TestSupport.h"
#include "shell/DeclaredCharset.h"
#include "shell/DocumentState.h"
#include "shell/FileSaver.h"
#include "shell/NewDocuments.h"
#include "ui/FileList.h"
#include "ui/Windows1252.h"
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

// A new HTML page from the template (which declares ISO-8859-1) with
// `typed` in place of its placeholder.
void newHtmlPage(MainFixture &fx, const QString &typed)
{
    fx.prompts.answerInput(QStringLiteral("Page"));
    fx.ui().CreateNew[2]->trigger();
    fx.editor().setSelText(typed);   // the placeholder is selected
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
    void declaredCharsetLabel_data();
    void declaredCharsetLabel();
    void declaredCharsetDecides_data();
    void declaredCharsetDecides();
    void outsideDeclaredCharset_data();
    void outsideDeclaredCharset();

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

void tst_FileSave::declaredCharsetLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("encoding");   // -1: none
    const int latin = int(TextFileFormat::Encoding::Windows1252);
    const int utf8 = int(TextFileFormat::Encoding::Utf8);
    QTest::newRow("template") << NewDocuments::htmlTemplate(QStringLiteral("t")) << "ISO-8859-1" << latin;
    QTest::newRow("html5") << "<html><head><meta charset=\"utf-8\">" << "utf-8" << utf8;
    QTest::newRow("single quotes") << "<head><META CHARSET='Windows-1252'>" << "Windows-1252" << latin;
    QTest::newRow("latin1") << "<meta http-equiv=Content-Type content=\"text/html;charset=latin1\">" << "latin1" << latin;
    QTest::newRow("other set") << "<meta charset=\"koi8-r\">" << "koi8-r" << -1;
    QTest::newRow("no meta") << "<html><body>charset=utf-8</body>" << "" << -1;
    QTest::newRow("after head") << "<head></head><meta charset=\"utf-8\">" << "" << -1;
    QTest::newRow("beyond the start") << QString(DeclaredCharset::ScanLength, QLatin1Char(' '))
        + QStringLiteral("<meta charset=\"utf-8\">") << "" << -1;
}

void tst_FileSave::declaredCharsetLabel()
{
    QFETCH(QString, text);
    QFETCH(QString, label);
    QFETCH(int, encoding);
    QCOMPARE(DeclaredCharset::label(text), label);
    const auto e = DeclaredCharset::encodingFor(label);
    QCOMPARE(e ? int(*e) : -1, encoding);
}

void tst_FileSave::declaredCharsetDecides_data()
{
    QTest::addColumn<QString>("setup");        // "new page", "typed page", "opened page"
    QTest::addColumn<QString>("text");         // typed into the page, or the whole page
    QTest::addColumn<QByteArray>("encoded");   // how the saved file holds the last character
    QTest::addColumn<QByteArray>("decoder");   // the browser's decoder for the file

    const QString e = QStringLiteral("\u00e9");
    QTest::newRow("new page declaring ISO-8859-1") << "new page" << e << QByteArray("\xe9") << QByteArray("ISO-8859-1");
    QTest::newRow("euro sign in Windows-1252") << "new page" << QStringLiteral("\u20ac") << QByteArray("\x80") << QByteArray();
    QTest::newRow("page declaring UTF-8") << "typed page"
        << QStringLiteral("<html><head><meta charset=\"UTF-8\"></head><body>") + e
        << QByteArray("\xc3\xa9") << QByteArray("UTF-8");
    QTest::newRow("declaration after the head") << "typed page"
        << QStringLiteral("<html><head></head><body><meta charset=\"ISO-8859-1\">") + e
        << QByteArray("\xc3\xa9") << QByteArray("UTF-8");
    QTest::newRow("declaration beyond the start") << "typed page"
        << QStringLiteral("<html>") + QString(5000, QLatin1Char(' '))
            + QStringLiteral("<meta charset=\"ISO-8859-1\">") + e
        << QByteArray("\xc3\xa9") << QByteArray("UTF-8");
    QTest::newRow("opened ASCII page takes its declared charset") << "opened page"
        << NewDocuments::htmlTemplate(QStringLiteral("t")) + QStringLiteral("\r\n") << QByteArray("\xe9")
        << QByteArray("ISO-8859-1");
    QTest::newRow("opened page keeps its own encoding") << "opened page"
        << NewDocuments::htmlTemplate(QStringLiteral("t")) + e
        << QByteArray("\xc3\xa9") << QByteArray("UTF-8");
}

void tst_FileSave::declaredCharsetDecides()
{
    QFETCH(QString, setup);
    QFETCH(QString, text);
    QFETCH(QByteArray, encoded);
    QFETCH(QByteArray, decoder);

    MainFixture fx;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    if (setup == QLatin1String("new page")) {
        newHtmlPage(fx, text);
    } else if (setup == QLatin1String("typed page")) {
        fx.editor().setText(text);
    } else {
        writeBytes(path, text.toUtf8());
        openThroughDialog(fx, path);
        QCOMPARE(fx.editor().text(), text);
        if (encoded == "\xe9") {
            // Typed into a page read as plain ASCII.
            fx.editor().setSelStart(fx.editor().length());
            fx.editor().setSelText(QStringLiteral("\u00e9"));
        }
    }
    fx.prompts.answerSaveFile({true, path, 2});
    fx.prompts.answerMsgBox(IPrompts::OK);
    QVERIFY(fx.form->fileSaver().SaveAs());
    QCOMPARE(fx.prompts.unexpected(), 0);

    const QByteArray bytes = readBytes(path);
    const qsizetype at = bytes.lastIndexOf(encoded);
    QVERIFY(at > 0);
    QVERIFY(!bytes.contains("\xc3\x83"));   // no doubly encoded text
    if (!decoder.isEmpty()) {
        // Read back as a browser would, by the charset the page declares.
        QStringDecoder decode(decoder.constData());
        QVERIFY(decode.isValid());
        const QString shown = decode(bytes);
        QVERIFY(!decode.hasError());
        QCOMPARE(shown, fx.editor().text());
    } else {
        QString shown(bytes.size(), QChar());
        Windows1252::decode(bytes.constData(), bytes.size(), reinterpret_cast<char16_t *>(shown.data()));
        QCOMPARE(shown, fx.editor().text());
    }
    // The next Save writes the same bytes.
    fx.prompts.answerMsgBox(IPrompts::OK);
    QVERIFY(fx.form->fileSaver().Save());
    QCOMPARE(readBytes(path), bytes);
}

void tst_FileSave::outsideDeclaredCharset_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes, as UTF-8") << int(IPrompts::Yes);
    QTest::newRow("no") << int(IPrompts::No);
}

void tst_FileSave::outsideDeclaredCharset()
{
    QFETCH(int, answer);
    MainFixture fx;
    newHtmlPage(fx, QStringLiteral("\u00e9\u4e2d"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.htm"));
    fx.prompts.answerSaveFile({true, path, 2});
    fx.prompts.answerMsgBox(answer);
    if (answer == IPrompts::Yes)
        fx.prompts.answerMsgBox(IPrompts::OK);
    const bool saved = fx.form->fileSaver().SaveAs();

    QCOMPARE(fx.prompts.unexpected(), 0);
    QCOMPARE(saved, answer == IPrompts::Yes);
    QCOMPARE(fx.prompts.asked.at(1).kind, Kind::SaveFile);
    const ScriptedPrompts::Question question = fx.prompts.asked.at(2);
    QVERIFY(question.text.contains(QStringLiteral("cannot be written")));
    QCOMPARE(question.style, 36);
    if (answer == IPrompts::Yes) {
        QCOMPARE(readBytes(path), fx.editor().text().toUtf8());
        // The choice holds for the next saves.
        fx.prompts.answerMsgBox(IPrompts::OK);
        QVERIFY(fx.form->fileSaver().Save());
        QCOMPARE(fx.prompts.unexpected(), 0);
        QCOMPARE(fx.prompts.count(Kind::MsgBox), 3);
    } else {
        QVERIFY(!QFile::exists(path));
        QVERIFY(fx.doc().CurrentFile.isEmpty());
    }
}

QTEST_MAIN(tst_FileSave)
#include "tst_filesave.moc"
