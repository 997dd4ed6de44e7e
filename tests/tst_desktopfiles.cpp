// Files in and out as the desktop expects: dropped files, the Recent Files
// menu, the folder the file dialogs start in, and the question before a
// file that does not look like text is opened.
#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "TestSupport.h"
#include "shell/DialogFolder.h"
#include "document/DocumentState.h"
#include "shell/FileOpener.h"
#include "shell/RecentFiles.h"
#include "engine/file/BinaryContent.h"
#include "lists/FileList.h"

using Kind = ScriptedPrompts::Kind;

namespace {

// Writes `bytes` to `name` inside `dir`, first creating any folders the name holds, so
// "sub/three.txt" makes sub. An existing file is overwritten. An empty string comes back if the
// file cannot be opened. The file is closed when `f` goes out of scope, before the caller reads
// it.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(bytes);
    return path;
}

// Drags `mime` over the editing area and drops it there, as a file manager
// or another program would; the events go where the application sends them.
bool dragAndDrop(MainFixture &f, QMimeData &mime)
{
    // The events go to the editor's viewport, the widget under the pointer inside the editing
    // area.
    QWidget *target = f.editor().viewport();
    const QPoint at(20, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers each event synchronously, so enter, move and drop arrive in the order a
    // real drag gives them.
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    // The result says whether the receiver accepted the drop, not whether a file was opened; the
    // tests check that separately.
    return drop.isAccepted();
}

// Emitting aboutToShow gives any handler that fills the menu on showing its chance to run before
// the actions are searched by object name. Returns nullptr when no action matches.
QAction *menuItem(MainFixture &f, const QString &name)
{
    QMenu *menu = f.form->recentFilesMenu();
    emit menu->aboutToShow();
    for (QAction *a : menu->actions()) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

QAction *recentEntry(MainFixture &f, int index)
{
    // Entries are named counting from one, so index 0 finds RecentFile1.
    return menuItem(f, QStringLiteral("RecentFile%1").arg(index + 1));
}

} // namespace

// Each test builds its own MainFixture, whose prompts answer from a script and whose platform
// records every program it is asked to start. So windows started, questions asked and files opened
// can all be checked.
class TestDesktopFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void drop_data();
    void drop();
    void dropAsksToSaveChanges();
    void recentFilesOrderAndLimit();
    void recentFilesMenu();
    void recentMissingFileOfferedForRemoval_data();
    void recentMissingFileOfferedForRemoval();
    void recentFilesKeptAcrossRestart();
    void recentDisplayName_data();
    void recentDisplayName();
    void dialogStartFolder_data();
    void dialogStartFolder();
    void binaryContent_data();
    void binaryContent();
    void binaryFileAsked_data();
    void binaryFileAsked();

private:
    // One temporary folder serves the whole test object and is kept across test functions and data
    // rows. Files written by earlier rows stay until writeFile overwrites them.
    QTemporaryDir m_dir;
};

void TestDesktopFiles::init()
{
    // Runs before every test function and every data row.
    QVERIFY(m_dir.isValid());
}

void TestDesktopFiles::drop_data()
{
    QTest::addColumn<QStringList>("files");      // dropped files (empty: a text drop)
    QTest::addColumn<QString>("opened");         // the file opened here ("" for none)
    QTest::addColumn<int>("newWindows");
    // The first dropped file opens in this window, and each further one is handed to a new start
    // of the program. So three files mean two new windows.
    QTest::newRow("one file") << QStringList{"one.txt"} << "one.txt" << 0;
    QTest::newRow("two files") << QStringList{"one.txt", "two.html"} << "one.txt" << 1;
    QTest::newRow("three files") << QStringList{"two.html", "one.txt", "sub/three.txt"} << "two.html" << 2;
    QTest::newRow("text") << QStringList{} << "" << 0;
}

