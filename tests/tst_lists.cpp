/*
 * Tests the file, folder and drive lists against a small folder tree that init rebuilds in a new
 * temporary folder before every test, so no test sees another's changes. They cover how the file
 * list filters by pattern, re-reads, and reports clicks, keys and selection. They cover how the
 * folder list moves between folders, refuses bad paths, and follows or leaves a changed folder.
 * They also check the drive list's entries and its fallback, and the path each list shows as its
 * tooltip and accessible description. The helpers changeFolder and folderNames drive the
 * data-driven tests that make changes on disk while a list shows the folder.
 */
#include "lists/DriveList.h"
#include "lists/FileList.h"
#include "lists/FolderList.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Semicolon-separated wildcards. "*.LOG" must match "error.log" and "config.sys" must match
// "CONFIG.SYS", so the expected rows rely on matching that ignores case. Nothing in init's tree
// ends in ".job", which lets tests add "Later.JOB" as a file that is new and matches.
const QString BrowserPattern = QStringLiteral(
    "*.job;*.txt;*.LOG;*.bat;*.htm;*.html;config.sys;*.java;*.js;*.asp;*.css;*.php");

// Creates the file, or empties it, and writes one byte. A failed open records the failure and
// returns from touch only, so the calling test goes on but is already marked failed.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write("x");
}

} // namespace

// Each private slot is a test case run by QtTest, and init runs before each one.
class TestLists : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fileListFiltersByPattern_data();
    void fileListFiltersByPattern();
    void fileListRefreshSeesNewFile();
    void fileListReportsClickedName();
    void folderListShowsParentAndSubfolders();
    void folderListEntersOnDoubleClick();
    void folderListRejectsMissingFolder();
    void driveListHasRootFirst();
    void fileListFollowsFolder_data();
    void fileListFollowsFolder();
    void folderListFollowsFolder_data();
    void folderListFollowsFolder();
    void folderListLeavesRemovedFolder();
    void fileListKeysSelectAsClick_data();
    void fileListKeysSelectAsClick();
    void driveListHoldsVolumes();
    void listsShowPath();

private:
    // Held by pointer so init can replace it. Assigning a new QTemporaryDir destroys the old one
    // and, by default, its folder with it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Tree: folders "Beta" (holding "inner"), "alpha" and "gamma.txt", plus eleven files at the top
// level.
void TestLists::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString root = m_dir->path();
    QVERIFY(QDir(root).mkpath(QStringLiteral("Beta/inner")));
    QVERIFY(QDir(root).mkpath(QStringLiteral("alpha")));
    QVERIFY(QDir(root).mkpath(QStringLiteral("gamma.txt")));   // a folder, never a file
    // Mixed case, a dot-file, and "script.js.bak" test case-blind matching, hidden files, and the
    // rule that "*.js" must match the whole name and not just a prefix.
    for (const char *name : {"notes.txt", "PAGE.HTM", "index.html", "run.Bat", "error.log",
                             "CONFIG.SYS", ".hidden.txt", "image.png", "script.js.bak",
                             "README", "style.css"})
        touch(root + QLatin1Char('/') + QLatin1String(name));
}

// Each expected list is in case-blind alphabetical order, so ".hidden.txt" comes first because '.'
// sorts before letters. The folder "gamma.txt" never appears, even where "*.txt" would match its
// name.
void TestLists::fileListFiltersByPattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("browser pattern, any case, hidden too")
        << BrowserPattern
        << QStringList{".hidden.txt", "CONFIG.SYS", "error.log", "index.html", "notes.txt",
                       "PAGE.HTM", "run.Bat", "style.css"};
    QTest::newRow("one pattern") << "*.htm" << QStringList{"PAGE.HTM"};
    // Blanks around each part are trimmed and the empty part between ";;" is skipped, leaving
    // "*.png" and "README".
    QTest::newRow("blanks and empty parts") << " *.png ;; README " << QStringList{"image.png", "README"};
    // An empty pattern lists all eleven files, hidden ones included, but still no folders.
    QTest::newRow("empty means all")
        << QString()
        << QStringList{".hidden.txt", "CONFIG.SYS", "error.log", "image.png", "index.html",
                       "notes.txt", "PAGE.HTM", "README", "run.Bat", "script.js.bak", "style.css"};
    QTest::newRow("nothing matches") << "*.job" << QStringList();
}

