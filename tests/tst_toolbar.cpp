/*
 * Runs the form's Toolbar_ButtonClick once per key and checks what each command did. Every row
 * builds a fresh fixture with temporary folders and fake xterm and wine paths, shows the form,
 * types "@ECHO OFF", selects its first five characters and puts "clip" on the clipboard. A few
 * keys get extra setup before the click. After the click one branch per key checks the text,
 * clipboard, prompts, files or state, and the branch for any other key expects that nothing
 * happened.
 */
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPrinter>
#include <QSignalSpy>
#include <QTest>

#include "FileBytes.h"
#include "TestSupport.h"
#include "preview/HelpCommands.h"
#include "preview/HelpWindow.h"
#include "document/DocumentState.h"

// Every toolbar button runs its command by its key.
class TestToolbar : public QObject {
    Q_OBJECT
private slots:
    void buttonRunsItsCommand_data();
    void buttonRunsItsCommand();
};

void TestToolbar::buttonRunsItsCommand_data()
{
    QTest::addColumn<QString>("key");
    // "unknown" and "Run" are the rows that must do nothing; keys match exactly, case included.
    for (const char *key : {"new", "open", "save", "saveas", "print", "undo", "redo", "cut", "copy",
                            "past", "delete", "find", "run", "folders", "help", "unknown", "Run"})
        QTest::newRow(key) << QString::fromLatin1(key);
}

void TestToolbar::buttonRunsItsCommand()
{
    QFETCH(QString, key);
    MainFixture f;
    QTemporaryDir dir, runtime;
    f.platform.folder = dir.path();
    // Points the runtime folder at a temporary one, where the run branch looks for the written
    // TEMP.BAT.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // Lets the fake platform find a terminal and wine; started records what the run command
    // launches.
    f.platform.executables.insert(QStringLiteral("xterm"), QStringLiteral("/usr/bin/xterm"));
    f.platform.executables.insert(QStringLiteral("wine"), QStringLiteral("/usr/bin/wine"));
    f.form->show();
    // The window must be active so the key clicks reach the editor.
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.editor().setFocus();
    // Typed rather than set, so the text has an undo history: undo empties it and redo brings it
    // back.
    QTest::keyClicks(&f.editor(), QStringLiteral("@ECHO OFF"));
    f.editor().setSelStart(0);
    f.editor().setSelLength(5);   // "@ECHO"
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    const QString file = dir.path() + QStringLiteral("/saved.bat");
    QSignalSpy help(f.ui().MMHelpFile, &QAction::triggered);
    QPrinter printer;
    // PDF output into the temporary folder, so printing leaves a file the print branch can check.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.path() + QStringLiteral("/out.pdf"));

    if (key == QLatin1String("new") || key == QLatin1String("open")) {
        // Clears the changed flag that typing set, so these commands meet a document with nothing
        // unsaved.
        f.doc().TextChanged = 0;
    } else if (key == QLatin1String("save")) {
        // As after opening the file.
        f.doc().CurrentFile = file;
        f.ui().MMSaveExistingFile->setEnabled(true);
        f.prompts.answerMsgBox(IPrompts::OK);   // "File Saved"
    } else if (key == QLatin1String("print")) {
        // The printer dialog is answered as accepted, with this PDF printer.
        f.prompts.answerPrinter(true, &printer);
    } else if (key == QLatin1String("redo")) {
        // An undo first, so redo has something to restore.
        f.editor().undo();
    }

    f.form->Toolbar_ButtonClick(key);

    const QString text = f.editor().text();
    if (key == QLatin1String("new")) {
        QCOMPARE(text, QString());
        QVERIFY(f.doc().CurrentFile.isEmpty());
    } else if (key == QLatin1String("open")) {
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::OpenFile), 1);
    } else if (key == QLatin1String("save")) {
        // Save writes exactly the typed bytes to the current file without asking for a name.
        QCOMPARE(readBytes(file), QByteArray("@ECHO OFF"));
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::SaveFile), 0);
    } else if (key == QLatin1String("saveas")) {
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::SaveFile), 1);
    } else if (key == QLatin1String("print")) {
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::Printer), 1);
        QVERIFY(QFile::exists(dir.path() + QStringLiteral("/out.pdf")));
    } else if (key == QLatin1String("undo")) {
        QCOMPARE(text, QString());
    } else if (key == QLatin1String("redo")) {
        QCOMPARE(text, QStringLiteral("@ECHO OFF"));
    } else if (key == QLatin1String("cut")) {
        QCOMPARE(text, QStringLiteral(" OFF"));
        // Cut removes the selection and puts it on the clipboard; delete removes it and leaves the
        // clipboard holding "clip".
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("@ECHO"));
    } else if (key == QLatin1String("copy")) {
        QCOMPARE(text, QStringLiteral("@ECHO OFF"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("@ECHO"));
    } else if (key == QLatin1String("past")) {
        // Paste replaces the selected "@ECHO" with the clipboard's "clip".
        QCOMPARE(text, QStringLiteral("clip OFF"));
    } else if (key == QLatin1String("delete")) {
        QCOMPARE(text, QStringLiteral(" OFF"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("clip"));
    } else if (key == QLatin1String("find")) {
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::InputBox), 1);
    } else if (key == QLatin1String("run")) {
        QCOMPARE(f.platform.started.size(), 1);
        QVERIFY(QFile::exists(runtime.path() + QStringLiteral("/voror/TEMP.BAT")));
    } else if (key == QLatin1String("folders")) {
        // Folders toggles the file browser: the status becomes 1 and the menu item now offers to
        // show it.
        QCOMPARE(f.doc().FRM_status, qint16(1));
        QCOMPARE(f.ui().MMAXMIN_TXTEDITOR->text(), QStringLiteral("&Show File Browser"));
    } else if (key == QLatin1String("help")) {
        QVERIFY(f.form->helpCommands().helpWindow());
        QVERIFY(f.form->helpCommands().helpWindow()->isVisible());
        QCOMPARE(help.count(), 0);   // the command ran, not the menu item
    } else {
        // Keys compare exactly: an unknown key, or one in another case, does nothing.
        QCOMPARE(text, QStringLiteral("@ECHO OFF"));
        QCOMPARE(f.prompts.asked.size(), 0);
        QCOMPARE(f.platform.started.size(), 0);
        QCOMPARE(f.doc().FRM_status, qint16(0));
    }
    // No key fires the Help menu item, not even help.
    if (key != QLatin1String("help"))
        QCOMPARE(help.count(), 0);
}

QTEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
