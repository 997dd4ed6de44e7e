#include "lists/DriveList.h"
#include "lists/FileList.h"
#include "lists/FolderList.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString BrowserPattern = QStringLiteral(
    "*.job;*.txt;*.LOG;*.bat;*.htm;*.html;config.sys;*.java;*.js;*.asp;*.css;*.php");

void touch(const QString &path)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write("x");
}

} // namespace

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

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLists::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString root = m_dir->path();
    QVERIFY(QDir(root).mkpath(QStringLiteral("Beta/inner")));
    QVERIFY(QDir(root).mkpath(QStringLiteral("alpha")));
    QVERIFY(QDir(root).mkpath(QStringLiteral("gamma.txt")));   // a folder, never a file
    for (const char *name : {"notes.txt", "PAGE.HTM", "index.html", "run.Bat", "error.log",
                             "CONFIG.SYS", ".hidden.txt", "image.png", "script.js.bak",
                             "README", "style.css"})
        touch(root + QLatin1Char('/') + QLatin1String(name));
}

void TestLists::fileListFiltersByPattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("browser pattern, any case, hidden too")
        << BrowserPattern
        << QStringList{".hidden.txt", "CONFIG.SYS", "error.log", "index.html", "notes.txt",
                       "PAGE.HTM", "run.Bat", "style.css"};
    QTest::newRow("one pattern") << "*.htm" << QStringList{"PAGE.HTM"};
    QTest::newRow("blanks and empty parts") << " *.png ;; README " << QStringList{"image.png", "README"};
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
    list.setPattern(pattern);
    list.setPath(m_dir->path());
    QCOMPARE(list.fileNames(), expected);
    QCOMPARE(list.count(), int(expected.size()));
}

void TestLists::fileListRefreshSeesNewFile()
{
    FileList list;
    list.setPattern(BrowserPattern);
    list.setPath(m_dir->path());
    QVERIFY(!list.fileNames().contains(QStringLiteral("Later.JOB")));
    touch(m_dir->path() + QStringLiteral("/Later.JOB"));
    QVERIFY(!list.fileNames().contains(QStringLiteral("Later.JOB")));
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
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy spy(&list, &FileList::fileClicked);
    const int row = int(list.fileNames().indexOf(QStringLiteral("PAGE.HTM")));
    QVERIFY(row >= 0);
    QListWidgetItem *item = list.item(row);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("PAGE.HTM"));

    list.setCurrentRow(0);
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), list.item(0)->text());
}

void TestLists::folderListShowsParentAndSubfolders()
{
    FolderList list;
    QSignalSpy spy(&list, &FolderList::changed);
    QVERIFY(list.setPath(m_dir->path()));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(list.path(), QDir(m_dir->path()).absolutePath());
    QStringList shown;
    for (int i = 0; i < list.count(); ++i)
        shown << list.item(i)->text();
    QCOMPARE(shown, (QStringList{"..", "alpha", "Beta", "gamma.txt"}));

    // The same folder again is no change.
    QVERIFY(list.setPath(m_dir->path() + QStringLiteral("/")));
    QCOMPARE(spy.count(), 1);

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
    QSignalSpy spy(&list, &FolderList::changed);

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
    QCOMPARE(spy.at(0).at(0).toString(), list.path());

    doubleClick(QStringLiteral(".."));
    QCOMPARE(list.path(), QDir(m_dir->path()).absolutePath());
    QCOMPARE(spy.count(), 2);
}

void TestLists::folderListRejectsMissingFolder()
{
    FolderList list;
    QVERIFY(list.setPath(m_dir->path()));
    QSignalSpy spy(&list, &FolderList::changed);
    const int shown = list.count();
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
    QVERIFY(drives.count() >= 1);
    QCOMPARE(drives.itemText(0), QDir::rootPath());
    QCOMPARE(drives.drive(), QDir::rootPath());
    QStringList roots;
    for (int i = 0; i < drives.count(); ++i)
        roots << drives.itemText(i);
    QCOMPARE(roots.removeDuplicates(), 0);
    QVERIFY(roots.contains(DriveList::driveOf(m_dir->path())));

    QSignalSpy spy(&drives, &DriveList::changed);
    QVERIFY(!drives.setDrive(QStringLiteral("/no/such/mount")));
    QCOMPARE(drives.drive(), QDir::rootPath());
    QCOMPARE(spy.count(), 0);
    if (drives.count() > 1) {
        QVERIFY(drives.setDrive(drives.itemText(1)));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), drives.itemText(1));
    }
}

QTEST_MAIN(TestLists)
#include "tst_lists.moc"
