#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "TestSupport.h"
#include "shell/DocumentState.h"
#include "shell/StartUp.h"
#include "ui/FolderList.h"

namespace {
void noPause(int) {}

QString stored(MainFixture &f, const QString &key)
{
    return f.settings->get(QStringLiteral("Voror"), QStringLiteral("startup"), key, QStringLiteral("<absent>"));
}

void store(MainFixture &f, const QString &key, const QString &value)
{
    f.settings->set(QStringLiteral("Voror"), QStringLiteral("startup"), key, value);
}

void start(MainFixture &f, const QStringList &args)
{
    StartUp s(*f.form);
    s.setPause(&noPause);
    s.run(args);
}
} // namespace

class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    void emptyStore();
    void saveViewOff();
    void maximizedState();
    void placementRestored();
    void unconvertibleValuesIgnored();
    void commandLine_data();
    void commandLine();
    void newHtmlFromCommandLine_data();
    void newHtmlFromCommandLine();
    void settingsWrittenAtExit();
    void minimizedExitWritesOnlyBrowserState();
    void saveViewToggle();
};

void TestStartUp::emptyStore()
{
    MainFixture f(false);
    start(f, {});
    QCOMPARE(f.settings->get(QStringLiteral("ZoduzUzazavod"), QStringLiteral("Path"), QStringLiteral("Voror"), {}),
             f.platform.programFolder());
    QCOMPARE(f.doc().SaveViewOnExit, qint16(-1));
    QVERIFY(f.ui().MM_SavViewOEXT->isChecked());
    QCOMPARE(f.doc().FRM_status, qint16(1));
    QCOMPARE(f.doc().FileBrowserHidden, qint16(1));
    QCOMPARE(f.ui().MMAXMIN_TXTEDITOR->text(), QStringLiteral("&Show File Browser"));
    QVERIFY(f.ui().MMOpen->isVisible());
    QVERIFY(!f.ui().button[19]->isChecked());
    QVERIFY(f.form->Frame1->isHidden());
    QVERIFY(!f.ui().MMSaveExistingFile->isEnabled());
    QVERIFY(!f.ui().MM_Comple->isEnabled());
    QVERIFY(!f.ui().button[17]->isEnabled());
    QVERIFY(f.ui().MMSave->isEnabled());
    QVERIFY(!f.ui().MMHTML->menuAction()->isVisible());
    QVERIFY(f.form->isVisible());
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Voror"));
    QCOMPARE(f.ui().panel[1]->text(), QStringLiteral("File: < Untitled >"));
    QCOMPARE(f.form->Dir1->path(), QDir::rootPath());
    QCOMPARE(f.prompts.unexpected(), 0);
}

void TestStartUp::saveViewOff()
{
    MainFixture f(false);
    store(f, QStringLiteral("SavSett"), QStringLiteral("False"));
    store(f, QStringLiteral("WinState"), QStringLiteral("2"));
    store(f, QStringLiteral("FrmStat"), QStringLiteral("1"));
    start(f, {});
    QCOMPARE(f.doc().SaveViewOnExit, qint16(0));
    QVERIFY(!f.ui().MM_SavViewOEXT->isChecked());
    QVERIFY(!(f.form->windowState() & Qt::WindowMaximized));
    // Nothing else was read: the file browser is shown.
    QCOMPARE(f.doc().FRM_status, qint16(0));
    QVERIFY(!f.form->Frame1->isHidden());
    QCOMPARE(f.ui().MMAXMIN_TXTEDITOR->text(), QStringLiteral("&Hide File Browser"));
    f.form->close();
    QCOMPARE(stored(f, QStringLiteral("FrmStat")), QStringLiteral("0"));
    QCOMPARE(stored(f, QStringLiteral("WinState")), QStringLiteral("2"));   // untouched
}

void TestStartUp::maximizedState()
{
    MainFixture f(false);
    store(f, QStringLiteral("WinState"), QStringLiteral("2"));
    store(f, QStringLiteral("Width"), QStringLiteral("1500"));
    start(f, {});
    QVERIFY(f.form->windowState() & Qt::WindowMaximized);
}

void TestStartUp::placementRestored()
{
    MainFixture f(false);
    store(f, QStringLiteral("WinState"), QStringLiteral("0"));
    store(f, QStringLiteral("top"), QStringLiteral("1500"));
    store(f, QStringLiteral("Left"), QStringLiteral("3000"));
    store(f, QStringLiteral("Height"), QStringLiteral("7500"));
    store(f, QStringLiteral("Width"), QStringLiteral("9000.4"));
    store(f, QStringLiteral("FrmStat"), QStringLiteral("0"));
    start(f, {});
    QCOMPARE(f.form->pos(), QPoint(200, 100));
    QCOMPARE(f.form->size(), QSize(600, 500));
    QCOMPARE(f.doc().FRM_status, qint16(0));
    QVERIFY(f.ui().button[19]->isChecked());
}

void TestStartUp::unconvertibleValuesIgnored()
{
    MainFixture f(false);
    const QSize designed = f.form->size();
    store(f, QStringLiteral("SavSett"), QStringLiteral("perhaps"));
    store(f, QStringLiteral("WinState"), QStringLiteral("big"));
    store(f, QStringLiteral("Height"), QStringLiteral("tall"));
    store(f, QStringLiteral("Width"), QStringLiteral("1e99"));
    store(f, QStringLiteral("FrmStat"), QStringLiteral("?"));
    store(f, QStringLiteral("ViwTolBar"), QStringLiteral("x"));
    start(f, {});
    QCOMPARE(f.doc().SaveViewOnExit, qint16(-1));   // the default "True"
    QVERIFY(!(f.form->windowState() & Qt::WindowMaximized));
    QCOMPARE(f.form->size(), designed);
    QCOMPARE(f.doc().FRM_status, qint16(1));
    QCOMPARE(f.doc().ViewHtmlToolbar, qint16(0));
}