void TestDesktopFiles::drop()
{
    QFETCH(QStringList, files);
    QFETCH(QString, opened);
    QFETCH(int, newWindows);

    const QString one = writeFile(m_dir, QStringLiteral("one.txt"), "first file\r\n");
    const QString two = writeFile(m_dir, QStringLiteral("two.html"), "<HTML>two</HTML>");
    writeFile(m_dir, QStringLiteral("sub/three.txt"), "three");
    MainFixture f;
    f.editor().setText(QStringLiteral("typed"));
    // Resetting TextChanged to 0 after typing marks the document as unchanged, so opening a
    // dropped file asks no save question.
    f.doc().TextChanged = 0;

    QMimeData mime;
    if (files.isEmpty()) {
        mime.setText(QStringLiteral("dropped "));
    } else {
        QList<QUrl> urls;
        QStringList paths;
        for (const QString &name : files) {
            urls << QUrl::fromLocalFile(m_dir.filePath(name));
            paths << m_dir.filePath(name);
        }
        mime.setUrls(urls);
        // File managers send the paths as text as well.
        mime.setText(paths.join(QLatin1Char('\n')));
    }
    QVERIFY(dragAndDrop(f, mime));

    if (opened.isEmpty()) {
        // A text drop inserts the text into the editor and starts nothing.
        QVERIFY(f.editor().text().contains(QStringLiteral("dropped ")));
        QCOMPARE(f.platform.started.size(), 0);
        return;
    }
    // QTRY_COMPARE polls until the file is open, so an open that completes after the drop event
    // returns still passes.
    QTRY_COMPARE(f.doc().CurrentFile, m_dir.filePath(opened));
    QFile expected(m_dir.filePath(opened));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    // Compared as bytes, so "first file\r\n" must arrive with its CR LF intact.
    QCOMPARE(f.editor().text().toUtf8(), expected.readAll());
    // A freshly opened file counts as unchanged.
    QCOMPARE(int(f.doc().TextChanged), 0);
    QCOMPARE(f.platform.started.size(), newWindows);
    // Each further dropped file, in drop order, starts the program's own executable with "--"
    // before its path, so files.at(1) goes with started.at(0).
    for (int i = 0; i < newWindows; ++i) {
        QCOMPARE(f.platform.started.at(i).first, QCoreApplication::applicationFilePath());
        QCOMPARE(f.platform.started.at(i).second,
                 (QStringList{QStringLiteral("--"), m_dir.filePath(files.at(i + 1))}));
    }
    // No prompt was raised that the script did not expect.
    QCOMPARE(f.prompts.unexpected(), 0);
    Q_UNUSED(one);
    Q_UNUSED(two);
}

void TestDesktopFiles::dropAsksToSaveChanges()
{
    const QString one = writeFile(m_dir, QStringLiteral("one.txt"), "on disk");
    MainFixture f;
    f.editor().setText(QStringLiteral("unsaved work"));
    // Typing leaves TextChanged at -1, the changed state that makes opening another file ask
    // first.
    QCOMPARE(int(f.doc().TextChanged), -1);
    // Cancel on the save question must leave the unsaved text and the untitled document as they
    // were.
    f.prompts.answerMsgBox(IPrompts::Cancel);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(one)});
    QVERIFY(dragAndDrop(f, mime));
    QTRY_COMPARE(f.prompts.count(Kind::MsgBox), 1);
    QCOMPARE(f.prompts.asked.first().style, 67);
    QCOMPARE(f.editor().text(), QStringLiteral("unsaved work"));
    QVERIFY(f.doc().CurrentFile.isEmpty());
}

void TestDesktopFiles::recentFilesOrderAndLimit()
{
    MainFixture f;
    RecentFiles &recent = f.form->recentFiles();
    QVERIFY(recent.entries().isEmpty());
    QStringList paths;
    // Twelve files are added, oldest first, and the list keeps the newest first. The checks below
    // then need entries f11 down to f2, which holds only if MaxEntries is ten.
    for (int i = 0; i < 12; ++i)
        paths << writeFile(m_dir, QStringLiteral("f%1.txt").arg(i), QByteArray::number(i));
    for (const QString &p : paths)
        recent.add(p);
    QCOMPARE(recent.entries().size(), RecentFiles::MaxEntries);
    QCOMPARE(recent.entries().first(), paths.at(11));
    QCOMPARE(recent.entries().last(), paths.at(2));
    // Opening an entry again brings it to the top without a second copy.
    recent.add(paths.at(5));
    QCOMPARE(recent.entries().first(), paths.at(5));
    QCOMPARE(recent.entries().count(paths.at(5)), 1);
    // The re-added path was already listed, so nothing falls off the end.
    QCOMPARE(recent.entries().size(), RecentFiles::MaxEntries);
}