void TestLists::fileListFiltersByPattern()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    FileList list;
    // The pattern is set before the path, so the first read of the folder already filters.
    list.setPattern(pattern);
    list.setPath(m_dir->path());
    QCOMPARE(list.fileNames(), expected);
    // count() must equal the number of names, one row per file.
    QCOMPARE(list.count(), int(expected.size()));
}

void TestLists::fileListRefreshSeesNewFile()
{
    FileList list;
    list.setPattern(BrowserPattern);
    list.setPath(m_dir->path());
    QVERIFY(!list.fileNames().contains(QStringLiteral("Later.JOB")));
    // Checked at once, before the event loop runs, so the list still holds what it read at
    // setPath.
    touch(m_dir->path() + QStringLiteral("/Later.JOB"));
    QVERIFY(!list.fileNames().contains(QStringLiteral("Later.JOB")));
    // refresh re-reads the folder immediately, picking up both additions and removals.
    list.refresh();
    QVERIFY(list.fileNames().contains(QStringLiteral("Later.JOB")));
    QFile::remove(m_dir->path() + QStringLiteral("/notes.txt"));
    list.refresh();
    QVERIFY(!list.fileNames().contains(QStringLiteral("notes.txt")));
}

void TestLists::fileListReportsClickedName()
{
    FileList list;
    list.setPattern(QStringLiteral("*.txt;*.htm"));
    list.setPath(m_dir->path());
    list.resize(200, 300);
    list.show();
    // The click needs real item geometry, which exists only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy spy(&list, &FileList::fileClicked);
    // The position in fileNames is used as the widget row, so the test relies on the two orders
    // being the same.
    const int row = int(list.fileNames().indexOf(QStringLiteral("PAGE.HTM")));
    QVERIFY(row >= 0);
    QListWidgetItem *item = list.item(row);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("PAGE.HTM"));

    // Return on the current row reports that row's name through the same fileClicked signal as a
    // mouse click.
    list.setCurrentRow(0);
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), list.item(0)->text());
}

void TestLists::folderListShowsParentAndSubfolders()
{
    FolderList list;
    // The spy exists before the first setPath, so that first move is counted.
    QSignalSpy spy(&list, &FolderList::changed);
    QVERIFY(list.setPath(m_dir->path()));
    QCOMPARE(spy.count(), 1);
    // path() is stored in absolute form, whatever form was passed in.
    QCOMPARE(list.path(), QDir(m_dir->path()).absolutePath());
    QStringList shown;
    for (int i = 0; i < list.count(); ++i)
        shown << list.item(i)->text();
    // ".." comes first, then only the direct subfolders in case-blind order. "inner" lies one
    // level deeper and is not listed, and no files are listed.
    QCOMPARE(shown, (QStringList{"..", "alpha", "Beta", "gamma.txt"}));

    // The same folder again is no change.
    QVERIFY(list.setPath(m_dir->path() + QStringLiteral("/")));
    QCOMPARE(spy.count(), 1);

    // The filesystem root has no parent, so no ".." leads its list, and the list may even be
    // empty.
    QVERIFY(list.setPath(QDir::rootPath()));
    QVERIFY(list.count() == 0 || list.item(0)->text() != QStringLiteral(".."));
}

