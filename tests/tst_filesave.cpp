/*
 * Drives the editor's save paths end to end through a MainFixture, whose ScriptedPrompts take
 * answers queued before each action and record every prompt shown, then checks the bytes on disk
 * with readBytes. Each case queues the answers it expects to be asked for and acts through menu
 * actions, key clicks or FileSaver::Save and SaveAs. It then checks that prompts.unexpected() is
 * zero, along with the exact prompt text, style and title, the document's CurrentFile and
 * TextChanged values, and the file's bytes. Cases cover untitled saves, shortcuts, the filter
 * offered per document kind, failures the operating system produces, byte-exact round trips, UTF-8
 * fallbacks steered by declared HTML charsets, mixed line breaks, Unicode separators and files
 * changed on disk. init() makes the shared temporary folder current before each case, and
 * cleanup() undoes any attributes and mounts a case recorded before dropping that case's folder.
 */
#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QTextDocument>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStringDecoder>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/file/TextFileCodec.h"

#include "FileBytes.h"
#include "TestSupport.h"
#include "shell/DeclaredCharset.h"
#include "document/DocumentState.h"
#include "shell/FileOpener.h"
#include "shell/FileSaver.h"
#include "shell/NewDocuments.h"
#include "lists/FileList.h"
#include "engine/file/Windows1252.h"
#include "lists/FolderList.h"

using Kind = ScriptedPrompts::Kind;

namespace {

// Loads the file the way the Open menu does, through a queued open-file answer with filter index
// 0, rather than by setting text. The encoding and line breaks read from the file are then in
// place for the saves that follow, which the round-trip checks rely on.
void openThroughDialog(MainFixture &fx, const QString &path)
{
    fx.prompts.answerOpenFile({true, path, 0});
    fx.ui().MMOpen->trigger();
}

// Reports success only when the program finished within 10 seconds, exited normally and returned
// code 0. A program that cannot start also yields false, which callers use to skip a case.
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
    // CreateNew asks for a title before it builds the page, so that answer must be queued before
    // the trigger.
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
    void saveKeys();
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
    void misreadBytesOfferUtf8_data();
    void misreadBytesOfferUtf8();
    void editedMixedBreaksReadBackAsShown_data();
    void editedMixedBreaksReadBackAsShown();
    void separatorsKeptThroughEdits_data();
    void separatorsKeptThroughEdits();
    void changedOnDiskAsksBeforeSaving_data();
    void changedOnDiskAsksBeforeSaving();
    void changedOnDiskOffersReload_data();
    void changedOnDiskOffersReload();

private:
    // Shared by every case and made the current folder in init(); it lives as long as the test
    // object.
    QTemporaryDir m_dir;
    // A case's own folder; removed in cleanup(), after the file system
    // mounted in it and the attributes set in it are undone.
    std::unique_ptr<QTemporaryDir> m_caseDir;
    // Paths given chattr +i; cleanup() clears the attribute, since an immutable file cannot be
    // deleted with its folder.
    QStringList m_immutable;
    // tmpfs mount points; cleanup() unmounts them before m_caseDir is reset, because a mounted
    // folder cannot be removed.
    QStringList m_mounts;
};

void tst_FileSave::cleanup()
{
    // Save As moves the current folder; it must not hold a mount busy.
    QDir::setCurrent(m_dir.path());
    // This runs before the reset below so that QTemporaryDir can delete the files. It also runs
    // when a case failed part way, because the paths were recorded as soon as the attribute was
    // set.
    for (const QString &f : std::as_const(m_immutable))
        run(QStringLiteral("chattr"), {QStringLiteral("-i"), f});
    m_immutable.clear();
    for (const QString &m : std::as_const(m_mounts))
        run(QStringLiteral("umount"), {m});
    m_mounts.clear();
    // Reset last: only now are the folder's files deletable and its mount gone.
    m_caseDir.reset();
}

// Save on an untitled document goes through the Save As dialog; cancelling changes nothing, while
// accepting writes the text and retitles the window state.
void tst_FileSave::untitledSaveAsksForName()
{
    MainFixture fx;
    fx.editor().setSelText(QStringLiteral("new words"));

    // Cancelled: still untitled and changed.
    fx.prompts.answerSaveFile({});
    // A cancelled dialog makes Save return false; the prompt count proves the dialog was still
    // shown once.
    QVERIFY(!fx.form->fileSaver().Save());
    QCOMPARE(fx.prompts.count(Kind::SaveFile), 1);
    QVERIFY(fx.doc().CurrentFile.isEmpty());
    // A changed document reads as -1 here and 0 once saved.
    QCOMPARE(int(fx.doc().TextChanged), -1);

    QTemporaryDir target;
    const QString path = target.filePath(QStringLiteral("named.txt"));
    fx.prompts.answerSaveFile({true, path, 0});
    // Queued for the message box that confirms a successful write.
    fx.prompts.answerMsgBox(IPrompts::OK);
    QVERIFY(fx.form->fileSaver().Save());

    QCOMPARE(fx.prompts.unexpected(), 0);
    const ScriptedPrompts::Question done = fx.prompts.last(Kind::MsgBox);
    // On this untitled path the message ends after "File Saved " with no path; the titled Save in
    // saveKeys appends the path.
    QCOMPARE(done.text, QStringLiteral("File Saved "));
    QCOMPARE(done.style, 64);
    QCOMPARE(done.title, QStringLiteral("SAVE AS"));
    QCOMPARE(readBytes(path), QByteArray("new words"));
    QCOMPARE(fx.doc().CurrentFile, path);
    QCOMPARE(int(fx.doc().TextChanged), 0);
    QVERIFY(fx.ui().MMSaveExistingFile->isEnabled());
    QCOMPARE(fx.ui().panel[1]->text(), QStringLiteral("File: ") + path);
    // A successful Save As makes the target's folder the process's current folder, and both the
    // folder list and the file list follow it.
    QCOMPARE(QDir::currentPath(), target.path());
    QCOMPARE(fx.form->Dir1->path(), target.path());
    QVERIFY(fx.form->File1->fileNames().contains(QStringLiteral("named.txt")));
}

