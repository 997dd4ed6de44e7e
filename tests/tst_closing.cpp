/*
 * Drives the main window's closing routes against scripted prompt answers and checks what each one
 * leaves behind. Each test builds a MainFixture and, to make the document count as changed, may
 * put text in it with setSelText. It then queues answers on fx.prompts in the order the questions
 * are expected and closes through closeBy or File > New. Afterwards it inspects which questions
 * were asked, whether the fake platform was told to end the program, whether FrmStat was written
 * to the settings, and what reached the disk. The edited-while-saving tests hook onAsk to change
 * the text while "File Saved" is shown, so a second save question must follow.
 */
#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QtTest>

#include "TestSupport.h"
#include "shell/ClosingProcedure.h"
#include "document/DocumentState.h"

using Kind = ScriptedPrompts::Kind;

namespace {

// The three routes tested: the window's own close event, the Exit menu action, and Form_Unload
// called straight on the closing procedure with its cancel flag.
enum class Way { CloseBox, ExitItem, UpdateCheck };

// Closes the window the given way; returns whether it is to stay open.
bool closeBy(MainFixture &fx, Way way)
{
    switch (way) {
    case Way::CloseBox:
        // close() returns false when the close event was ignored, so its negation reads as "stays
        // open".
        return !fx.form->close();
    case Way::ExitItem: {
        // Triggering the action reports nothing back, so whether the window stays is read from
        // whether the fake platform was asked to end the program.
        fx.ui().MMEXIT->trigger();
        return !fx.platform.endProgramCalled;
    }
    case Way::UpdateCheck: {
        // Seeded with 99, so only Form_Unload setting it to exactly 1 counts as staying open; any
        // other value, including an untouched 99, counts as going.
        qint16 cancel = 99;
        fx.form->closing().Form_Unload(cancel);
        return cancel == 1;
    }
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

// Reads FrmStat from the startup section, giving the literal "absent" when it was never written;
// tests use this to tell whether a close got as far as storing the window state.
QString storedFrmStat(MainFixture &fx)
{
    return fx.settings->get(QStringLiteral("Voror"), QStringLiteral("startup"), QStringLiteral("FrmStat"),
                            QStringLiteral("absent"));
}

} // namespace

// Registers Way with the meta-type system so addColumn and QFETCH can carry it in data rows.
Q_DECLARE_METATYPE(Way)

class tst_Closing : public QObject {
    Q_OBJECT
private slots:
    void unchangedClosesWithoutQuestion_data();
    void unchangedClosesWithoutQuestion();
    void changedDocument_data();
    void changedDocument();
    void yesThenCancelledDialogStaysOpen_data();
    void yesThenCancelledDialogStaysOpen();
    void editedWhileSavingAsksAgain_data();
    void editedWhileSavingAsksAgain();
    void newAfterEditWhileSavingAsksAgain_data();
    void newAfterEditWhileSavingAsksAgain();
};

void tst_Closing::unchangedClosesWithoutQuestion_data()
{
    QTest::addColumn<Way>("way");
    QTest::newRow("close box") << Way::CloseBox;
    QTest::newRow("exit item") << Way::ExitItem;
    QTest::newRow("update check") << Way::UpdateCheck;
}

// With no edit there must be no question on any route: the program ends, FrmStat goes from absent
// to the document's FRM_status, and the window ends minimized or hidden.
void tst_Closing::unchangedClosesWithoutQuestion()
{
    QFETCH(Way, way);
    MainFixture fx;
    fx.form->show();
    // Makes sure the later comparison sees a value written by this close, not one left in the
    // settings beforehand.
    QCOMPARE(storedFrmStat(fx), QStringLiteral("absent"));

    QVERIFY(!closeBy(fx, way));
    QVERIFY(fx.prompts.asked.isEmpty());
    QCOMPARE(storedFrmStat(fx), QString::number(fx.doc().FRM_status));
    QVERIFY(fx.platform.endProgramCalled);
    QVERIFY(fx.form->isMinimized() || !fx.form->isVisible());
}

// style is the exact style value the question must carry (35 for the close box and Exit, 36 for
// the update check); ends says whether the program ends, saved whether the file was written.
void tst_Closing::changedDocument_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("saved");
    QTest::newRow("close box yes") << Way::CloseBox << int(IPrompts::Yes) << 35 << true << true;
    QTest::newRow("close box no") << Way::CloseBox << int(IPrompts::No) << 35 << true << false;
    QTest::newRow("close box cancel") << Way::CloseBox << int(IPrompts::Cancel) << 35 << false << false;
    QTest::newRow("exit yes") << Way::ExitItem << int(IPrompts::Yes) << 35 << true << true;
    QTest::newRow("exit cancel") << Way::ExitItem << int(IPrompts::Cancel) << 35 << false << false;
    QTest::newRow("update check yes") << Way::UpdateCheck << int(IPrompts::Yes) << 36 << true << true;
    QTest::newRow("update check no") << Way::UpdateCheck << int(IPrompts::No) << 36 << true << false;
}

void tst_Closing::changedDocument()
{
    QFETCH(Way, way);
    QFETCH(int, answer);
    QFETCH(int, style);
    QFETCH(bool, ends);
    QFETCH(bool, saved);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("work.txt"));
    MainFixture fx;
    fx.form->show();
    // Inserting text makes the document changed, so every route below asks the save question.
    fx.editor().setSelText(QStringLiteral("unsaved work"));