void TestLists::folderListEntersOnDoubleClick()
{
    FolderList list;
    list.setPath(m_dir->path());
    list.resize(200, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Created after the first setPath, so it counts only moves made by double clicks.
    QSignalSpy spy(&list, &FolderList::changed);

    // A QVERIFY failure inside the lambda returns from the lambda only, and the test goes on to
    // its own checks.
    auto doubleClick = [&](const QString &text) {
        const auto items = list.findItems(text, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        const QPoint at = list.visualItemRect(items.first()).center();
        // A real double click: press, release, double-click, release.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(QStringLiteral("Beta"));
    QCOMPARE(list.path(), QDir(m_dir->path()).absoluteFilePath(QStringLiteral("Beta")));
    QVERIFY(!list.findItems(QStringLiteral("inner"), Qt::MatchExactly).isEmpty());
    QCOMPARE(spy.count(), 1);
    // The signal carries the new absolute path.
    QCOMPARE(spy.at(0).at(0).toString(), list.path());

    // ".." leads back to the parent, which is the second change.
    doubleClick(QStringLiteral(".."));
    QCOMPARE(list.path(), QDir(m_dir->path()).absolutePath());
    QCOMPARE(spy.count(), 2);
}

// Every refused path must leave the path, the rows and the signal untouched.
void TestLists::folderListRejectsMissingFolder()
{
    FolderList list;
    QVERIFY(list.setPath(m_dir->path()));
    QSignalSpy spy(&list, &FolderList::changed);
    const int shown = list.count();
    // Refused: a folder that does not exist, a path that names a file, and an empty string.
    QVERIFY(!list.setPath(m_dir->path() + QStringLiteral("/no such folder")));
    QVERIFY(!list.setPath(m_dir->path() + QStringLiteral("/notes.txt")));
    QVERIFY(!list.setPath(QString()));
    QCOMPARE(list.path(), QDir(m_dir->path()).absolutePath());
    QCOMPARE(list.count(), shown);
    QCOMPARE(spy.count(), 0);
}

void TestLists::driveListHasRootFirst()
{
    DriveList drives;
    // There is always at least the root. It is listed first and is the choice at construction.
    QVERIFY(drives.count() >= 1);
    QCOMPARE(drives.itemText(0), QDir::rootPath());
    QCOMPARE(drives.drive(), QDir::rootPath());
    QStringList roots;
    for (int i = 0; i < drives.count(); ++i)
        roots << drives.itemText(i);
    // removeDuplicates returns the number it removed, so 0 proves each entry is unique.
    QCOMPARE(roots.removeDuplicates(), 0);
    // driveOf maps any path to the listed entry that contains it, here the drive of the temporary
    // folder.
    QVERIFY(roots.contains(DriveList::driveOf(m_dir->path())));

    QSignalSpy spy(&drives, &DriveList::changed);
    // A path that is not listed is refused, the choice stays, and no signal is sent.
    QVERIFY(!drives.setDrive(QStringLiteral("/no/such/mount")));
    QCOMPARE(drives.drive(), QDir::rootPath());
    QCOMPARE(spy.count(), 0);
    // Only possible when the system lists a second entry. Choosing it emits changed once with its
    // text.
    if (drives.count() > 1) {
        QVERIFY(drives.setDrive(drives.itemText(1)));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), drives.itemText(1));
    }
}

namespace {

// What happens in the shown folder while a list shows it.
void changeFolder(const QString &root, const QString &action, const QString &name, const QString &to)
{
    // name is always taken relative to root, and so is `to` for a rename.
    const QString path = root + QLatin1Char('/') + name;
    // The action strings are the ones the data rows use. Any other string fails the test through
    // QFAIL.
    if (action == QLatin1String("create file"))
        touch(path);
    else if (action == QLatin1String("create folder"))
        QVERIFY(QDir(root).mkdir(name));
    else if (action == QLatin1String("rename"))
        QVERIFY(QFile::rename(path, root + QLatin1Char('/') + to));
    else if (action == QLatin1String("remove file"))
        QVERIFY(QFile::remove(path));
    else if (action == QLatin1String("remove folder"))
        QVERIFY(QDir(path).removeRecursively());
    else
        QFAIL(qPrintable(action));
}

// Row texts in display order, ".." included when shown.
QStringList folderNames(const FolderList &list)
{
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.item(i)->text();
    return names;
}

} // namespace

void TestLists::fileListFollowsFolder_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("gone");
    // shown lists names that must appear after the change, and gone lists names that must
    // disappear.
    QTest::newRow("file created") << "create file" << "Later.JOB" << QString() << QStringList{"Later.JOB"}
                                  << QStringList();
    QTest::newRow("file renamed") << "rename" << "notes.txt" << "Renamed.txt" << QStringList{"Renamed.txt"}
                                  << QStringList{"notes.txt"};
    // "index.bak" matches none of the patterns, so the renamed file leaves the list.
    QTest::newRow("renamed out of the pattern") << "rename" << "index.html" << "index.bak" << QStringList()
                                                << QStringList{"index.html"};
    // "script.js.bak" did not match "*.js", but "script.js" does, so the file appears.
    QTest::newRow("renamed into the pattern") << "rename" << "script.js.bak" << "script.js"
                                              << QStringList{"script.js"} << QStringList();
    QTest::newRow("file removed") << "remove file" << "notes.txt" << QString() << QStringList()
                                  << QStringList{"notes.txt"};
}