// Ctrl+Shift+S is Save As; Ctrl+S on an untitled document, where Save is
// off, says so in the status bar; on a titled one it saves, once.
void tst_FileSave::saveKeys()
{
    // Shown and active so that key clicks reach the window's shortcuts.
    MainFixture fx;
    fx.form->show();
    QVERIFY(QTest::qWaitForWindowActive(fx.form.get()));
    fx.editor().setFocus();
    QTest::keyClicks(&fx.editor(), QStringLiteral("new words"));
    // Save stays disabled while the document has no file name.
    QVERIFY(!fx.ui().MMSaveExistingFile->isEnabled());
    // MMSave is the Save As action, bound to Ctrl+Shift+S.
    QCOMPARE(fx.ui().MMSave->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    // Ctrl+S on an untitled document opens no dialog; it only leaves a hint in the status bar.
    QTest::keyClick(&fx.editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx.form->statusBar()->currentMessage(),
             QStringLiteral("Use Save As (Ctrl+Shift+S) to give the document a name"));
    QVERIFY(fx.prompts.asked.isEmpty());
    QVERIFY(fx.doc().CurrentFile.isEmpty());
    QCOMPARE(fx.editor().text(), QStringLiteral("new words"));

    const QString path = m_dir.filePath(QStringLiteral("keys.txt"));
    fx.prompts.answerSaveFile({true, path, 0});
    fx.prompts.answerMsgBox(IPrompts::OK);
    QTest::keyClick(&fx.editor(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(fx.prompts.count(Kind::SaveFile), 1);
    QCOMPARE(readBytes(path), QByteArray("new words"));
    QCOMPARE(fx.doc().CurrentFile, path);
    QVERIFY(fx.ui().MMSaveExistingFile->isEnabled());

    // Titled: Ctrl+S saves, and only once; no hint.
    fx.form->statusBar()->clearMessage();
    QTest::keyClicks(&fx.editor(), QStringLiteral(" more"));
    fx.prompts.answerMsgBox(IPrompts::OK);
    // The prompt count before the keypress; exactly one more prompt, the "File Saved" box, proves
    // Ctrl+S saved once and not twice.
    const qsizetype asked = fx.prompts.asked.size();
    QTest::keyClick(&fx.editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(path), QByteArray("new words more"));
    QCOMPARE(fx.prompts.asked.size(), asked + 1);
    // A titled save names the file in its message, unlike the untitled case above.
    QCOMPARE(fx.prompts.last(Kind::MsgBox).text, QStringLiteral("File Saved ") + path);
    QCOMPARE(fx.prompts.count(Kind::SaveFile), 1);
    QVERIFY(fx.form->statusBar()->currentMessage().isEmpty());

    // Ctrl+Shift+S on a titled document still asks for a name.
    fx.prompts.answerSaveFile({});
    QTest::keyClick(&fx.editor(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(fx.prompts.count(Kind::SaveFile), 2);
    QCOMPARE(fx.prompts.unexpected(), 0);
}

void tst_FileSave::saveAsFollowsKind_data()
{
    QTest::addColumn<int>("newKind");   // CreateNew index: 1 blank, 2 HTML, 3 batch, 4 PHP
    QTest::addColumn<int>("expected");  // 0-based pair offered
    QTest::newRow("batch") << 3 << 1;
    QTest::newRow("html") << 2 << 2;
    QTest::newRow("php") << 4 << 3;
    // The blank kind changes nothing, so the dialog keeps index 5, the one the first Save As
    // picked.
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
    // This first Save As records the chosen filter index for later dialogs.
    fx.ui().MMSave->trigger();

    fx.prompts.answerInput(QStringLiteral("Title"));
    fx.ui().CreateNew[size_t(newKind)]->trigger();
    // A cancelled answer is enough; the request the dialog received is what this case checks.
    fx.prompts.answerSaveFile({});
    fx.ui().MMSave->trigger();

    QCOMPARE(fx.prompts.unexpected(), 0);
    const FileDialogRequest req = fx.prompts.last(Kind::SaveFile).request;
    QCOMPARE(req.filterIndex, expected);
    QCOMPARE(req.title, QStringLiteral("File Save As"));
    QVERIFY(req.overwritePrompt);
    QCOMPARE(req.filter, FileSaver::SaveFilter);
    // An untitled new document offers no initial file name.
    QVERIFY(req.initialFile.isEmpty());
}

void tst_FileSave::saveWritesCurrentFile()
{
    MainFixture fx;
    const QString path = m_dir.filePath(QStringLiteral("existing.txt"));
    // A CRLF file, so the appended text must follow the existing break without a new one of its
    // own.
    writeBytes(path, "old\r\n");
    openThroughDialog(fx, path);
    // Moves the cursor to the end; the new text is inserted after the final CRLF.
    fx.editor().setSelStart(fx.editor().length());
    fx.editor().setSelText(QStringLiteral("new"));

    fx.prompts.answerMsgBox(IPrompts::OK);
    fx.ui().MMSaveExistingFile->trigger();

    QCOMPARE(fx.prompts.unexpected(), 0);
    const ScriptedPrompts::Question done = fx.prompts.last(Kind::MsgBox);
    QCOMPARE(done.text, QStringLiteral("File Saved ") + path);
    QCOMPARE(done.style, 64);
    // Save titles its message "SAVE", while Save As uses "SAVE AS".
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
    QTest::addColumn<QString>("failure");   // "immutable", "missing folder", "disk full", "no descriptors"
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");
    // "%1" stands for the file's name in the line under the message.
    const QString readOnly = QStringLiteral("Can't Save File, The File is Set To Read-Only\r\nPermission denied"
                                            "\r\nCannot write %1: Operation not permitted");
    // Each failure runs once through Save and once through Save As; the row names end in " save"
    // or " save as" to tell them apart.
    for (bool saveAs : {false, true}) {
        const char *via = saveAs ? " save as" : " save";
        QTest::newRow(QByteArray("immutable").append(via)) << "immutable" << saveAs << readOnly << 48 << "File ERROR";
        QTest::newRow(QByteArray("missing folder").append(via)) << "missing folder" << saveAs
            << "Can't Open Path\r\nCannot create %1: No such file or directory" << 0 << "ERROR";
        QTest::newRow(QByteArray("disk full").append(via)) << "disk full" << saveAs
            << "Can't Save File, The Disk is Full\r\nCannot write %1: No space left on device" << 0 << "DISK ERROR";
        // The program has used up its file descriptors: not a read-only file.
        QTest::newRow(QByteArray("no descriptors").append(via)) << "no descriptors" << saveAs
            << "Error #  75\rPath/File access error\r\nCannot write %1: Too many open files" << 0 << "Error";
    }
}

void tst_FileSave::failureKeepsFile()
{
    QFETCH(QString, failure);
    QFETCH(bool, saveAs);
    QFETCH(QString, message);
    QFETCH(int, style);
    QFETCH(QString, title);

    // Held in a member so cleanup() removes it after undoing the attribute or mount, even when a
    // check returns early.
    m_caseDir = std::make_unique<QTemporaryDir>();
    QTemporaryDir &dir = *m_caseDir;
    QString folder = dir.path();
    if (failure == QLatin1String("disk full")) {
        // Mounting needs root, so other users skip only this row.
        if (::geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        folder = dir.filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(folder));
        // A 64 KiB tmpfs, so a text of a few hundred KiB cannot fit.
        if (!run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                           QStringLiteral("size=64k"), QStringLiteral("tmpfs"), folder}))
            QSKIP("cannot mount a tmpfs here");
        // Recorded at once so cleanup() unmounts it even if a later check fails.
        m_mounts << folder;
    }
    // Written before the failure; each row then checks that these bytes survive untouched.
    const QByteArray oldBytes = "the old contents\r\n";
    const QString path = QDir(folder).filePath(QStringLiteral("keep.txt"));
    writeBytes(path, oldBytes);

    MainFixture fx;
    openThroughDialog(fx, path);
    QString big;
    if (failure == QLatin1String("disk full"))
        big = QString(200 * 1024, QLatin1Char('x'));   // more than the file system holds
    fx.editor().setSelText(QStringLiteral("edited ") + big);
    // Captured after the edit so the check below can prove a failed save leaves the editor's text
    // as it was.
    const QString text = fx.editor().text();

    QString target = path;
    if (failure == QLatin1String("immutable")) {
        // An immutable file refuses writes even from root, which yields the "Operation not
        // permitted" line in the expected message.
        if (!run(QStringLiteral("chattr"), {QStringLiteral("+i"), path}))
            QSKIP("chattr +i is not supported here");
        m_immutable << path;
    } else if (failure == QLatin1String("missing folder")) {
        // Nothing ever creates the "gone" folder, so any attempt to write here fails.
        target = dir.filePath(QStringLiteral("gone/keep.txt"));
        if (!saveAs) {
            // The document's folder disappears behind its back.
            fx.doc().CurrentFile = target;
        }
    }

    if (saveAs)
        fx.prompts.answerSaveFile({true, target, 0});
    fx.prompts.answerMsgBox(IPrompts::OK);
    // Every descriptor the process may have is in use during the save.
    std::vector<int> held;
    // The current limits are saved so the guard can restore them.
    struct rlimit oldLimit;
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &oldLimit) == 0);
    // The guard closes the held descriptors and restores the limit on any exit, including a failed
    // QVERIFY.
    const auto giveBack = qScopeGuard([&] {
        for (const int fd : held)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &oldLimit);
    });
    if (failure == QLatin1String("no descriptors")) {
        struct rlimit low = oldLimit;
        // The soft limit is capped at 1024 so that filling the descriptor table takes a bounded
        // number of opens.
        low.rlim_cur = qMin<rlim_t>(oldLimit.rlim_cur, 1024);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
        // Opens /dev/null until open fails, so no descriptor is left for the save.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            held.push_back(fd);
        // EMFILE shows that the loop stopped at the process limit and not for some other reason.
        QCOMPARE(errno, EMFILE);
    }
    const bool saved = saveAs ? fx.form->fileSaver().SaveAs() : fx.form->fileSaver().Save();
    // Released straight after the save, because the checks below need descriptors to read the file
    // back.
    for (const int fd : held)
        ::close(fd);
    held.clear();

    QVERIFY(!saved);
    QCOMPARE(fx.prompts.unexpected(), 0);
    const ScriptedPrompts::Question shown = fx.prompts.last(Kind::MsgBox);
    // %1 in the expected message is filled with the path the save attempted.
    QCOMPARE(shown.text, message.arg(target));
    QCOMPARE(shown.style, style);
    QCOMPARE(shown.title, title);
    QCOMPARE(readBytes(path), oldBytes);
    QCOMPARE(int(fx.doc().TextChanged), -1);
    QCOMPARE(fx.editor().text(), text);
    // A failed Save As keeps the opened path. A failed Save keeps the path the document already
    // held, which is the missing one in that row.
    QCOMPARE(fx.doc().CurrentFile, saveAs ? path : target);
    // No failure creates the missing folder along the way.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("gone"))));
}

