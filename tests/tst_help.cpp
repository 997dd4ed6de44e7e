/*
 * Tests the Help menu and the help file: the menu's exact layout and shortcuts, the web items that
 * hand their address to the platform, the help window that opens the file at anchor "1" or shows
 * an error when it is missing, and the links inside it. Also checks that the file is copied into
 * the build tree, that a CMake install into a temporary prefix puts it where DataFiles finds it,
 * and that the help text names every visible caption, tooltip and shortcut. Each test builds its
 * own MainFixture; platform.folder and setDataFolders choose where the help command looks, so they
 * are set before it is triggered.
 */
#include "TestSupport.h"
#include "preview/HelpCommands.h"
#include "preview/HelpWindow.h"
#include "platform/DataFiles.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QtTest>

namespace {

// Both folders come from compile definitions; the built help file sits directly in BuildDir, its
// source copy under SourceDir/data/share.
const QString BuildDir = QStringLiteral(VOROR_BUILD_DIR);
const QString SourceDir = QStringLiteral(VOROR_SOURCE_DIR);

// A file that cannot be opened reads as an empty array rather than failing the test here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A menu caption as the user reads it: no access-key "&", no trailing
// blanks (the shortcut is not part of the caption).
QString plainCaption(QString text)
{
    // For example "&Content" becomes "Content", and "He&lp " becomes "Help".
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

// Walks a menu depth first: its own title, then each non-separator item, recursing into submenus.
void collectCaptions(QMenu *menu, QStringList &out)
{
    out << plainCaption(menu->title());
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        // A submenu's item is not added itself; the recursive call adds the submenu's title
        // instead.
        if (a->menu())
            collectCaptions(a->menu(), out);
        else
            out << plainCaption(a->text());
    }
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void helpMenu();
    void webPages_data();
    void webPages();
    void contentShowsTopicOne_data();
    void contentShowsTopicOne();
    void linksInsideHelp();
    void missingHelpFileReportedByWindow();
    void helpFileInBuildTree();
    void installTree();
    void everyCommandIsDescribed();
    void toolbarUndoRedoDescribedAsTheyWork();
};

// Pins the Help menu's order as Content, the Online submenu, a separator and About, with F1 and
// Ctrl+F1.
void TestHelp::helpMenu()
{
    MainFixture f;
    MainUi &ui = f.ui();
    QCOMPARE(ui.MMAbout->title(), QStringLiteral("He&lp"));
    QCOMPARE(ui.MMAbout->objectName(), QStringLiteral("MMAbout"));
    const QList<QAction *> help = ui.MMAbout->actions();
    QCOMPARE(help.size(), 4);
    QCOMPARE(help[0], ui.MMHelpFile);
    QCOMPARE(help[1], ui.helpMenu_Online->menuAction());
    QVERIFY(help[2]->isSeparator());
    QCOMPARE(help[3], ui.MMAbout1);
    QCOMPARE(ui.MMHelpFile->text(), QStringLiteral("&Content"));
    QCOMPARE(ui.MMHelpFile->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(ui.MMAbout1->text(), QStringLiteral("&About"));
    QCOMPARE(ui.MMAbout1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F1));
    QCOMPARE(ui.helpMenu_Online->title(), QStringLiteral("Online"));
    const QList<QAction *> online = ui.helpMenu_Online->actions();
#ifdef VOROR_UPDATE_CHECK
    // With the update check compiled in, Online holds two site links, a separator, the update
    // item, a second separator and the donation link.
    QCOMPARE(online.size(), 6);
    QCOMPARE(online[0]->text(), QStringLiteral("Rired Software"));
    QCOMPARE(online[1]->text(), QStringLiteral("Voror"));
    QVERIFY(online[2]->isSeparator());
    QCOMPARE(online[3]->text(), QStringLiteral("Check for updates"));
    QVERIFY(online[4]->isSeparator());
    QCOMPARE(online[5]->text(), QStringLiteral("Donate to Rired Software"));
#else
    // Built without the update check: no item, and one separator.
    QCOMPARE(online.size(), 4);
    QCOMPARE(online[0]->text(), QStringLiteral("Rired Software"));
    QCOMPARE(online[1]->text(), QStringLiteral("Voror"));
    QVERIFY(online[2]->isSeparator());
    QCOMPARE(online[3]->text(), QStringLiteral("Donate to Rired Software"));
    // Without the update check the Chk4update action pointer is left null.
    QVERIFY(!ui.Chk4update);
#endif
}

void TestHelp::webPages_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("address");
    QTest::newRow("home page") << "Homepage" << "https://www.riredsoftware.com/";
    QTest::newRow("product page") << "Homepage_Voror" << "https://www.riredsoftware.com/voror.html";
    QTest::newRow("donation page") << "HomepageRired" << "https://www.riredsoftware.com/donate.html";
}