// Files created, renamed and removed in the shown folder show without a
// Refresh; the current file stays current, and the re-read chooses nothing.
void TestLists::fileListFollowsFolder()
{
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QString, to);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, gone);
    FileList list;
    list.setPattern(BrowserPattern);
    list.setPath(m_dir->path());
    // style.css is made current so the test can check that the re-read keeps it current.
    list.setCurrentRow(int(list.fileNames().indexOf(QStringLiteral("style.css"))));
    // Spies start after setup, so they count only what the re-read emits.
    QSignalSpy selected(&list, &FileList::fileSelected);
    QSignalSpy clicked(&list, &FileList::fileClicked);
    changeFolder(m_dir->path(), action, name, to);
    // Read right after the change and before the event loop runs, so this is still the list from
    // before the change.
    QStringList expected = list.fileNames();
    for (const QString &n : gone)
        expected.removeAll(n);
    expected << shown;
    // Same case-blind order the list uses, so, for example, "Renamed.txt" lands between "PAGE.HTM"
    // and "run.Bat".
    std::sort(expected.begin(), expected.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Retries while events run, until the list has seen the change on its own.
    QTRY_COMPARE(list.fileNames(), expected);
    QVERIFY(list.currentItem());
    QCOMPARE(list.currentItem()->text(), QStringLiteral("style.css"));
    // Re-reading must neither choose nor open a file.
    QCOMPARE(selected.count(), 0);
    QCOMPARE(clicked.count(), 0);
}

void TestLists::folderListFollowsFolder_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("folder created") << "create folder" << "Delta" << QString()
                                    << QStringList{"..", "alpha", "Beta", "Delta", "gamma.txt"};
    QTest::newRow("folder renamed") << "rename" << "alpha" << "zeta" << QStringList{"..", "Beta", "gamma.txt", "zeta"};
    QTest::newRow("folder removed") << "remove folder" << "Beta" << QString() << QStringList{"..", "alpha", "gamma.txt"};
    // A plain file created in the folder must not change the folder rows.
    QTest::newRow("a file is no folder") << "create file" << "omega" << QString()
                                         << QStringList{"..", "alpha", "Beta", "gamma.txt"};
}

// Subfolders created, renamed and removed show without a Refresh; the shown
// folder stays.
void TestLists::folderListFollowsFolder()
{
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QString, to);
    QFETCH(QStringList, expected);
    FolderList list;
    QVERIFY(list.setPath(m_dir->path()));
    QSignalSpy spy(&list, &FolderList::changed);
    changeFolder(m_dir->path(), action, name, to);
    // A folder made after the change shows only once the list has read the
    // folder again, so a change that must show nothing is checked too.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sentinel")));
    expected << QStringLiteral("sentinel");
    // The sentinel must go into its sorted place, e.g. after "gamma.txt" and before "zeta".
    std::sort(expected.begin(), expected.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QTRY_COMPARE(folderNames(list), expected);
    // Changes inside the folder never move the list, and no changed signal is sent.
    QCOMPARE(list.path(), QDir(m_dir->path()).absolutePath());
    QCOMPARE(spy.count(), 0);
}