void tst_FileSave::roundTripIsByteExact_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("crlf") << QByteArray("one\r\ntwo\r\n");
    QTest::newRow("lf no final break") << QByteArray("one\ntwo\nthree");
    // Holds CRLF, LF and CR breaks in one file, each of which must come back as written.
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd\r\n");
    // The high bytes here are not valid UTF-8, so the file must be saved back byte for byte in its
    // single-byte form.
    QTest::newRow("windows-1252") << QByteArray("caf\xe9 \x80 \x93quoted\x94\r\nline\n");
    // The byte order mark must be kept on save.
    QTest::newRow("utf-8 bom") << QByteArray("\xef\xbb\xbf<html>\xc3\xa9</html>\n");
    QTest::newRow("empty") << QByteArray();
}

// Opening and then saving without edits must reproduce the file exactly, both in place and through
// Save As to a second name.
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
    // The lone E9 byte is not valid UTF-8, so the file opens in a single-byte encoding.
    const QByteArray oldBytes = "caf\xe9\r\n";
    writeBytes(path, oldBytes);
    openThroughDialog(fx, path);
    fx.editor().setSelStart(fx.editor().length());
    // Ω has no single-byte form in that encoding, so the save cannot write the text as it stands.
    fx.editor().setSelText(QStringLiteral("\u03a9"));
    // Cleared so that first() below is the question the save asks.
    fx.prompts.asked.clear();

    // The first answer goes to the question about the encoding; Yes also needs an OK for the "File
    // Saved" box that follows.
    fx.prompts.answerMsgBox(answer);
    if (answer == IPrompts::Yes)
        fx.prompts.answerMsgBox(IPrompts::OK);
    const bool saved = fx.form->fileSaver().Save();

    QCOMPARE(fx.prompts.unexpected(), 0);
    QCOMPARE(fx.prompts.asked.first().style, 36);
    QCOMPARE(saved, answer == IPrompts::Yes);
    // Yes rewrites the whole file as UTF-8, so é becomes C3 A9 and Ω becomes CE A9 while CRLF
    // stays. No leaves the file alone and the document still changed.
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
    // The template's ISO-8859-1 label maps to the Windows-1252 encoding, as does the latin1 row
    // below.
    QTest::newRow("template") << NewDocuments::htmlTemplate(QStringLiteral("t")) << "ISO-8859-1" << latin;
    QTest::newRow("html5") << "<html><head><meta charset=\"utf-8\">" << "utf-8" << utf8;
    QTest::newRow("single quotes") << "<head><META CHARSET='Windows-1252'>" << "Windows-1252" << latin;
    QTest::newRow("latin1") << "<meta http-equiv=Content-Type content=\"text/html;charset=latin1\">" << "latin1" << latin;
    // A label is found, but encodingFor knows no encoding for it.
    QTest::newRow("other set") << "<meta charset=\"koi8-r\">" << "koi8-r" << -1;
    // charset= outside a meta tag does not count as a declaration.
    QTest::newRow("no meta") << "<html><body>charset=utf-8</body>" << "" << -1;
    // A meta tag after </head> is ignored.
    QTest::newRow("after head") << "<head></head><meta charset=\"utf-8\">" << "" << -1;
    // Spaces fill the whole scanned length, so the meta tag starts just past the part that label()
    // reads.
    QTest::newRow("beyond the start") << QString(DeclaredCharset::ScanLength, QLatin1Char(' '))
        + QStringLiteral("<meta charset=\"utf-8\">") << "" << -1;
}