// Each web item opens its address through the platform's opener only; no process is started and no
// question box is asked.
void TestHelp::webPages()
{
    QFETCH(QString, item);
    QFETCH(QString, address);
    MainFixture f;
    auto *action = f.form->findChild<QAction *>(item);
    QVERIFY(action);
    action->trigger();
    QCOMPARE(f.platform.opened, QStringList{address});
    QVERIFY(f.platform.started.isEmpty());
    QVERIFY(f.prompts.asked.isEmpty());
}

void TestHelp::contentShowsTopicOne_data()
{
    QTest::addColumn<bool>("fromToolbar");
    QTest::newRow("menu") << false;
    QTest::newRow("toolbar button") << true;
}

void TestHelp::contentShowsTopicOne()
{
    QFETCH(bool, fromToolbar);
    MainFixture f;
    f.platform.folder = BuildDir;
    // An empty data-folder list leaves platform.folder as the one place to look, so the file must
    // come from BuildDir.
    f.form->helpCommands().setDataFolders({});
    if (fromToolbar)
        f.ui().button[20]->trigger();
    else
        f.ui().MMHelpFile->trigger();
    HelpWindow *window = f.form->helpCommands().helpWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->showingError());
    const QUrl source = window->browser()->source();
    QCOMPARE(source.toLocalFile(), QDir(BuildDir).filePath(QStringLiteral("VororHELP.HLP")));
    // The window opens at anchor "1", the first topic; helpFileInBuildTree checks the file has
    // that anchor.
    QCOMPARE(source.fragment(), QStringLiteral("1"));
    QVERIFY(window->browser()->toPlainText().contains(QStringLiteral("Voror Help")));
    QVERIFY(f.platform.opened.isEmpty());
}

void TestHelp::linksInsideHelp()
{
    MainFixture f;
    f.platform.folder = BuildDir;
    f.form->helpCommands().setDataFolders({});
    f.ui().MMHelpFile->trigger();
    QTextBrowser *browser = f.form->helpCommands().helpWindow()->browser();

    // Emitting the signal as a click would; an in-file fragment keeps the same file in the browser
    // and only moves to the anchor.
    emit browser->anchorClicked(QUrl(QStringLiteral("#files")));
    QCOMPARE(browser->source().fragment(), QStringLiteral("files"));
    QCOMPARE(browser->source().toLocalFile(), QDir(BuildDir).filePath(QStringLiteral("VororHELP.HLP")));
    QVERIFY(f.platform.opened.isEmpty());

    // An outside address goes to the platform's opener, and the browser stays on the "files"
    // anchor.
    emit browser->anchorClicked(QUrl(QStringLiteral("https://www.riredsoftware.com/")));
    QCOMPARE(f.platform.opened, QStringList{QStringLiteral("https://www.riredsoftware.com/")});
    QCOMPARE(browser->source().fragment(), QStringLiteral("files"));

    // Every in-file link of the help names an anchor that exists.
    const QString html = QString::fromUtf8(readAll(QDir(BuildDir).filePath(QStringLiteral("VororHELP.HLP"))));
    // Captures the name of each in-file link; href="#files" gives "files", which must then appear
    // as name="files".
    static const QRegularExpression href(QStringLiteral("href=\"#([^\"]+)\""));
    auto it = href.globalMatch(html);
    int links = 0;
    while (it.hasNext()) {
        const QString anchor = it.next().captured(1);
        QVERIFY2(html.contains(QStringLiteral("name=\"%1\"").arg(anchor)), qPrintable(anchor));
        ++links;
    }
    // More than ten links keeps a pattern that matches nothing from passing with zero checks.
    QVERIFY(links > 10);
}

