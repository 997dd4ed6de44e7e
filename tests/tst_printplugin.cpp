// Qt Print Support comes in a plugin that the program loads at the first
// print: a run that never prints has neither the plugin nor Qt Print
// Support mapped, and a missing plugin is reported while the document stays
// as it was. This suite links no Qt Print Support itself, as the program.
#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "FileBytes.h"
#include "MappedLibraries.h"
#include "TestSupport.h"
#include "document/DocumentState.h"
#include "platform/PrintPlugin.h"
#include "platform/QtPrompts.h"

class TestPrintPlugin : public QObject {
    Q_OBJECT
private slots:
    void startMapsNoPrintSupport();
    void missingPluginIsReported_data();
    void missingPluginIsReported();
    void firstPrintLoadsPlugin_data();
    void firstPrintLoadsPlugin();
};

namespace {

struct PrintPluginFixture : MainFixture {
    PrintPluginFixture()
    {
        form->show();
        path = folder.path() + QStringLiteral("/page.html");
        writeBytes(path, Page);
        [this] { QVERIFY(editor().loadFile(path).ok()); }();
        doc().CurrentFile = path;
        changedBefore = doc().TextChanged;
    }
    // Prints as the user does, from the menu or the toolbar button.
    void print(bool fromToolbar)
    {
        if (fromToolbar)
            form->Toolbar_ButtonClick(QStringLiteral("print"));
        else
            ui().MMPrint->trigger();
    }
    // The document is untouched and still takes edits.
    void checkUnchanged()
    {
        QCOMPARE(readBytes(path), Page);
        QCOMPARE(editor().text(), QString::fromLatin1(Page));
        QCOMPARE(doc().TextChanged, changedBefore);
        editor().setSelStart(0);
        editor().setSelText(QStringLiteral("x"));
        QCOMPARE(editor().text(), QStringLiteral("x") + QString::fromLatin1(Page));
    }
    static const QByteArray Page;
    QTemporaryDir folder;
    QString path;
    qint16 changedBefore = 0;
};

const QByteArray PrintPluginFixture::Page = "<HTML><BODY>to print\r\nsecond line</BODY></HTML>";

const QString PluginFile = QStringLiteral("libvoror_print.so");

} // namespace

void TestPrintPlugin::startMapsNoPrintSupport()
{
    PrintPluginFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QCoreApplication::processEvents();
    // Asking for the chosen printer before any print loads nothing.
    QtPrompts prompts(f.form.get());
    QVERIFY(!prompts.printer());
    QVERIFY(!PrintPlugin::loaded());
    QVERIFY(!mapped(PluginFile));
    QVERIFY(!mapped(QStringLiteral("libQt6PrintSupport")));
}

void TestPrintPlugin::missingPluginIsReported_data()
{
    QTest::addColumn<bool>("brokenFile");
    QTest::addColumn<bool>("fromToolbar");
    QTest::newRow("no plugin, menu") << false << false;
    QTest::newRow("no plugin, toolbar") << false << true;
    QTest::newRow("not a plugin") << true << false;
}

void TestPrintPlugin::missingPluginIsReported()
{
    QFETCH(bool, brokenFile);
    QFETCH(bool, fromToolbar);
    QTemporaryDir pluginDir;
    if (brokenFile)
        writeBytes(pluginDir.filePath(PluginFile), "not a library");
    qputenv("VOROR_PRINT_PLUGIN_DIR", QFile::encodeName(pluginDir.path()));
    PrintPluginFixture f;
    f.prompts.answerMsgBox(IPrompts::OK);
    f.print(fromToolbar);
    qunsetenv("VOROR_PRINT_PLUGIN_DIR");

    // One message and no printer dialog.
    QCOMPARE(f.prompts.asked.size(), 1);
    const ScriptedPrompts::Question q = f.prompts.last(ScriptedPrompts::Kind::MsgBox);
    QVERIFY2(q.text.startsWith(QStringLiteral("Printing is not available: ")), qPrintable(q.text));
    QVERIFY2(q.text.contains(brokenFile ? pluginDir.filePath(PluginFile) : PluginFile), qPrintable(q.text));
    if (!brokenFile)
        QVERIFY2(q.text.contains(pluginDir.path()), qPrintable(q.text));
    QCOMPARE(q.style, 48);
    f.checkUnchanged();
    QVERIFY(!PrintPlugin::loaded());
    QVERIFY(!mapped(QStringLiteral("libQt6PrintSupport")));

    // The real prompts show no dialog without the plugin either.
    qputenv("VOROR_PRINT_PLUGIN_DIR", QFile::encodeName(pluginDir.path()));
    QtPrompts prompts(f.form.get());
    const PrinterDialogResult chosen = prompts.choosePrinter();
    qunsetenv("VOROR_PRINT_PLUGIN_DIR");
    QVERIFY(!chosen.accepted);
    QVERIFY(!chosen.printer);
    QVERIFY(!prompts.printer());
}

void TestPrintPlugin::firstPrintLoadsPlugin_data()
{
    QTest::addColumn<bool>("fromToolbar");
    // The first row loads the plugin; the second prints with it already
    // there.
    QTest::newRow("menu") << false;
    QTest::newRow("toolbar") << true;
}

void TestPrintPlugin::firstPrintLoadsPlugin()
{
    QFETCH(bool, fromToolbar);
    PrintPluginFixture f;
    // The user cancels the printer dialog: nothing is printed, but the
    // plugin that shows the dialog is loaded.
    f.prompts.answerPrinter(false);
    f.print(fromToolbar);
    QCOMPARE(f.prompts.asked.size(), 1);
    QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::Printer), 1);
    QVERIFY(PrintPlugin::loaded());
    QVERIFY(mapped(PluginFile));
    QVERIFY(mapped(QStringLiteral("libQt6PrintSupport")));
    f.checkUnchanged();
    // Nothing was chosen through the real dialog.
    QtPrompts prompts(f.form.get());
    QVERIFY(!prompts.printer());
}

QTEST_MAIN(TestPrintPlugin)
#include "tst_printplugin.moc"