// When the shown folder is removed, the list moves to the folder above it.
void TestLists::folderListLeavesRemovedFolder()
{
    FolderList list;
    const QString beta = QDir(m_dir->path()).absoluteFilePath(QStringLiteral("Beta"));
    // The list starts two levels down, in "Beta/inner".
    QVERIFY(list.setPath(beta + QStringLiteral("/inner")));
    QSignalSpy spy(&list, &FolderList::changed);
    // Removing "Beta" removes "inner" as well, so the list must climb past both to the temporary
    // folder, the nearest one that still exists.
    QVERIFY(QDir(beta).removeRecursively());
    QTRY_COMPARE(list.path(), QDir(m_dir->path()).absolutePath());
    // The climb sends changed once, not once per level, and the signal carries the final path.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), list.path());
    QCOMPARE(folderNames(list), (QStringList{"..", "alpha", "gamma.txt"}));
    // The new folder is watched in turn.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Beta")));
    QTRY_COMPARE(folderNames(list), (QStringList{"..", "alpha", "Beta", "gamma.txt"}));
}

void TestLists::fileListKeysSelectAsClick_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    // The list: index.html, notes.txt, PAGE.HTM, style.css; PAGE.HTM clicked first.
    QTest::newRow("Down") << int(Qt::Key_Down) << "style.css";
    QTest::newRow("Up") << int(Qt::Key_Up) << "notes.txt";
    QTest::newRow("Home") << int(Qt::Key_Home) << "index.html";
    QTest::newRow("End") << int(Qt::Key_End) << "style.css";
}

// A file reached with the keys is current and selected, and reported as
// chosen, just as a clicked one; only a click or Enter opens it.
void TestLists::fileListKeysSelectAsClick()
{
    QFETCH(int, key);
    QFETCH(QString, expected);
    FileList list;
    // "*.htm*" matches both "PAGE.HTM" and "index.html". "notes.txt" is an exact name and matches
    // only itself.
    list.setPattern(QStringLiteral("*.htm*;notes.txt;*.css"));
    list.setPath(m_dir->path());
    QCOMPARE(list.fileNames(), (QStringList{"index.html", "notes.txt", "PAGE.HTM", "style.css"}));
    list.resize(200, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy selected(&list, &FileList::fileSelected);
    QSignalSpy clicked(&list, &FileList::fileClicked);
    // Row 2 is PAGE.HTM, as the comparison above fixes.
    QListWidgetItem *page = list.item(2);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(page).center());
    QCOMPARE(list.currentItem(), page);
    QCOMPARE(list.selectedItems(), QList<QListWidgetItem *>{page});
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toString(), QStringLiteral("PAGE.HTM"));
    // The click both selects, through fileSelected, and opens, through fileClicked.
    QCOMPARE(clicked.count(), 1);

    // A key moves the current row, and the selection follows it to exactly that one row.
    QTest::keyClick(&list, Qt::Key(key));
    QVERIFY(list.currentItem());
    QCOMPARE(list.currentItem()->text(), expected);
    QCOMPARE(list.selectedItems(), QList<QListWidgetItem *>{list.currentItem()});
    // The key adds one fileSelected carrying the new name, but opens nothing, so fileClicked stays
    // at one.
    QCOMPARE(selected.count(), 2);
    QCOMPARE(selected.at(1).at(0).toString(), expected);
    QCOMPARE(clicked.count(), 1);
}