void TestHelp::missingHelpFileReportedByWindow()
{
    // An empty temporary folder as the program folder makes the help file missing.
    QTemporaryDir empty;
    MainFixture f;
    f.platform.folder = empty.path();
    f.form->helpCommands().setDataFolders({});
    f.ui().MMHelpFile->trigger();
    HelpWindow *window = f.form->helpCommands().helpWindow();
    QVERIFY(window && window->isVisible());
    // The error shows inside the help window, not as a question box, and its text names the
    // missing file.
    QVERIFY(window->showingError());
    QVERIFY(window->browser()->toPlainText().contains(QStringLiteral("VororHELP.HLP")));
    QVERIFY(f.prompts.asked.isEmpty());

    // Found in the installed data folder when the program folder lacks it.
    f.form->helpCommands().setDataFolders({BuildDir});
    // Triggering again reuses the same window, which now clears the error and shows topic "1".
    f.ui().MMHelpFile->trigger();
    QVERIFY(!window->showingError());
    QCOMPARE(window->browser()->source().fragment(), QStringLiteral("1"));
}

void TestHelp::helpFileInBuildTree()
{
    // The built copy must be non-empty and byte for byte the source file.
    const QByteArray built = readAll(QDir(BuildDir).filePath(QStringLiteral("VororHELP.HLP")));
    QVERIFY(!built.isEmpty());
    QCOMPARE(built, readAll(SourceDir + QStringLiteral("/data/share/VororHELP.HLP")));
    QVERIFY(built.contains("<a name=\"1\">"));
#ifdef VOROR_UPDATE_CHECK
    QCOMPARE(readAll(QDir(BuildDir).filePath(QStringLiteral("update.dat"))),
             readAll(SourceDir + QStringLiteral("/data/share/update.dat")));
#endif
}

void TestHelp::installTree()
{
    QTemporaryDir prefix;
    QProcess install;
    // Runs "cmake --install" of the build tree into the temporary prefix, allowing two minutes.
    install.start(QStringLiteral(VOROR_CMAKE),
                  {QStringLiteral("--install"), BuildDir, QStringLiteral("--prefix"), prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());

    const QString root = prefix.path();
    for (const char *file : {"bin/voror", "share/applications/com.riredsoftware.voror.desktop",
                             "share/metainfo/com.riredsoftware.voror.metainfo.xml",
                             "share/icons/hicolor/scalable/apps/com.riredsoftware.voror.svg",
                             "share/man/man1/voror.1.gz", "share/doc/voror/copyright"})
        QVERIFY2(QFile::exists(QDir(root).filePath(QLatin1String(file))), file);
    // One PNG icon per size, for example share/icons/hicolor/48x48/apps/…png for 48.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString icon = QStringLiteral("share/icons/hicolor/%1x%1/apps/com.riredsoftware.voror.png").arg(size);
        QVERIFY2(QFile::exists(QDir(root).filePath(icon)), qPrintable(icon));
    }

    const QString data = QDir(root).filePath(QStringLiteral("share/voror"));
    QCOMPARE(readAll(data + QStringLiteral("/VororHELP.HLP")),
             readAll(SourceDir + QStringLiteral("/data/share/VororHELP.HLP")));
#ifdef VOROR_UPDATE_CHECK
    QCOMPARE(readAll(data + QStringLiteral("/update.dat")),
             readAll(SourceDir + QStringLiteral("/data/share/update.dat")));
#else
    QVERIFY(!QFile::exists(data + QStringLiteral("/update.dat")));
#endif
    // The installed program finds them there.
    const QString bin = QDir(root).filePath(QStringLiteral("bin"));
    // From the installed bin folder, locate must resolve through installedFolders to share/voror.
    QCOMPARE(DataFiles::locate(bin, QStringLiteral("VororHELP.HLP"), DataFiles::installedFolders(bin)),
             QDir(data).filePath(QStringLiteral("VororHELP.HLP")));
#ifdef VOROR_UPDATE_CHECK
    QCOMPARE(DataFiles::locate(bin, QStringLiteral("update.dat"), DataFiles::installedFolders(bin)),
             QDir(data).filePath(QStringLiteral("update.dat")));
#endif
}