    fx.prompts.answerMsgBox(answer);
    // Yes leads on to a save dialog, scripted to return the temporary path, and then to a message
    // box answered OK; No and Cancel need nothing more queued.
    if (answer == IPrompts::Yes) {
        fx.prompts.answerSaveFile({true, path, 0});
        fx.prompts.answerMsgBox(IPrompts::OK);
    }
    const bool staysOpen = closeBy(fx, way);

    QCOMPARE(fx.prompts.unexpected(), 0);
    const ScriptedPrompts::Question question = fx.prompts.asked.first();
    QCOMPARE(question.text, QStringLiteral("The document has changed.\r\n\r\nWould you like to save it?"));
    QCOMPARE(question.title, QStringLiteral("Quit?"));
    QCOMPARE(question.style, style);
    QCOMPARE(staysOpen, !ends);
    QCOMPARE(fx.platform.endProgramCalled, ends);
    // The startup state is stored only on the routes where the program ends.
    QCOMPARE(storedFrmStat(fx) != QLatin1String("absent"), ends);
    QCOMPARE(QFile::exists(path), saved);
    if (!ends) {
        QVERIFY(fx.form->isVisible());
        QCOMPARE(fx.editor().text(), QStringLiteral("unsaved work"));
        // On a refused close the text and the TextChanged value of -1 left by the edit must both
        // survive.
        QCOMPARE(int(fx.doc().TextChanged), -1);
    }
}

void tst_Closing::yesThenCancelledDialogStaysOpen_data()
{
    QTest::addColumn<Way>("way");
    QTest::newRow("close box") << Way::CloseBox;
    QTest::newRow("exit item") << Way::ExitItem;
    QTest::newRow("update check") << Way::UpdateCheck;
}

void tst_Closing::yesThenCancelledDialogStaysOpen()
{
    QFETCH(Way, way);
    MainFixture fx;
    fx.form->show();
    fx.editor().setSelText(QStringLiteral("unsaved work"));

    fx.prompts.answerMsgBox(IPrompts::Yes);
    // An empty save-dialog result, as when the dialog is cancelled, must stop the close after
    // exactly one save dialog, with nothing written to disk or settings.
    fx.prompts.answerSaveFile({});
    QVERIFY(closeBy(fx, way));

    QCOMPARE(fx.prompts.unexpected(), 0);
    QCOMPARE(fx.prompts.count(Kind::SaveFile), 1);
    QVERIFY(!fx.platform.endProgramCalled);
    QVERIFY(fx.form->isVisible());
    QCOMPARE(fx.editor().text(), QStringLiteral("unsaved work"));
    QCOMPARE(int(fx.doc().TextChanged), -1);
    QCOMPARE(storedFrmStat(fx), QStringLiteral("absent"));
}

void tst_Closing::editedWhileSavingAsksAgain_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<int>("secondAnswer");
    // Six rows: each route paired with No or Cancel as the answer to the second question.
    for (int answer : {int(IPrompts::No), int(IPrompts::Cancel)}) {
        const char *a = answer == IPrompts::No ? "no" : "cancel";
        QTest::addRow("close box, %s", a) << Way::CloseBox << answer;
        QTest::addRow("exit item, %s", a) << Way::ExitItem << answer;
        QTest::addRow("update check, %s", a) << Way::UpdateCheck << answer;
    }
}

