/*
 * Drives the main window through MainFixture to open files by three routes: the open dialog, the
 * file list and the command line. It checks the text shown, the document flags, the menus and any
 * messages. ScriptedPrompts takes its answers in advance and records each question, so tests queue
 * answers before acting and then check unexpected() and the recorded questions. Failure cases
 * build a missing file, a folder, a sparse oversize file, an unreadable file, a failing device, a
 * live pipe, or a file too big for an address-space limit, and they check that the earlier
 * document survives. Other cases cover saving after a command-line load, joining a root folder
 * with a name, and very large line counts.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QtTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileBytes.h"
#include "AddressSpaceLimit.h"
#include "TestSupport.h"
#include "TooLarge.h"
#include "document/DocumentState.h"
#include "shell/FileOpener.h"
#include "lists/FileList.h"
#include "lists/FolderList.h"

using Kind = ScriptedPrompts::Kind;

namespace {

// These are the three ways openBy can open a file.
enum class Route { Dialog, List, CommandLine };

// Opens `path` the way the user would on the given route.
void openBy(MainFixture &fx, Route route, const QString &path, const QString &cmdLine = {})
{
    switch (route) {
    case Route::Dialog:
        fx.prompts.answerOpenFile({true, path, 0});
        fx.ui().MMOpen->trigger();
        break;
    case Route::List: {
        const QFileInfo info(path);
        // Both lists are pointed at the file's folder before the click is emitted with only the
        // bare name.
        fx.form->Dir1->setPath(info.absolutePath());
        fx.form->File1->setPath(info.absolutePath());
        emit fx.form->File1->fileClicked(info.fileName());
        break;
    }
    case Route::CommandLine:
        // cmdLine overrides the raw text so that quoted forms can be tested; CommandLine holds an
        // upper-cased copy of it.
        fx.doc().CommandLineRaw = cmdLine.isEmpty() ? path : cmdLine;
        fx.doc().CommandLine = fx.doc().CommandLineRaw.toUpper();
        fx.form->cmdLoad();
        break;
    }
}

// The bytes as the editing area shows them: every line break as CR LF.
QString asEditorText(const QByteArray &bytes)
{
    // Each '\n' that toWidgetBreaks leaves is turned into CR LF, the form the editor's text()
    // reports.
    return TextEngineView::toWidgetBreaks(QString::fromUtf8(bytes)).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

bool htmlMenuShown(MainFixture &fx) { return fx.ui().MMHTML->menuAction()->isVisible(); }

const QString kNotRegular = QStringLiteral(
    "Only ordinary files can be opened or saved; this name is a pipe, a device or another special file.");

// Makes `path` a named pipe with a live writer that never writes nor
// closes (a blocking read would wait for ever); returns the writer's
// descriptor, closed by the caller.
int makeLivePipe(const QString &path)
{
    // Opening the FIFO read-write and non-blocking gives it a writer without waiting for a reader.
    // A result of -1 from either step means there is no pipe.
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        return -1;
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
}

// This closes the held descriptor when the test function returns, including early returns from
// QVERIFY or QSKIP.
struct CloseFd {
    int fd = -1;
    ~CloseFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Room left in the address space for the "limit" rows: less than loading
// a file of that size takes (its bytes, its index and the work of opening
// it), more than the rest of the open path needs.
constexpr qint64 kLimitHeadroom = qint64(32) * 1024 * 1024;

// A file of `bytes` bytes in lines of ten characters.
void makeLines(const QString &path, qint64 bytes)
{
    // Each line is nine 'x' plus CR LF, 11 bytes in all, and whatever remains below 11 is filled
    // with 'x' so the file is exactly `bytes` long. For example, 25 bytes gives two lines (22
    // bytes) and three 'x'.
    QByteArray text;
    text.reserve(bytes);
    while (text.size() + 11 <= bytes)
        text += "xxxxxxxxx\r\n";
    text += QByteArray(bytes - text.size(), 'x');
    writeBytes(path, text);
}

// A file the editing area could hold, but not within a tight memory limit:
// as large as the room the limit leaves (kLimitHeadroom), 3 million lines.
void makeLargeText(const QString &path)
{
    // 32 MB divided by 11 bytes comes to about 3.05 million lines.
    makeLines(path, kLimitHeadroom);
}

} // namespace

// This lets Route serve as a QTest data column.
Q_DECLARE_METATYPE(Route)

class tst_FileOpen : public QObject {
    Q_OBJECT
private slots:
    // Each case starts in the shared temporary folder, because opening and saving can move the
    // working folder.
    void init() { QDir::setCurrent(m_dir.path()); }

    void kindFromNameThenText_data();
    void kindFromNameThenText();
    void clickedFileInListLoads();
    void quotedCommandLineHtml_data();
    void quotedCommandLineHtml();
    void missingCommandLineName();
    void commandLineLoadSavesAndClosesQuietly_data();
    void commandLineLoadSavesAndClosesQuietly();
    void rootJoin_data();
    void rootJoin();
    void cancelsChangeNothing_data();
    void cancelsChangeNothing();
    void failureKeepsDocument_data();
    void failureKeepsDocument();
    void commandLineFailure_data();
    void commandLineFailure();
    void millionsOfLinesOpen();
    void fileWithinMemoryLimitOpens();

private:
    QTemporaryDir m_dir;
};

// htmlOn, phpOn and batchFile are the raw values expected in HtmlOn, PhpModeOn and BATCHFILE after
// the open; htmlMenu says whether the HTML menu shows.
void tst_FileOpen::kindFromNameThenText_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("htmlOn");
    QTest::addColumn<int>("phpOn");
    QTest::addColumn<int>("batchFile");
    QTest::addColumn<bool>("htmlMenu");

    const QByteArray page = "<html>\r\n<body>hi</body>\r\n</html>\r\n";
    const QByteArray doctype = "<!DOCTYPE HTML PUBLIC>\n<HTML></HTML>\n";
    QTest::newRow("page.html dialog") << Route::Dialog << "page.html" << page << -1 << 0 << 3 << true;
    QTest::newRow("PAGE.HTM dialog") << Route::Dialog << "PAGE.HTM" << doctype << -1 << 0 << 3 << true;
    QTest::newRow("page.html list") << Route::List << "page.html" << page << -1 << 0 << 3 << true;
    // For the same kind of page, the command-line row expects 0 in BATCHFILE where the dialog and
    // list rows expect 3.
    QTest::newRow("PAGE.HTM cmdline") << Route::CommandLine << "PAGE.HTM" << doctype << -1 << 0 << 0 << true;
    QTest::newRow("bat without echo off") << Route::Dialog << "run.bat" << QByteArray("dir\r\n") << 0 << 0 << 1 << false;
    QTest::newRow("bat with echo off") << Route::List << "run.bat" << QByteArray("@echo off\r\ndir\r\n") << 0 << 0 << 1 << false;
    // A .htm file that starts with a blank line is expected to stay out of HTML mode.
    QTest::newRow("htm starting blank line") << Route::Dialog << "blank.htm" << QByteArray("\r\n<HTML></HTML>") << 0 << 0 << 3 << false;
    QTest::newRow("php") << Route::List << "s.php" << QByteArray("<?php echo 1; ?>") << 0 << -1 << 0 << false;
    QTest::newRow("php cmdline") << Route::CommandLine << "s.PHP" << QByteArray("<?php echo 1; ?>") << 0 << -1 << 0 << false;
    // A .txt name whose text starts with <HTML> still turns HTML on, so the kind comes from the
    // text as well as the name.
    QTest::newRow("txt holding html") << Route::Dialog << "notes.txt" << QByteArray("<HTML>x") << -1 << 0 << 0 << true;
}

void tst_FileOpen::kindFromNameThenText()
{
    QFETCH(Route, route);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, htmlOn);
    QFETCH(int, phpOn);
    QFETCH(int, batchFile);
    QFETCH(bool, htmlMenu);

    MainFixture fx;
    const QString path = m_dir.filePath(name);
    writeBytes(path, bytes);
    openBy(fx, route, path);

    QCOMPARE(fx.prompts.unexpected(), 0);
    // The editor shows the bytes with CR LF breaks, and the document's copy of the text matches
    // the editor.
    QCOMPARE(fx.editor().text(), asEditorText(bytes));
    QCOMPARE(fx.doc().docText(), fx.editor().text());
    QCOMPARE(int(fx.doc().HtmlOn), htmlOn);
    QCOMPARE(int(fx.doc().PhpModeOn), phpOn);
    QCOMPARE(int(fx.doc().BATCHFILE), batchFile);
    QCOMPARE(htmlMenu, htmlMenuShown(fx));
    // The text-case control is visible exactly when the HTML menu is not.
    QCOMPARE(fx.ui().TextCaseUL[0]->isVisible(), !htmlMenu);
    QCOMPARE(fx.doc().CurrentFile, path);
    QCOMPARE(fx.ui().panel[1]->text(), QStringLiteral("File: ") + path);
    QVERIFY(fx.ui().panel[2]->isVisibleTo(fx.form.get()));
    // Every route leaves an unchanged document that Save writes back.
    QCOMPARE(int(fx.doc().TextChanged), 0);
    QVERIFY(fx.ui().MMSaveExistingFile->isEnabled());
    if (route == Route::CommandLine)
        QVERIFY(fx.doc().LoadedFile.isEmpty());   // the command-line load leaves it alone
    else
        QCOMPARE(fx.doc().LoadedFile, path);
}

void tst_FileOpen::clickedFileInListLoads()
{
    MainFixture fx;
    fx.form->show();
    const QString path = m_dir.filePath(QStringLiteral("listed.txt"));
    writeBytes(path, "from the list");
    fx.form->File1->setPath(m_dir.path());
    const QList<QListWidgetItem *> items =
        fx.form->File1->findItems(QStringLiteral("listed.txt"), Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    QWidget *viewport = fx.form->File1->viewport();
    // This is a real mouse click at the item's centre; the form was shown so the list has laid out
    // the item the rect comes from.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, fx.form->File1->visualItemRect(items.first()).center());
    QCOMPARE(fx.editor().text(), QStringLiteral("from the list"));
    QCOMPARE(fx.doc().CurrentFile, path);
}

void tst_FileOpen::quotedCommandLineHtml_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("bodyEnabled");
    // Only the marker in exactly this case enables the body insertion item; the lower-case row
    // expects it to stay disabled.
    QTest::newRow("generated here") << QByteArray("<HTML><!-- Generated by Rired Software Program Voror. --></HTML>") << true;
    QTest::newRow("marker in other case") << QByteArray("<HTML><!-- generated by rired software program voror. --></HTML>") << false;
    QTest::newRow("no marker") << QByteArray("<HTML></HTML>") << false;
}

void tst_FileOpen::quotedCommandLineHtml()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, bodyEnabled);

    MainFixture fx;
    const QString path = m_dir.filePath(QStringLiteral("Quoted Page.htm"));
    writeBytes(path, bytes);
    const qint16 browserBefore = fx.doc().FRM_status;
    // The path holds a space, so the command line wraps it in quotes.
    openBy(fx, Route::CommandLine, path, QLatin1Char('"') + path + QLatin1Char('"'));

    QCOMPARE(fx.prompts.unexpected(), 0);
    QCOMPARE(fx.editor().text(), QString::fromUtf8(bytes));
    QCOMPARE(fx.doc().CurrentFile, path);
    QCOMPARE(int(fx.doc().HtmlOn), -1);
    QVERIFY(htmlMenuShown(fx));
    // A successful HTML command-line load must change FRM_status, whereas commandLineFailure
    // expects it unchanged.
    QVERIFY(fx.doc().FRM_status != browserBefore);
    QCOMPARE(fx.ui().MM_InsHtml_body->isEnabled(), bodyEnabled);
}

void tst_FileOpen::missingCommandLineName()
{
    MainFixture fx;
    const QString path = m_dir.filePath(QStringLiteral("Not There Yet.txt"));
    openBy(fx, Route::CommandLine, path, QLatin1Char('"') + path + QLatin1Char('"'));

    // A name that does not exist gives one beep and no question, yet it becomes the current file.
    QCOMPARE(fx.platform.beeps, 1);
    QVERIFY(fx.prompts.asked.isEmpty());
    QVERIFY(fx.editor().text().isEmpty());
    QCOMPARE(fx.doc().CurrentFile, path);
    // The open must not create the file; the Save As that follows proposes that name.
    QVERIFY(!QFile::exists(path));
    // Save As proposes that name.
    fx.prompts.answerSaveFile({});
    fx.ui().MMSave->trigger();
    QCOMPARE(fx.prompts.last(Kind::SaveFile).request.initialFile, path);
}

void tst_FileOpen::commandLineLoadSavesAndClosesQuietly_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("how");   // "ctrl+s", "menu", "close"
    QTest::newRow("existing, Ctrl+S") << true << "ctrl+s";
    QTest::newRow("existing, File > Save") << true << "menu";
    QTest::newRow("existing, closed untouched") << true << "close";
    QTest::newRow("missing, closed untouched") << false << "close";
}

void tst_FileOpen::commandLineLoadSavesAndClosesQuietly()
{
    QFETCH(bool, exists);
    QFETCH(QString, how);

    MainFixture fx;
    fx.form->show();
    // The window must be exposed so that the Ctrl+S key click reaches the editor.
    QVERIFY(QTest::qWaitForWindowExposed(fx.form.get()));
    const QString path = m_dir.filePath(QStringLiteral("from the shell.txt"));
    // The file is removed first so the "missing" row starts without it.
    QFile::remove(path);
    const QByteArray bytes("line one\nline two\r\n");
    if (exists)
        writeBytes(path, bytes);
    openBy(fx, Route::CommandLine, path);

    QCOMPARE(fx.platform.beeps, exists ? 0 : 1);
    QCOMPARE(int(fx.doc().TextChanged), 0);
    QCOMPARE(fx.doc().CurrentFile, path);
    // A name that does not exist stays an empty document under that name,
    // saved through Save As.
    QCOMPARE(fx.ui().MMSaveExistingFile->isEnabled(), exists);

    // Closing an untouched document loaded from the command line asks nothing and ends the
    // program.
    if (how == QLatin1String("close")) {
        fx.form->close();
        QVERIFY(fx.prompts.asked.isEmpty());
        QVERIFY(fx.platform.endProgramCalled);
        return;
    }
    fx.editor().setSelStart(0);
    // The edit gives the save something to write, and OK is queued for the "File Saved" message.
    fx.editor().setSelText(QStringLiteral("new "));
    fx.prompts.answerMsgBox(IPrompts::OK);
    if (how == QLatin1String("ctrl+s")) {
        fx.editor().setFocus();
        QTest::keyClick(&fx.editor(), Qt::Key_S, Qt::ControlModifier);
    } else {
        fx.ui().MMSaveExistingFile->trigger();
    }
    QCOMPARE(fx.prompts.unexpected(), 0);
    QCOMPARE(fx.prompts.last(Kind::MsgBox).text, QStringLiteral("File Saved ") + path);
    // The insert at 0 is followed by the original bytes unchanged, including their mix of LF and
    // CR LF breaks.
    QCOMPARE(readBytes(path), QByteArray("new ") + bytes);
    QCOMPARE(int(fx.doc().TextChanged), 0);
}

void tst_FileOpen::rootJoin_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");
    // A folder that already ends in a separator gets no second one, and the backslash row keeps
    // its backslash.
    QTest::newRow("root") << "/" << "a.txt" << "/a.txt";
    QTest::newRow("folder") << "/srv/www" << "a.txt" << "/srv/www/a.txt";
    QTest::newRow("drive root") << "C:/" << "AUTOEXEC.BAT" << "C:/AUTOEXEC.BAT";
    QTest::newRow("backslash root") << "D:\\" << "x.htm" << "D:\\x.htm";
}

void tst_FileOpen::rootJoin()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    QCOMPARE(FileOpener::joinFolderAndName(folder, name), joined);
}

void tst_FileOpen::cancelsChangeNothing_data()
{
    QTest::addColumn<int>("askAnswer");   // answer to the save-changes question
    QTest::addColumn<bool>("dialogShown");
    QTest::newRow("question cancelled") << int(IPrompts::Cancel) << false;
    QTest::newRow("dialog cancelled") << int(IPrompts::No) << true;
    QTest::newRow("yes, then save cancelled") << int(IPrompts::Yes) << false;
}

void tst_FileOpen::cancelsChangeNothing()
{
    QFETCH(int, askAnswer);
    QFETCH(bool, dialogShown);

    MainFixture fx;
    // Typing makes the document dirty, so Open first asks whether to save it.
    fx.editor().setSelText(QStringLiteral("unsaved work"));
    QCOMPARE(int(fx.doc().TextChanged), -1);
    // Answers are queued in the order they are asked: the save-changes question, then the Save As
    // dialog after Yes, then the open dialog after No. The empty answers cancel those dialogs.
    fx.prompts.answerMsgBox(askAnswer);
    if (askAnswer == IPrompts::Yes)
        fx.prompts.answerSaveFile({});
    if (dialogShown)
        fx.prompts.answerOpenFile({});
    fx.ui().MMOpen->trigger();

    QCOMPARE(fx.prompts.unexpected(), 0);
    QCOMPARE(fx.prompts.count(Kind::OpenFile), dialogShown ? 1 : 0);
    // The first question recorded, which is the save-changes question, must use style 67.
    QCOMPARE(fx.prompts.asked.first().style, 67);
    QCOMPARE(fx.editor().text(), QStringLiteral("unsaved work"));
    QCOMPARE(int(fx.doc().TextChanged), -1);
    QVERIFY(fx.doc().CurrentFile.isEmpty());
}

void tst_FileOpen::failureKeepsDocument_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("target");   // "missing", "folder", "huge", "unreadable", "device", "pipe"
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");

    // "%1" stands for the file's name in the line under the message.
    const QString access = QStringLiteral("Can't open the file\r\nPath/File access error\r\nCannot open %1: Is a directory");
    // Checked with saysTooLarge (the numbers in it are this machine's).
    const QString memory = QStringLiteral("The open document is kept as it was.");
    // Every target is tried through both the dialog and the list.
    for (Route r : {Route::Dialog, Route::List}) {
        const char *via = r == Route::Dialog ? " dialog" : " list";
        QTest::newRow(QByteArray("missing").append(via)) << r << "missing"
            << "File not found\r\nCannot open %1: No such file or directory" << 1 << "ERROR";
        QTest::newRow(QByteArray("folder").append(via)) << r << "folder" << access << 48 << "ERROR";
        QTest::newRow(QByteArray("huge").append(via)) << r << "huge" << memory << 0 << "Voror";
        QTest::newRow(QByteArray("unreadable").append(via)) << r << "unreadable"
            << "Can't open the file\r\nPermission denied\r\nCannot open %1: Permission denied" << 48 << "ERROR";
        QTest::newRow(QByteArray("device error").append(via)) << r << "device"
            << "Device I/O error\r\nCannot read %1: Input/output error" << 1 << "ERROR";
        QTest::newRow(QByteArray("pipe with a writer").append(via)) << r << "pipe"
            << QStringLiteral("Can't open the file\r\n") + kNotRegular + "\r\nCannot open %1: not an ordinary file"
            << 48 << "ERROR";
        QTest::newRow(QByteArray("memory limit").append(via)) << r << "limit" << memory << 0 << "Voror";
    }
}

void tst_FileOpen::failureKeepsDocument()
{
    QFETCH(Route, route);
    QFETCH(QString, target);
    QFETCH(QString, message);
    QFETCH(int, style);
    QFETCH(QString, title);

    QTemporaryDir dir;
    // With a .htm name, a successful load would turn HTML on; the checks below expect HtmlOn and
    // the HTML menu to stay off.
    QString path = dir.filePath(QStringLiteral("target.htm"));
    CloseFd writer;
    if (target == QLatin1String("pipe")) {
        writer.fd = makeLivePipe(path);
        QVERIFY(writer.fd >= 0);
    } else if (target == QLatin1String("limit")) {
        if (sanitized())
            QSKIP("a sanitized build reserves too much address space for a limit");
        makeLargeText(path);
    } else if (target == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("target.htm")));
    } else if (target == QLatin1String("huge")) {
        // A sparse file of tooLargeFileSize() bytes takes little disk space, and where one cannot
        // be made the row is skipped.
        if (!makeSparseFile(path, tooLargeFileSize()))
            QSKIP("no sparse files here");
    } else if (target == QLatin1String("unreadable")) {
        if (::geteuid() == 0)
            QSKIP("permissions do not stop root from reading");
        writeBytes(path, "<HTML>secret</HTML>");
        // Mode 0 removes every permission bit, which root ignores, hence the skip above.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);
    } else if (target == QLatin1String("device")) {
        // Reading this process's memory from address 0 fails with an I/O error.
        path = QStringLiteral("/proc/self/mem");
        QFile probe(path);
        // The probe confirms that a read from the start gives no bytes on this system; otherwise
        // the row is skipped.
        if (!probe.open(QIODevice::ReadOnly) || probe.read(1).size() != 0)
            QSKIP("no /proc/self/mem that fails to read here");
    }

    MainFixture fx;
    // A first document is loaded and then edited without saving, so it is both the current file
    // and dirty. Clearing asked makes the counts below cover only the failing open.
    const QString before = dir.filePath(QStringLiteral("before.txt"));
    writeBytes(before, "first line\r\n");
    openBy(fx, Route::Dialog, before);
    fx.editor().setSelStart(fx.editor().length());
    fx.editor().setSelText(QStringLiteral("typed, not saved"));
    const QString text = fx.editor().text();
    fx.prompts.asked.clear();

    fx.prompts.answerMsgBox(IPrompts::No);       // discard? no -- the question before the load
    fx.prompts.answerMsgBox(IPrompts::OK);       // the failure message
    {
        // The limit object lives only inside this block, around the open itself.
        std::unique_ptr<AddressSpaceLimit> limit;
        if (target == QLatin1String("limit")) {
            limit = std::make_unique<AddressSpaceLimit>(kLimitHeadroom);
            QVERIFY(limit->active);
        }
        openBy(fx, route, path);
    }

    QCOMPARE(fx.prompts.unexpected(), 0);
    // Two boxes appear: the save question answered No and the failure message.
    QCOMPARE(fx.prompts.count(Kind::MsgBox), 2);
    const ScriptedPrompts::Question shown = fx.prompts.last(Kind::MsgBox);
    if (target == QLatin1String("huge") || target == QLatin1String("limit"))
        QVERIFY2(saysTooLarge(shown.text, path, message), qPrintable(shown.text));
    else
        QCOMPARE(shown.text, message.arg(path));
    QCOMPARE(shown.style, style);
    QCOMPARE(shown.title, title);
    // After the failure, the edited text, both file names, the dirty flag, the mode flags, the
    // menu and the status panel still describe the first document, and the program goes on.
    QCOMPARE(fx.editor().text(), text);
    QCOMPARE(fx.doc().CurrentFile, before);
    QCOMPARE(fx.doc().LoadedFile, before);
    QCOMPARE(int(fx.doc().TextChanged), -1);
    QCOMPARE(int(fx.doc().HtmlOn), 0);
    QCOMPARE(int(fx.doc().BATCHFILE), 0);
    QVERIFY(!htmlMenuShown(fx));
    QCOMPARE(fx.ui().panel[1]->text(), QStringLiteral("File: ") + before);
    QVERIFY(!fx.platform.endProgramCalled);
    QCOMPARE(readBytes(before), QByteArray("first line\r\n"));
}

void tst_FileOpen::commandLineFailure_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");
    // On the command-line route the message leads with "Error Code  75" and uses style 1, unlike
    // the dialog and list routes.
    QTest::newRow("folder") << "folder" << "Error Code  75 Path/File access error\r\nCannot open %1: Is a directory"
                            << 1 << "ERROR";
    // Checked with saysTooLarge (the numbers in it are this machine's).
    const QString memory = QStringLiteral("Voror goes on with an empty document.");
    QTest::newRow("huge") << "huge" << memory << 0 << "Voror";
    QTest::newRow("memory limit") << "limit" << memory << 0 << "Voror";
    QTest::newRow("pipe with a writer")
        << "pipe" << QStringLiteral("Error Code  75 ") + kNotRegular + "\r\nCannot open %1: not an ordinary file" << 1
        << "ERROR";
}

void tst_FileOpen::commandLineFailure()
{
    QFETCH(QString, target);
    QFETCH(QString, message);
    QFETCH(int, style);
    QFETCH(QString, title);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("start.htm"));
    CloseFd writer;
    // The final branch handles the "huge" row.
    if (target == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("start.htm")));
    else if (target == QLatin1String("limit") && sanitized())
        QSKIP("a sanitized build reserves too much address space for a limit");
    else if (target == QLatin1String("limit"))
        makeLargeText(path);
    else if (target == QLatin1String("pipe"))
        QVERIFY((writer.fd = makeLivePipe(path)) >= 0);
    else if (!makeSparseFile(path, tooLargeFileSize()))
        QSKIP("no sparse files here");

    MainFixture fx;
    const qint16 browserBefore = fx.doc().FRM_status;
    fx.prompts.answerMsgBox(IPrompts::OK);
    {
        std::unique_ptr<AddressSpaceLimit> limit;
        if (target == QLatin1String("limit")) {
            limit = std::make_unique<AddressSpaceLimit>(kLimitHeadroom);
            QVERIFY(limit->active);
        }
        openBy(fx, Route::CommandLine, path);
    }

    QCOMPARE(fx.prompts.unexpected(), 0);
    // Only one message appears; there is no save question because nothing was edited.
    QCOMPARE(fx.prompts.asked.size(), 1);
    if (target == QLatin1String("huge") || target == QLatin1String("limit"))
        QVERIFY2(saysTooLarge(fx.prompts.asked.first().text, path, message), qPrintable(fx.prompts.asked.first().text));
    else
        QCOMPARE(fx.prompts.asked.first().text, message.arg(path));
    QCOMPARE(fx.prompts.asked.first().style, style);
    QCOMPARE(fx.prompts.asked.first().title, title);
    // A failed command-line load leaves no current file and an empty editor, and the browser
    // status value is unchanged.
    QVERIFY(fx.doc().CurrentFile.isEmpty());
    QVERIFY(fx.editor().text().isEmpty());
    QCOMPARE(fx.doc().FRM_status, browserBefore);
    QVERIFY(!fx.platform.endProgramCalled);
}

// Lines cost the editing area next to nothing: three million of them open
// like any file, and save back unchanged.
void tst_FileOpen::millionsOfLinesOpen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.log"));
    const QByteArray bytes = QByteArray(3000000, '\n') + "end";
    writeBytes(path, bytes);
    MainFixture fx;
    openBy(fx, Route::CommandLine, path);
    QCOMPARE(fx.prompts.asked.size(), 0);
    QCOMPARE(fx.doc().CurrentFile, path);
    QCOMPARE(fx.editor().lineFromChar(fx.editor().length()), 3000000);
    // The last five characters are the final break, shown as CR LF, followed by "end".
    QCOMPARE(fx.editor().textRange(fx.editor().length() - 5, 5), QStringLiteral("\r\nend"));
    QVERIFY(fx.editor().saveFile(path).ok());
    // The save writes the breaks back as LF, so the bytes match the original.
    QCOMPARE(readBytes(path), bytes);
}

// The editing area holds a file in little more than its own size: under a
// limit that leaves room for twice the file and the work of opening it, the
// file opens whole.
void tst_FileOpen::fileWithinMemoryLimitOpens()
{
    if (sanitized())
        QSKIP("a sanitized build reserves too much address space for a limit");
    // Half of the 32 MB headroom gives a 16 MB file.
    const qint64 size = kLimitHeadroom / 2;
    const QString path = m_dir.filePath(QStringLiteral("fits.txt"));
    makeLines(path, size);
    MainFixture fx;
    {
        // The limit allows twice the file plus what MemoryBudget reports a zero-byte file needs.
        AddressSpaceLimit limit(2 * size + MemoryBudget::neededForFile(0));
        QVERIFY(limit.active);
        QVERIFY(fx.form->fileOpener().LoadDocument(path));
    }
    QCOMPARE(fx.prompts.asked.size(), 0);
    // The length in characters equals the byte size, so every CR LF byte pair was kept and counts
    // as two characters.
    QCOMPARE(qint64(fx.editor().length()), size);
    QCOMPARE(fx.doc().CurrentFile, path);
}

QTEST_MAIN(tst_FileOpen)
#include "tst_fileopen.moc"