// label() finds the declared text, and encodingFor() maps it to an optional encoding, with -1
// standing for none.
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
    // é in a page declaring ISO-8859-1 is saved as the single byte E9.
    QTest::newRow("new page declaring ISO-8859-1") << "new page" << e << QByteArray("\xe9") << QByteArray("ISO-8859-1");
    // The euro sign is saved as byte 80. An ISO-8859-1 decoder reads that byte as a control
    // character, so the empty decoder column makes the check use Windows1252::decode instead.
    QTest::newRow("euro sign in Windows-1252") << "new page" << QStringLiteral("\u20ac") << QByteArray("\x80") << QByteArray();
    QTest::newRow("page declaring UTF-8") << "typed page"
        << QStringLiteral("<html><head><meta charset=\"UTF-8\"></head><body>") + e
        << QByteArray("\xc3\xa9") << QByteArray("UTF-8");
    // A declaration outside the head does not steer the save, so the text goes out as UTF-8.
    QTest::newRow("declaration after the head") << "typed page"
        << QStringLiteral("<html><head></head><body><meta charset=\"ISO-8859-1\">") + e
        << QByteArray("\xc3\xa9") << QByteArray("UTF-8");
    // 5000 spaces push the meta tag beyond the start that the charset scan reads, so UTF-8 is
    // used.
    QTest::newRow("declaration beyond the start") << "typed page"
        << QStringLiteral("<html>") + QString(5000, QLatin1Char(' '))
            + QStringLiteral("<meta charset=\"ISO-8859-1\">") + e
        << QByteArray("\xc3\xa9") << QByteArray("UTF-8");
    // The file is pure ASCII, so on opening it takes the ISO-8859-1 the page declares, and an é
    // typed later is saved as E9.
    QTest::newRow("opened ASCII page takes its declared charset") << "opened page"
        << NewDocuments::htmlTemplate(QStringLiteral("t")) + QStringLiteral("\r\n") << QByteArray("\xe9")
        << QByteArray("ISO-8859-1");
    // This file already holds é as UTF-8, so it opened as UTF-8 and keeps that encoding despite
    // its declaration.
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
        // The whole page is typed into an untitled document.
        fx.editor().setText(text);
    } else {
        // The page is written to disk as UTF-8 and then opened, so its own bytes decide how it is
        // read.
        writeBytes(path, text.toUtf8());
        openThroughDialog(fx, path);
        QCOMPARE(fx.editor().text(), text);
        // Only the ASCII row expects E9, and there the é is typed after opening.
        if (encoded == "\xe9") {
            // Typed into a page read as plain ASCII.
            fx.editor().setSelStart(fx.editor().length());
            fx.editor().setSelText(QStringLiteral("\u00e9"));
        }
    }
    // Filter index 2 is the HTML pair.
    fx.prompts.answerSaveFile({true, path, 2});
    fx.prompts.answerMsgBox(IPrompts::OK);
    QVERIFY(fx.form->fileSaver().SaveAs());
    QCOMPARE(fx.prompts.unexpected(), 0);

    const QByteArray bytes = readBytes(path);
    // The last occurrence must exist and not sit at offset 0, since the character comes after page
    // markup.
    const qsizetype at = bytes.lastIndexOf(encoded);
    QVERIFY(at > 0);
    // C3 83 is the UTF-8 form of Ã, which would appear if the UTF-8 bytes of é were encoded a
    // second time.
    QVERIFY(!bytes.contains("\xc3\x83"));   // no doubly encoded text
    if (!decoder.isEmpty()) {
        // Read back as a browser would, by the charset the page declares.
        QStringDecoder decode(decoder.constData());
        QVERIFY(decode.isValid());
        const QString shown = decode(bytes);
        QVERIFY(!decode.hasError());
        QCOMPARE(shown, fx.editor().text());
    } else {
        // Windows-1252 maps each byte to one UTF-16 unit, so the buffer is sized to the byte
        // count.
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
    // é fits ISO-8859-1, but the CJK character 中 does not, so the save must ask what to do.
    newHtmlPage(fx, QStringLiteral("\u00e9\u4e2d"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.htm"));
    fx.prompts.answerSaveFile({true, path, 2});
    // The answer to the "cannot be written" question; Yes also needs an OK for "File Saved".
    fx.prompts.answerMsgBox(answer);
    if (answer == IPrompts::Yes)
        fx.prompts.answerMsgBox(IPrompts::OK);
    const bool saved = fx.form->fileSaver().SaveAs();

    QCOMPARE(fx.prompts.unexpected(), 0);
    QCOMPARE(saved, answer == IPrompts::Yes);
    // asked[0] is the title prompt from newHtmlPage, [1] the save dialog and [2] the encoding
    // question.
    QCOMPARE(fx.prompts.asked.at(1).kind, Kind::SaveFile);
    const ScriptedPrompts::Question question = fx.prompts.asked.at(2);
    QVERIFY(question.text.contains(QStringLiteral("cannot be written")));
    QCOMPARE(question.style, 36);
    if (answer == IPrompts::Yes) {
        // Yes writes the whole page as UTF-8.
        QCOMPARE(readBytes(path), fx.editor().text().toUtf8());
        // The choice holds for the next saves.
        fx.prompts.answerMsgBox(IPrompts::OK);
        QVERIFY(fx.form->fileSaver().Save());
        QCOMPARE(fx.prompts.unexpected(), 0);
        // There are three boxes: the question, the first "File Saved" and the second one. The
        // later Save asked nothing new, so UTF-8 stuck.
        QCOMPARE(fx.prompts.count(Kind::MsgBox), 3);
    } else {
        // No writes nothing and leaves the document untitled.
        QVERIFY(!QFile::exists(path));
        QVERIFY(fx.doc().CurrentFile.isEmpty());
    }
}

void tst_FileSave::misreadBytesOfferUtf8_data()
{
    QTest::addColumn<QByteArray>("oldBytes");   // Windows-1252 (not valid UTF-8)
    QTest::addColumn<int>("removeAt");           // the character the edit removes
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("utf8Bytes");   // what a save as UTF-8 writes
    // Without the lone 0x80 the bytes C3 A9 are valid UTF-8: they would
    // read back as one "é" instead of "Ã©".
    QTest::newRow("valid UTF-8, yes") << QByteArray("\xC3\xA9\x80") << 2 << int(IPrompts::Yes)
                                      << QByteArray("\xC3\x83\xC2\xA9");
    // No keeps the old bytes, and Save returns false.
    QTest::newRow("valid UTF-8, no") << QByteArray("\xC3\xA9\x80") << 2 << int(IPrompts::No) << QByteArray();
    // Without the odd last byte "ÿþ" + "h" + NUL reads as UTF-16 "h".
    QTest::newRow("UTF-16 mark, yes") << QByteArray("\xFF\xFEh\0x", 5) << 4 << int(IPrompts::Yes)
                                      << QByteArray("\xC3\xBF\xC3\xBEh\0", 6);
    // Not well-formed UTF-16 (a lone surrogate): read back as it is,
    // nothing asked.
    QTest::newRow("UTF-16 mark, lone surrogate") << QByteArray("\xFF\xFE\0\xD8\x41\0z", 7) << 6 << 0
                                                 << QByteArray();
}

void tst_FileSave::misreadBytesOfferUtf8()
{
    QFETCH(QByteArray, oldBytes);
    QFETCH(int, removeAt);
    QFETCH(int, answer);
    QFETCH(QByteArray, utf8Bytes);
    MainFixture fx;
    const QString path = m_dir.filePath(QStringLiteral("latin.txt"));
    writeBytes(path, oldBytes);
    openThroughDialog(fx, path);
    // Each old byte opened as one character, so removeAt indexes both the editor's text and the
    // file's bytes.
    fx.editor().setSelStart(removeAt);
    fx.editor().setSelLength(1);
    fx.editor().setSelText(QString());
    const QString shown = fx.editor().text();
    fx.prompts.asked.clear();

    // 0 marks the row where no question is expected, so no answer is queued.
    if (answer != 0)
        fx.prompts.answerMsgBox(answer);
    // Every path except No ends in a write and its "File Saved" box.
    if (answer != IPrompts::No)
        fx.prompts.answerMsgBox(IPrompts::OK);   // "File Saved"
    const bool saved = fx.form->fileSaver().Save();

    QCOMPARE(fx.prompts.unexpected(), 0);
    QCOMPARE(saved, answer != IPrompts::No);
    if (answer == IPrompts::No) {
        QCOMPARE(readBytes(path), oldBytes);
        return;
    }
    if (answer == IPrompts::Yes) {
        // Yes writes the shown characters as UTF-8: Ã© becomes C3 83 C2 A9, and ÿþ becomes C3 BF
        // C3 BE.
        QVERIFY(fx.prompts.asked.first().text.contains(QStringLiteral("would read back")));
        QCOMPARE(readBytes(path), utf8Bytes);
    } else {
        QCOMPARE(fx.prompts.count(Kind::MsgBox), 1);
        // With no question asked, the single-byte form is kept, so the file is the old bytes minus
        // the removed one.
        QCOMPARE(readBytes(path), oldBytes.left(removeAt) + oldBytes.mid(removeAt + 1));
    }
    // Whatever was written reads back as the text shown.
    QCOMPARE(TextFileCodec::decode(readBytes(path)).text, shown);
}

void tst_FileSave::editedMixedBreaksReadBackAsShown_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QByteArray>("expected");
    // The middle line emptied: a CR break then an LF break, which must not
    // join into one CR LF.
    QTest::newRow("line emptied between CR and LF") << QByteArray("a\rb\nc") << "emptyLine2"
                                                    << QByteArray("a\r\r\nc");
    // Untouched breaks keep their styles, wherever the lines move.
    QTest::newRow("line added above") << QByteArray("a\rb\nc") << "newLineAtTop"
                                      << QByteArray("x\na\rb\nc");
    // Retyped text takes the file's usual style (LF here), not the old
    // breaks by position.
    QTest::newRow("retyped") << QByteArray("a\rb\nc\nd") << "retype" << QByteArray("x\ny\nz\nw");
    // A break taken out and put back by undo keeps its style.
    QTest::newRow("joined and undone") << QByteArray("a\rb\nc\r\nd") << "joinUndo"
                                       << QByteArray("a\rb\nc\r\nd");
}

void tst_FileSave::editedMixedBreaksReadBackAsShown()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, edit);
    QFETCH(QByteArray, expected);
    MainFixture fx;
    const QString path = m_dir.filePath(QStringLiteral("mixed.txt"));
    writeBytes(path, bytes);
    openThroughDialog(fx, path);
    TextEngineView &e = fx.editor();
    // Ctrl+Home then Down lands on "b", and Delete empties that line, leaving the CR break and the
    // LF break adjacent.
    if (edit == QLatin1String("emptyLine2")) {
        QTest::keyClick(&e, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&e, Qt::Key_Down);
        QTest::keyClick(&e, Qt::Key_Delete);
    } else if (edit == QLatin1String("joinUndo")) {
        QTest::keyClick(&e, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&e, Qt::Key_End);
        QTest::keyClick(&e, Qt::Key_Delete);
        QTest::keyClick(&e, Qt::Key_Down);
        QTest::keyClick(&e, Qt::Key_End);
        QTest::keyClick(&e, Qt::Key_Delete);
        // text() shows every break as CR LF, so this checks the joined lines and not the break
        // style.
        QCOMPARE(e.text(), QStringLiteral("ab\r\ncd"));
        QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
    } else if (edit == QLatin1String("newLineAtTop")) {
        QTest::keyClick(&e, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(&e, QStringLiteral("x"));
        QTest::keyClick(&e, Qt::Key_Return);
    } else {
        QTest::keyClick(&e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&e, Qt::Key_Delete);
        for (const QString &line : {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}) {
            QTest::keyClicks(&e, line);
            QTest::keyClick(&e, Qt::Key_Return);
        }
        QTest::keyClicks(&e, QStringLiteral("w"));
    }
    const QString shown = e.text();

    fx.prompts.answerMsgBox(IPrompts::OK);
    fx.ui().MMSaveExistingFile->trigger();
    QCOMPARE(fx.prompts.unexpected(), 0);
    QCOMPARE(readBytes(path), expected);
    // The saved bytes read back as the lines the editor shows.
    QCOMPARE(TextFileCodec::decode(readBytes(path)).text,
             QString(shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void tst_FileSave::separatorsKeptThroughEdits_data()
{
    QTest::addColumn<QString>("fileText");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("added");   // what the edit adds at the end
    // U+2029 is a paragraph separator, and U+FDD0, U+FDD1 and U+FDEF are Unicode noncharacters;
    // none may turn into a line break or be changed.
    const QString all = QString::fromUtf8("p\u2029q\uFDD0r\uFDD1s\uFDEFt");
    // A file that also holds U+FDEF, a character once used as a stand-in.
    QTest::newRow("large edit, file with a stand-in character") << all << "large" << QString(1100000, 'x');
    // U+FDEF typed into a file that holds U+2029.
    QTest::newRow("typed U+FDEF") << QString::fromUtf8("a\u2029b") << "type" << QString(QChar(0xFDEF));
    // A command reads the text (stand-ins and all) and writes it back.
    QTest::newRow("text written back whole") << all << "rewrite" << QString();
    QTest::newRow("selection written back") << all << "reselect" << QString();
    QTest::newRow("deleted and undone") << all << "undo" << QString();
    // The very character that stands in for U+2029 in this document.
    QTest::newRow("typed the stand-in itself") << QString::fromUtf8("a\u2029b") << "type"
                                               << QString(QChar(0xFDD2));
}

void tst_FileSave::separatorsKeptThroughEdits()
{
    QFETCH(QString, fileText);
    QFETCH(QString, edit);
    QFETCH(QString, added);
    MainFixture fx;
    const QString path = m_dir.filePath(QStringLiteral("separators.txt"));
    writeBytes(path, fileText.toUtf8());
    openThroughDialog(fx, path);
    TextEngineView &e = fx.editor();
    QCOMPARE(e.document()->lineCount(), 1);   // no separator became a line break
    // Every edit starts with the cursor at the end of the text.
    e.setSelStart(e.length());
    if (edit == QLatin1String("large")) {
        e.setSelText(added);
    } else if (edit == QLatin1String("rewrite")) {
        // Reads the text and sets it back whole.
        e.setText(e.text());
    } else if (edit == QLatin1String("undo")) {
        // Deletes everything, then one undo must restore the full length.
        e.setSelStart(0);
        e.setSelLength(e.length());
        e.setSelText(QString());
        QCOMPARE(e.length(), 0);
        e.undo();
        QCOMPARE(e.length(), fileText.size());
    } else if (edit == QLatin1String("reselect")) {
        e.setSelStart(0);
        e.setSelLength(e.length());
        // Replaces the whole selection with its own text.
        e.setSelText(e.selText());
    } else {
        // Typed through the input method (the widget takes no key events
        // for characters it does not count as printable).
        QInputMethodEvent typed;
        typed.setCommitString(added);
        QApplication::sendEvent(&e, &typed);
        QCOMPARE(e.text(), fileText + added);
    }

    fx.prompts.answerMsgBox(IPrompts::OK);
    fx.ui().MMSaveExistingFile->trigger();
    QCOMPARE(fx.prompts.unexpected(), 0);
    // Passing means every separator and noncharacter survived the edit and the save as the same
    // UTF-8.
    QCOMPARE(readBytes(path), (fileText + added).toUtf8());
}

void tst_FileSave::changedOnDiskAsksBeforeSaving_data()
{
    QTest::addColumn<QString>("change");   // "rewritten" (size and time), "replaced" (identity only)
    QTest::addColumn<int>("answer");
    QTest::newRow("rewritten, cancel") << "rewritten" << int(IPrompts::Cancel);
    QTest::newRow("rewritten, overwrite") << "rewritten" << int(IPrompts::OK);
    QTest::newRow("replaced, cancel") << "replaced" << int(IPrompts::Cancel);
    // Nothing changed on disk, so no question is expected.
    QTest::newRow("unchanged") << "none" << 0;
}

void tst_FileSave::changedOnDiskAsksBeforeSaving()
{
    QFETCH(QString, change);
    QFETCH(int, answer);
    MainFixture fx;
    const QString path = m_dir.filePath(QStringLiteral("shared.txt"));
    // The native form of the path is used for the POSIX calls below.
    const QByteArray native = QFile::encodeName(path);
    writeBytes(path, "mine\r\n");
    openThroughDialog(fx, path);
    fx.editor().setSelStart(fx.editor().length());
    fx.editor().setSelText(QStringLiteral("edited"));

    QByteArray theirs = "mine\r\n";
    if (change == QLatin1String("rewritten")) {
        // The new text is longer, so both the size and the time differ from what was opened.
        theirs = "theirs, longer\r\n";
        writeBytes(path, theirs);
    } else if (change == QLatin1String("replaced")) {
        // Same size and time, another file.
        struct stat st;
        QCOMPARE(::stat(native.constData(), &st), 0);
        const QString other = m_dir.filePath(QStringLiteral("other.txt"));
        theirs = "MINE\r\n";
        writeBytes(other, theirs);
        // The access and modification times are copied from the original. "MINE\r\n" has the same
        // 6 bytes as "mine\r\n", so after the rename only the file's identity differs.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(other).constData(), times, 0), 0);
        QCOMPARE(::rename(QFile::encodeName(other).constData(), native.constData()), 0);
    }

    if (change != QLatin1String("none"))
        fx.prompts.answerMsgBox(answer);
    // A save happens when nothing changed on disk or when the user chose OK to overwrite.
    const bool saves = change == QLatin1String("none") || answer == IPrompts::OK;
    if (saves)
        fx.prompts.answerMsgBox(IPrompts::OK);   // "File Saved"
    fx.ui().MMSaveExistingFile->trigger();

    QCOMPARE(fx.prompts.unexpected(), 0);
    if (change != QLatin1String("none")) {
        // The question is second to last when a "File Saved" box followed it, and last otherwise.
        const ScriptedPrompts::Question q = fx.prompts.asked.at(fx.prompts.asked.size() - (saves ? 2 : 1));
        QVERIFY(q.text.startsWith(FileSaver::ChangedOnDisk));
        QCOMPARE(q.style, 49);
    }
    if (saves) {
        // Overwriting writes the editor's text; the other program's bytes are gone.
        QCOMPARE(readBytes(path), QByteArray("mine\r\nedited"));
        QCOMPARE(int(fx.doc().TextChanged), 0);
        // Saved now: the next save asks nothing.
        fx.prompts.answerMsgBox(IPrompts::OK);
        fx.ui().MMSaveExistingFile->trigger();
        QCOMPARE(fx.prompts.unexpected(), 0);
        QCOMPARE(fx.prompts.last(Kind::MsgBox).title, QStringLiteral("SAVE"));
        QVERIFY(fx.prompts.last(Kind::MsgBox).text.startsWith(QStringLiteral("File Saved")));
    } else {
        // Cancel leaves the other program's bytes, keeps the document marked changed and keeps the
        // editor's text.
        QCOMPARE(readBytes(path), theirs);
        QCOMPARE(int(fx.doc().TextChanged), -1);
        QCOMPARE(fx.editor().text(), QStringLiteral("mine\r\nedited"));
    }
}

void tst_FileSave::changedOnDiskOffersReload_data()
{
    QTest::addColumn<bool>("changedDocument");
    QTest::addColumn<int>("answer");
    QTest::newRow("unchanged document, reload") << false << int(IPrompts::Yes);
    QTest::newRow("unchanged document, keep") << false << int(IPrompts::No);
    QTest::newRow("changed document: not offered") << true << 0;
}

void tst_FileSave::changedOnDiskOffersReload()
{
    QFETCH(bool, changedDocument);
    QFETCH(int, answer);
    MainFixture fx;
    // Shown, because the disk check runs when the window becomes active.
    fx.form->show();
    const QString path = m_dir.filePath(QStringLiteral("watched.txt"));
    writeBytes(path, "first\r\n");
    openThroughDialog(fx, path);
    if (changedDocument) {
        fx.editor().setSelStart(fx.editor().length());
        fx.editor().setSelText(QStringLiteral("typed"));
    }
    // Activating and then deactivating here makes the later activation a fresh one that comes
    // after the disk write.
    QApplication::setActiveWindow(fx.form.get());
    QApplication::setActiveWindow(nullptr);
    // Cleared so only prompts caused by the activation are counted.
    fx.prompts.asked.clear();

    writeBytes(path, "second, from elsewhere\r\n");
    if (answer != 0)
        fx.prompts.answerMsgBox(answer);
    // Reactivation triggers the check against the file on disk.
    QApplication::setActiveWindow(fx.form.get());
    // QTRY waits for the activation events to be processed.
    QTRY_VERIFY(fx.form->isActiveWindow());

    QCOMPARE(fx.prompts.unexpected(), 0);
    // A changed document is never offered a reload.
    if (answer == 0) {
        QCOMPARE(fx.prompts.count(Kind::MsgBox), 0);
        return;
    }
    QCOMPARE(fx.prompts.count(Kind::MsgBox), 1);
    const ScriptedPrompts::Question q = fx.prompts.last(Kind::MsgBox);
    // The question names the path, then a blank line, then the reload wording.
    QCOMPARE(q.text, path + QStringLiteral("\r\n\r\n") + FileOpener::ReloadQuestion);
    QCOMPARE(q.style, 36);
    // Yes loads the new contents; No keeps the old ones.
    QCOMPARE(fx.editor().text(),
             answer == IPrompts::Yes ? QStringLiteral("second, from elsewhere\r\n") : QStringLiteral("first\r\n"));
    // Either answer leaves the document unchanged, since the editor then matches a version of the
    // file.
    QCOMPARE(int(fx.doc().TextChanged), 0);

    // Asked once per change on disk.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(fx.form.get());
    QCOMPARE(fx.prompts.count(Kind::MsgBox), 1);
    QCOMPARE(fx.prompts.unexpected(), 0);
}

// QTEST_MAIN creates the QApplication that the widgets and window activation need.
QTEST_MAIN(tst_FileSave)
#include "tst_filesave.moc"