void TestDesktopFiles::recentFilesMenu()
{
    const QString a = writeFile(m_dir, QStringLiteral("a.txt"), "A");
    const QString b = writeFile(m_dir, QStringLiteral("b.html"), "<HTML>b</HTML>");
    MainFixture f;
    // With no entries, the submenu's own action is disabled.
    QVERIFY(!f.form->recentFilesMenu()->menuAction()->isEnabled());
    // The submenu sits in the File menu, above Exit.
    const QList<QAction *> file = f.ui().FileMenu1->actions();
    QVERIFY(file.indexOf(f.form->recentFilesMenu()->menuAction()) < file.indexOf(f.ui().MMEXIT));
    QCOMPARE(f.form->recentFilesMenu()->title(), QStringLiteral("&Recent Files"));

    // Each scripted answer serves the next Open dialog, so a and then b are opened and b ends on
    // top.
    f.prompts.answerOpenFile({true, a, 0});
    f.ui().MMOpen->trigger();
    f.prompts.answerOpenFile({true, b, 0});
    f.ui().MMOpen->trigger();
    QCOMPARE(f.form->recentFiles().entries(), (QStringList{b, a}));
    QVERIFY(f.form->recentFilesMenu()->menuAction()->isEnabled());

    // Index 1 is the second entry, a. Its text begins with the "&2 " mnemonic and its tooltip
    // carries the full path.
    QAction *second = recentEntry(f, 1);
    QVERIFY(second);
    QCOMPARE(second->toolTip(), a);
    QVERIFY(second->text().startsWith(QStringLiteral("&2 ")));
    // Opening from the menu moves a back to the top.
    second->trigger();
    QCOMPARE(f.doc().CurrentFile, a);
    QCOMPARE(f.editor().text(), QStringLiteral("A"));
    QCOMPARE(f.form->recentFiles().entries(), (QStringList{a, b}));

    // Clearing empties the list, after which no RecentFile1 action is built.
    QAction *clear = menuItem(f, QStringLiteral("RecentFilesClear"));
    QVERIFY(clear && clear->isEnabled());
    clear->trigger();
    QVERIFY(f.form->recentFiles().entries().isEmpty());
    QVERIFY(!recentEntry(f, 0));
    QCOMPARE(f.prompts.unexpected(), 0);
}

void TestDesktopFiles::recentMissingFileOfferedForRemoval_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("kept");
    QTest::newRow("removed") << int(IPrompts::Yes) << false;
    QTest::newRow("kept") << int(IPrompts::No) << true;
}

void TestDesktopFiles::recentMissingFileOfferedForRemoval()
{
    QFETCH(int, answer);
    QFETCH(bool, kept);
    const QString gone = writeFile(m_dir, QStringLiteral("gone.txt"), "soon gone");
    MainFixture f;
    f.form->recentFiles().add(gone);
    // The entry is added while the file exists, and the file is deleted afterwards, so only
    // triggering the entry can find that it is gone.
    QVERIFY(QFile::remove(gone));
    f.editor().setText(QStringLiteral("current"));
    f.prompts.answerMsgBox(answer);
    recentEntry(f, 0)->trigger();
    // Exactly one question is asked, and it names the missing path; Yes removes the entry and No
    // keeps it.
    QCOMPARE(f.prompts.count(Kind::MsgBox), 1);
    QVERIFY(f.prompts.asked.first().text.contains(gone));
    QCOMPARE(f.prompts.asked.first().style, 36);
    QCOMPARE(f.form->recentFiles().entries().contains(gone), kept);
    // Either way nothing is opened, so the editor keeps its text.
    QCOMPARE(f.editor().text(), QStringLiteral("current"));
}

void TestDesktopFiles::recentFilesKeptAcrossRestart()
{
    const QString a = writeFile(m_dir, QStringLiteral("a.txt"), "A");
    const QString b = writeFile(m_dir, QStringLiteral("b.txt"), "B");
    QTemporaryDir config;
    // User-scope INI settings are redirected into a fresh temporary folder for the stores below.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    {
        // The first store and list are destroyed at the end of this block, before the second pair
        // reads the settings, as at a restart.
        QSettingsStore store;
        RecentFiles recent(store);
        recent.add(a);
        recent.add(b);
    }
    QSettingsStore store;
    RecentFiles again(store);
    // The order written comes back, newest first.
    QCOMPARE(again.entries(), (QStringList{b, a}));
    again.remove(b);
    // A third store sees the removal while `again` still exists, so remove reaches the settings at
    // once.
    QSettingsStore third;
    QCOMPARE(RecentFiles(third).entries(), QStringList{a});
}