void TestStartUp::commandLine_data()
{
    QTest::addColumn<QString>("form");   // "F", "f", "Fmissing", "file"
    QTest::newRow("/F folder") << "F";
    QTest::newRow("/f folder in lower case") << "f";
    QTest::newRow("/F missing folder") << "Fmissing";
    QTest::newRow("file name keeps its case") << "file";
}

void TestStartUp::commandLine()
{
    QFETCH(QString, form);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Mixed Case"));
    QVERIFY(QDir().mkpath(folder));
    MainFixture f(false);
    QString loaded;
    f.form->cmdLoad = [&] { loaded = f.doc().CommandLineRaw; };
    const QString before = QDir::currentPath();
    QStringList args;
    if (form == QLatin1String("file"))
        args = {dir.filePath(QStringLiteral("Page.Html"))};
    else if (form == QLatin1String("Fmissing"))
        args = {QStringLiteral("/F"), dir.filePath(QStringLiteral("nope"))};
    else
        args = {QStringLiteral("/") + form, folder};
    start(f, args);

    QCOMPARE(f.doc().CommandLine, args.join(QLatin1Char(' ')).toUpper());
    if (form == QLatin1String("file")) {
        QCOMPARE(loaded, args.first());
        return;
    }
    QVERIFY(loaded.isEmpty());
    QVERIFY(!f.ui().MMSaveExistingFile->isEnabled());
    QCOMPARE(f.form->Dir1->path(), form == QLatin1String("Fmissing") ? before : folder);
}

void TestStartUp::newHtmlFromCommandLine_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("title given") << "My Page";
    QTest::newRow("cancelled") << "";
}

void TestStartUp::newHtmlFromCommandLine()
{
    QFETCH(QString, title);
    MainFixture f(false);
    store(f, QStringLiteral("ViwTolBar"), QStringLiteral("True"));
    f.prompts.answerInput(title);
    start(f, {QStringLiteral("/nhtml")});
    QCOMPARE(f.prompts.asked.size(), 1);
    QCOMPARE(f.prompts.asked.first().title, QStringLiteral("New HTML - Title"));
    QVERIFY(f.ui().HTMLTOOLBAR->isChecked());
    QVERIFY(!f.ui().MMSaveExistingFile->isEnabled());
    if (title.isEmpty()) {
        QCOMPARE(f.editor().text(), QString());
        QVERIFY(!f.ui().MM_Comple->isEnabled());
    } else {
        QVERIFY(f.editor().text().contains(QStringLiteral("<TITLE>My Page</TITLE>")));
        QCOMPARE(f.doc().HtmlOn, qint16(-1));
        QVERIFY(f.ui().MM_Comple->isEnabled());
    }
}

void TestStartUp::settingsWrittenAtExit()
{
    MainFixture f(false);
    store(f, QStringLiteral("WinState"), QStringLiteral("0"));
    store(f, QStringLiteral("top"), QStringLiteral("1500"));
    store(f, QStringLiteral("Left"), QStringLiteral("3000"));
    store(f, QStringLiteral("Height"), QStringLiteral("7500"));
    store(f, QStringLiteral("Width"), QStringLiteral("9000"));
    start(f, {});
    f.form->move(300, 150);
    f.form->resize(700, 400);
    f.form->close();
    QCOMPARE(stored(f, QStringLiteral("WinState")), QStringLiteral("0"));
    QCOMPARE(stored(f, QStringLiteral("top")), QStringLiteral("2250"));
    QCOMPARE(stored(f, QStringLiteral("Left")), QStringLiteral("4500"));
    QCOMPARE(stored(f, QStringLiteral("Height")), QStringLiteral("6000"));
    QCOMPARE(stored(f, QStringLiteral("Width")), QStringLiteral("10500"));
    QCOMPARE(stored(f, QStringLiteral("FrmStat")), QStringLiteral("1"));
}

void TestStartUp::minimizedExitWritesOnlyBrowserState()
{
    MainFixture f(false);
    start(f, {});
    f.form->setWindowState(Qt::WindowMinimized);
    f.form->close();
    QCOMPARE(stored(f, QStringLiteral("WinState")), QStringLiteral("<absent>"));
    QCOMPARE(stored(f, QStringLiteral("FrmStat")), QStringLiteral("1"));
}

void TestStartUp::saveViewToggle()
{
    MainFixture f(false);
    start(f, {});
    f.ui().MM_SavViewOEXT->trigger();
    QCOMPARE(f.doc().SaveViewOnExit, qint16(0));
    QVERIFY(!f.ui().MM_SavViewOEXT->isChecked());
    QCOMPARE(stored(f, QStringLiteral("SavSett")), QStringLiteral("False"));
    f.ui().MM_SavViewOEXT->trigger();
    QCOMPARE(f.doc().SaveViewOnExit, qint16(-1));
    QCOMPARE(stored(f, QStringLiteral("SavSett")), QStringLiteral("True"));
}

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