// Gathers every caption the user can see: menu bar menus, the popup menu, toolbar tooltips and
// toolbar submenus, plus four fixed captions; each must appear in the help's plain text.
void TestHelp::everyCommandIsDescribed()
{
    MainFixture f;
    QStringList captions;
    for (QAction *top : f.form->menuBar()->actions()) {
        if (top->menu())
            collectCaptions(top->menu(), captions);
    }
    collectCaptions(f.ui().popup, captions);
    for (QAction *a : f.ui().Toolbar->actions()) {
        if (!a->isSeparator())
            captions << a->toolTip();
        if (a->menu())
            collectCaptions(a->menu(), captions);
    }
    captions << QStringLiteral("Show File Browser") << QStringLiteral("Maximzed Window")
             << QStringLiteral("Normal Window") << QStringLiteral("Stop");
    // Empty captions, such as a toolbar action without a tooltip, are dropped, and duplicates
    // removed so each missing caption is reported once.
    captions.removeAll(QString());
    captions.removeDuplicates();
    // More than sixty captions guards against collecting too few for the check to mean anything.
    QVERIFY(captions.size() > 60);

    QTextDocument doc;
    // Loading the HTML and taking plain text strips tags and decodes entities, so captions are
    // matched as a reader sees them.
    doc.setHtml(QString::fromUtf8(readAll(SourceDir + QStringLiteral("/data/share/VororHELP.HLP"))));
    const QString text = doc.toPlainText();
    QStringList missing;
    for (const QString &caption : captions) {
        if (!text.contains(caption))
            missing << caption;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));

    // The shortcuts are named with their commands.
    QStringList keys;
    for (QAction *a : f.form->findChildren<QAction *>()) {
        if (!a->shortcut().isEmpty())
            keys << a->shortcut().toString(QKeySequence::PortableText);
    }
    // More than thirty shortcuts keeps the loop from passing on an empty list.
    QVERIFY(keys.size() > 30);
    for (const QString &key : keys)
        QVERIFY2(text.contains(key), qPrintable(key));
}

void TestHelp::toolbarUndoRedoDescribedAsTheyWork()
{
    // The toolbar's Undo and Redo buttons undo and redo (tst_toolbar); the
    // help's toolbar table says so.
    const QString html = QString::fromUtf8(readAll(SourceDir + QStringLiteral("/data/share/VororHELP.HLP")));
    // Finds the help's toolbar table row whose first cell is "Undo, Redo"; the second cell must
    // hold plain text without markup.
    static const QRegularExpression row(QStringLiteral("<tr><td>Undo, Redo</td><td>([^<]*)</td></tr>"));
    const QRegularExpressionMatch m = row.match(html);
    QVERIFY(m.hasMatch());
    const QString does = m.captured(1);
    QVERIFY2(does.contains(QLatin1String("undo"), Qt::CaseInsensitive)
                 && does.contains(QLatin1String("redo"), Qt::CaseInsensitive),
             qPrintable(does));
    // The row must not describe the buttons as doing nothing.
    QVERIFY(!does.contains(QLatin1String("nothing")));
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