void TestDesktopFiles::recentDisplayName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    // Paths are shortened against the home folder /home/ann that recentDisplayName is given.
    QTest::newRow("short") << "/srv/site/a.html" << "/srv/site/a.html";
    QTest::newRow("home") << "/home/ann/site/a.html" << "~/site/a.html";
    // /home/anna only shares the text /home/ann; the home prefix must end at a folder boundary to
    // become ~.
    QTest::newRow("home itself is no prefix of another user")
        << "/home/anna/site/a.html" << "/home/anna/site/a.html";
    // A path that is too long keeps its first folder and as many trailing parts as fit, with … for
    // the folders left out: here www and projects.
    QTest::newRow("long") << "/srv/www/projects/customers/big-company/public/site/pages/index.html"
                          << "/srv/…/customers/big-company/public/site/pages/index.html";
    // Even when the file name alone is long, it is kept whole after /srv/…/.
    QTest::newRow("long file name alone") << QStringLiteral("/srv/a/b/") + QString(70, QLatin1Char('x'))
                                          << QStringLiteral("/srv/…/") + QString(70, QLatin1Char('x'));
}

void TestDesktopFiles::recentDisplayName()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QCOMPARE(RecentFiles::displayName(path, QStringLiteral("/home/ann")), shown);
}

void TestDesktopFiles::dialogStartFolder_data()
{
    QTest::addColumn<QString>("current");   // relative to the test folder; "" untitled
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("expected");  // "HOME" for the home folder
    // The open document's folder wins. When it is gone the last folder is used, and when that is
    // empty or gone, the home folder.
    QTest::newRow("document's folder") << "docs/a.txt" << "other" << "docs";
    QTest::newRow("untitled: last folder") << "" << "other" << "other";
    QTest::newRow("document's folder gone") << "gone/a.txt" << "other" << "other";
    QTest::newRow("nothing: home") << "" << "" << "HOME";
    QTest::newRow("last folder gone: home") << "" << "gone" << "HOME";
}

void TestDesktopFiles::dialogStartFolder()
{
    QFETCH(QString, current);
    QFETCH(QString, last);
    QFETCH(QString, expected);
    // docs and other exist for every row; gone never does.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("docs")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("other")));
    // `in` turns a relative name into a path in the test folder and leaves "" empty, meaning
    // untitled or no last folder.
    auto in = [&](const QString &name) { return name.isEmpty() ? QString() : m_dir.filePath(name); };
    const QString folder = DialogFolder::initial(in(current), in(last));
    QCOMPARE(folder, expected == QLatin1String("HOME") ? QDir::homePath() : m_dir.filePath(expected));

    // Through the window: File > Open starts in the open document's folder,
    // not in the working folder.
    if (current.isEmpty() || !QFileInfo(in(current)).absoluteDir().exists())
        return;
    // Rows without a document, or whose document folder is gone, return before this point.
    // writeFile would create the missing folder, and since m_dir lives across rows, gone would
    // then exist for the "last folder gone" row.
    const QString doc = writeFile(m_dir, current, "doc");
    MainFixture f;
    f.prompts.answerOpenFile({true, doc, 0});
    f.ui().MMOpen->trigger();
    // Moving the working folder to the root means a matching start folder cannot have come from
    // the working folder.
    QVERIFY(QDir::setCurrent(QDir::rootPath()));
    // An empty scripted answer; only the request the dialog received is checked.
    f.prompts.answerOpenFile({});
    f.ui().MMOpen->trigger();
    QCOMPARE(f.prompts.asked.last().request.initialFolder, m_dir.filePath(expected));
    // The Save dialog must be given the same start folder as Open.
    f.prompts.answerSaveFile({});
    f.ui().MMSave->trigger();
    QCOMPARE(f.prompts.asked.last().request.initialFolder, m_dir.filePath(expected));
}