// Yes to the question saves; when the text changes again while "File
// Saved" shows (through a screen reader's interface), that change is not
// on disk, so the question comes again before the document goes.
void tst_Closing::editedWhileSavingAsksAgain()
{
    QFETCH(Way, way);
    QFETCH(int, secondAnswer);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("work.txt"));
    MainFixture fx;
    fx.form->show();
    fx.editor().setSelText(QStringLiteral("unsaved work"));
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&fx.editor());
    QVERIFY(a && a->editableTextInterface());
    // Runs on every question; only the "File Saved" box triggers the insert, which comes after the
    // file has been written, so the new text is not on disk.
    fx.prompts.onAsk = [&](const ScriptedPrompts::Question &q) {
        if (q.text.startsWith(QStringLiteral("File Saved")))
            a->editableTextInterface()->insertText(0, QStringLiteral("more "));
    };

    fx.prompts.answerMsgBox(IPrompts::Yes);
    fx.prompts.answerSaveFile({true, path, 0});
    fx.prompts.answerMsgBox(IPrompts::OK);   // "File Saved "
    // Answer to the second save question, the one the change made during saving must raise.
    fx.prompts.answerMsgBox(secondAnswer);
    closeBy(fx, way);
    // Cleared so the hook and its reference captures are not used by later prompts.
    fx.prompts.onAsk = nullptr;

    QCOMPARE(fx.prompts.unexpected(), 0);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The disk holds only the text from before the hooked insert, so a No must discard "more "
    // rather than save it silently.
    QCOMPARE(saved.readAll(), QByteArray("unsaved work"));
    const QString question = QStringLiteral("The document has changed.\r\n\r\nWould you like to save it?");
    int asked = 0;
    for (const ScriptedPrompts::Question &q : std::as_const(fx.prompts.asked))
        asked += q.text == question;
    // Exactly two: once before the save and once for the change made while "File Saved" was shown.
    QCOMPARE(asked, 2);
    const bool goes = secondAnswer == IPrompts::No;
    QCOMPARE(fx.platform.endProgramCalled, goes);
    if (!goes) {
        QCOMPARE(fx.editor().text(), QStringLiteral("more unsaved work"));
        QCOMPARE(int(fx.doc().TextChanged), -1);
    }
}

QTEST_MAIN(tst_Closing)
#include "tst_closing.moc"

void tst_Closing::newAfterEditWhileSavingAsksAgain_data()
{
    QTest::addColumn<int>("secondAnswer");
    QTest::newRow("cancel") << int(IPrompts::Cancel);
    QTest::newRow("no") << int(IPrompts::No);
}

// File > New's own save question: a change made while "File Saved" shows is
// asked about again instead of being thrown away with the document.
void tst_Closing::newAfterEditWhileSavingAsksAgain()
{
    QFETCH(int, secondAnswer);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("work.txt"));
    MainFixture fx;
    fx.form->show();
    fx.editor().setSelText(QStringLiteral("unsaved work"));
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&fx.editor());
    QVERIFY(a && a->editableTextInterface());
    fx.prompts.onAsk = [&](const ScriptedPrompts::Question &q) {
        if (q.text.startsWith(QStringLiteral("File Saved")))
            a->editableTextInterface()->insertText(0, QStringLiteral("more "));
    };
    fx.prompts.answerMsgBox(IPrompts::Yes);
    fx.prompts.answerSaveFile({true, path, 0});
    fx.prompts.answerMsgBox(IPrompts::OK);   // "File Saved"
    fx.prompts.answerMsgBox(secondAnswer);
    // Triggers the action at index 1 of CreateNew, which asks its own save question before
    // replacing the document.
    fx.ui().CreateNew[1]->trigger();
    fx.prompts.onAsk = nullptr;

    QCOMPARE(fx.prompts.unexpected(), 0);
    // New's wording capitalises "Document", unlike the closing question, so this count matches
    // only New's own question.
    const QString question = QStringLiteral("The Document has changed.\r\n\r\nWould you like to save it?");
    int asked = 0;
    for (const ScriptedPrompts::Question &q : std::as_const(fx.prompts.asked))
        asked += q.text == question;
    QCOMPARE(asked, 2);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("unsaved work"));
    if (secondAnswer == IPrompts::Cancel) {
        QCOMPARE(fx.editor().text(), QStringLiteral("more unsaved work"));
        QCOMPARE(int(fx.doc().TextChanged), -1);
    } else {
        // No throws the changed text away and New leaves an empty document.
        QVERIFY(fx.editor().text().isEmpty());
    }
}