// The drives are "/", the home folder and the volumes under the media roots
// (here a folder of the test's own), not every mount of the system; they
// follow the media roots.
void TestLists::driveListHoldsVolumes()
{
    QTemporaryDir media;
    QVERIFY(media.isValid());
    const QString m = QDir(media.path()).absolutePath();
    // A folder with content directly under a media root counts as a volume.
    QVERIFY(QDir(m).mkpath(QStringLiteral("USB STICK/docs")));
    touch(m + QStringLiteral("/USB STICK/a.txt"));
    // Volumes one level below a per-user folder are listed too, but "alice" itself is not.
    QVERIFY(QDir(m).mkpath(QStringLiteral("alice/CARD")));   // a per-user folder
    touch(m + QStringLiteral("/alice/CARD/photo.jpg"));
    QVERIFY(QDir(m).mkpath(QStringLiteral("cdrom")));        // empty: no disc in it
    const QString home = QDir::cleanPath(QDir::homePath());

    // The constructor takes the media roots. The missing second root does not prevent the list
    // from being built, and it is still reported by mediaRoots.
    DriveList drives(QStringList{m, m + QStringLiteral("/not there")});
    QStringList roots;
    for (int i = 0; i < drives.count(); ++i)
        roots << drives.itemText(i);
    QCOMPARE(roots.value(0), QDir::rootPath());
    QCOMPARE(roots.value(1), home);
    // "alice/CARD" comes before "USB STICK" only in case-blind order, because in plain code order
    // 'U' sorts before 'a'.
    QCOMPARE(roots.mid(2), (QStringList{m + "/alice/CARD", m + "/USB STICK"}));
    // Listing is based on media roots, so the usual system mounts never appear.
    for (const QString &system : {QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/dev"),
                                  QStringLiteral("/run")})
        QVERIFY2(!roots.contains(system), qPrintable(system));
    QCOMPARE(drives.mediaRoots(), (QStringList{m, m + QStringLiteral("/not there")}));

    // A stick plugged in shows; the chosen one pulled out goes, and the
    // choice falls back to "/".
    QSignalSpy spy(&drives, &DriveList::changed);
    QVERIFY(QDir(m).mkpath(QStringLiteral("alice/NEW")));
    touch(m + QStringLiteral("/alice/NEW/b.txt"));
    // Rows: root 0, home 1, "alice/CARD" 2, "alice/NEW" 3. The new volume sorts into its place and
    // does not go to the end.
    QTRY_COMPARE(drives.findText(m + QStringLiteral("/alice/NEW")), 3);
    QVERIFY(drives.setDrive(m + QStringLiteral("/USB STICK")));
    QCOMPARE(spy.count(), 1);
    QVERIFY(QDir(m + QStringLiteral("/USB STICK")).removeRecursively());
    // The chosen volume's removal drops its row, moves the choice to the root, and emits changed a
    // second time with the root.
    QTRY_COMPARE(drives.findText(m + QStringLiteral("/USB STICK")), -1);
    QCOMPARE(drives.drive(), QDir::rootPath());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), QDir::rootPath());

    // The drive of a path is the listed one it lies in.
    QCOMPARE(DriveList::driveOf(QDir::rootPath()), QDir::rootPath());
    // A path deep under home maps to home, the listed entry that contains it.
    QCOMPARE(DriveList::driveOf(home + QStringLiteral("/some/where")), home);
}

// The shown folder's path is the tooltip and the accessible description of
// the folder and file lists.
void TestLists::listsShowPath()
{
    FolderList folders;
    FileList files;
    const QString beta = QDir(m_dir->path()).absoluteFilePath(QStringLiteral("Beta"));
    // Both a top folder and a subfolder are checked, so the description must follow each new path.
    for (const QString &path : {QDir(m_dir->path()).absolutePath(), beta}) {
        QVERIFY(folders.setPath(path));
        files.setPath(path);
        for (QWidget *list : {static_cast<QWidget *>(&folders), static_cast<QWidget *>(&files)}) {
            QCOMPARE(list->toolTip(), path);
            // The path must reach assistive tools, not only the tooltip.
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
            QVERIFY(iface);
            QCOMPARE(iface->text(QAccessible::Description), path);
        }
    }
    // The accessible names are fixed and do not follow the path.
    QCOMPARE(folders.accessibleName(), QStringLiteral("Folder"));
    QCOMPARE(files.accessibleName(), QStringLiteral("File"));
}

// Builds the test's main. The moc include is needed because the Q_OBJECT class is declared in this
// .cpp.
QTEST_MAIN(TestLists)
#include "tst_lists.moc"