void TestDesktopFiles::binaryContent_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("binary");
    // Tab, CR, LF, form feed and vertical tab count as text.
    QTest::newRow("text") << QByteArray("<HTML>\r\n\tpage\f\v</HTML>") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("UTF-8 letters") << QByteArray("Grüße 日本") << false;
    // ESC, as used in colour sequences, is allowed, while BEL in the last row is not.
    QTest::newRow("escape sequences of a log") << QByteArray("\x1b[31mred\x1b[0m\n") << false;
    // The explicit lengths keep the NUL bytes, where the one-argument constructor would stop at
    // the first NUL. With a UTF-16 byte order mark, those NULs are not taken as binary.
    QTest::newRow("UTF-16 LE with its mark") << QByteArray("\xFF\xFEh\0i\0", 6) << false;
    QTest::newRow("UTF-16 BE with its mark") << QByteArray("\xFE\xFF\0h\0i", 6) << false;
    // A NUL without a UTF-16 mark makes the content binary.
    QTest::newRow("NUL byte") << QByteArray("text\0more", 9) << true;
    // The literal is split after \x7F so that E and F are not read as further hex digits of the
    // escape.
    QTest::newRow("ELF program") << QByteArray("\x7F" "ELF\x02\x01\x01\0\0", 9) << true;
    QTest::newRow("PNG picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << true;
    QTest::newRow("bell") << QByteArray("ding\x07") << true;
}

void TestDesktopFiles::binaryContent()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, binary);
    QCOMPARE(BinaryContent::looksBinary(head), binary);
}

void TestDesktopFiles::binaryFileAsked_data()
{
    QTest::addColumn<QString>("route");   // "dialog", "list", "command line"
    QTest::addColumn<int>("answer");
    // Each of the three ways to open a file is run with both answers, giving six rows.
    for (const char *route : {"dialog", "list", "command line"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, yes").arg(QLatin1String(route))))
            << QString::fromLatin1(route) << int(IPrompts::Yes);
        QTest::newRow(qPrintable(QStringLiteral("%1, no").arg(QLatin1String(route))))
            << QString::fromLatin1(route) << int(IPrompts::No);
    }
}

void TestDesktopFiles::binaryFileAsked()
{
    QFETCH(QString, route);
    QFETCH(int, answer);
    // Every byte value, NUL first: opened anyway it must come back whole.
    QByteArray bytes;
    // Bytes 0 to 255 in order, so the content starts with NUL and the binary question must come.
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    const QString path = writeFile(m_dir, QStringLiteral("program.bin"), bytes);
    MainFixture f;
    f.editor().setText(QStringLiteral("before"));
    // Marked unchanged so that the only question asked is the binary one.
    f.doc().TextChanged = 0;
    f.prompts.answerMsgBox(answer);
    if (route == QLatin1String("dialog")) {
        f.prompts.answerOpenFile({true, path, 0});
        f.ui().MMOpen->trigger();
    } else if (route == QLatin1String("list")) {
        // The file list route: the list shows the test folder, and a click delivers the bare file
        // name.
        f.form->File1->setPath(m_dir.path());
        emit f.form->File1->fileClicked(QStringLiteral("program.bin"));
    } else {
        // CommandLine gets an upper-cased copy while CommandLineRaw keeps the real path; on a
        // case-sensitive file system only the raw one names the file.
        f.doc().CommandLineRaw = path;
        f.doc().CommandLine = path.toUpper();
        // cmdLoad opens what the two fields above hold.
        f.form->cmdLoad();
    }
    QCOMPARE(f.prompts.count(Kind::MsgBox), 1);
    const auto question = f.prompts.asked.last();
    // The question names the file by its name alone, without its folder.
    QCOMPARE(question.text, FileOpener::BinaryQuestion.arg(QStringLiteral("program.bin")));
    QCOMPARE(question.style, 292);
    // No leaves the file unopened and the editor without its bytes.
    if (answer == IPrompts::No) {
        QVERIFY(f.doc().CurrentFile != path);
        QVERIFY(f.editor().text() != QString::fromLatin1(bytes));
        return;
    }
    QCOMPARE(f.doc().CurrentFile, path);
    // Saved straight back, the file keeps every byte.
    f.ui().MMSaveExistingFile->trigger();
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), bytes);
}

// Creates the application the windows need and runs each slot.
QTEST_MAIN(TestDesktopFiles)
#include "tst_desktopfiles.moc"
