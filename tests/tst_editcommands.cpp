/*
 * Tests that the window's cut, copy, paste, delete and case commands act on whichever control
 * holds the keyboard focus, that select-all works on the editor even when the focus is elsewhere,
 * that date and time stamps replace the selection, and that find and find-next step through
 * matches of any letter case. Each test builds a MainFixture, sets text and a selection, triggers
 * a QAction from the window's UI and then checks the text, clipboard, selection and scripted
 * prompts. Answers to prompts must be queued before the action that asks for them, and
 * unexpected() being zero shows that no prompt went unanswered.
 */
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

#include "TestSupport.h"
#include "editing/FindCommands.h"
#include "document/DocumentState.h"
#include "lists/FileList.h"

using Kind = ScriptedPrompts::Kind;

namespace {

// Shows the window and gives `w` the keyboard focus, as a click would.
bool focusOn(MainFixture &fx, QWidget *w)
{
    fx.form->show();
    QApplication::setActiveWindow(fx.form.get());
    // Focus given to a widget of an inactive window may not stick, so activation comes first; a
    // window that never becomes active returns false and the caller skips the test.
    if (!QTest::qWaitForWindowActive(fx.form.get()))
        return false;
    w->setFocus(Qt::MouseFocusReason);
    return QApplication::focusWidget() == w;
}

// Maps a command name used in the test data to its menu action; TextCaseUL[1] is upper case and
// [0] lower case, and any other name gives nullptr.
QAction *commandAction(MainFixture &fx, const QString &command)
{
    MainUi &ui = fx.ui();
    if (command == QLatin1String("cut")) return ui.EditCut;
    if (command == QLatin1String("copy")) return ui.EditCopy;
    if (command == QLatin1String("paste")) return ui.EditPaste;
    if (command == QLatin1String("delete")) return ui.EditDelete;
    if (command == QLatin1String("upper")) return ui.TextCaseUL[1];
    if (command == QLatin1String("lower")) return ui.TextCaseUL[0];
    return nullptr;
}

} // namespace

class tst_EditCommands : public QObject {
    Q_OBJECT
private slots:
    void onFocusedControl_data();
    void onFocusedControl();
    void nothingFocusedEmptiesClipboardOnly();
    void selectAllWithFocusElsewhere();
    void insertDateAndTime_data();
    void insertDateAndTime();
    void find_data();
    void find();
};

void tst_EditCommands::onFocusedControl_data()
{
    QTest::addColumn<bool>("inEditor");   // else a line edit of the window
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("clipboardBefore");
    QTest::addColumn<QString>("text");    // the selection is marked by [ ]
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("clipboardAfter");

    // Every row runs twice, once on the editor and once on a line edit, and the name prefix keeps
    // the row names distinct.
    for (bool inEditor : {true, false}) {
        const QByteArray where = inEditor ? "editor " : "line edit ";
        QTest::newRow(where + "cut") << inEditor << "cut" << "old" << "ab[cd]ef" << "abef" << "cd";
        QTest::newRow(where + "copy") << inEditor << "copy" << "old" << "ab[cd]ef" << "abcdef" << "cd";
        QTest::newRow(where + "copy nothing selected") << inEditor << "copy" << "old" << "ab[]cdef" << "abcdef" << "";
        QTest::newRow(where + "paste over selection") << inEditor << "paste" << "XY" << "ab[cd]ef" << "abXYef" << "XY";
        QTest::newRow(where + "paste at caret") << inEditor << "paste" << "XY" << "ab[]cdef" << "abXYcdef" << "XY";
        // Pasting an empty clipboard still removes the selection: "ab[cd]ef" becomes "abef".
        QTest::newRow(where + "paste empty clipboard") << inEditor << "paste" << "" << "ab[cd]ef" << "abef" << "";
        QTest::newRow(where + "delete") << inEditor << "delete" << "old" << "ab[cd]ef" << "abef" << "old";
        QTest::newRow(where + "upper") << inEditor << "upper" << "old" << "x [abc <b>] y" << "x ABC <B> y" << "old";
        QTest::newRow(where + "lower") << inEditor << "lower" << "old" << "X [ABC <B>] Y" << "X abc <b> Y" << "old";
    }
    // The editor stores CR LF, but a copy across the break puts a bare LF on the clipboard, and a
    // pasted LF comes back as CR LF.
    QTest::newRow("editor copy across lines") << true << "copy" << "" << "a[b\r\nc]d" << "ab\r\ncd" << "b\nc";
    QTest::newRow("editor paste lines") << true << "paste" << "1\n2" << "a[]b" << "a1\r\n2b" << "1\n2";
}

void tst_EditCommands::onFocusedControl()
{
    QFETCH(bool, inEditor);
    QFETCH(QString, command);
    QFETCH(QString, clipboardBefore);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QString, clipboardAfter);

    MainFixture fx;
    auto *line = new QLineEdit(fx.form.get());
    // The brackets mark the selection: for "ab[cd]ef", from is 2, ']' is at 5, so length is 5 - 2
    // - 1 = 2, and plain is "abcdef".
    const int from = int(text.indexOf(QLatin1Char('[')));
    const int length = int(text.indexOf(QLatin1Char(']'))) - from - 1;
    const QString plain = QString(text).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const QString editorBefore = QStringLiteral("untouched");
    if (inEditor) {
        fx.editor().setText(plain);
        fx.editor().setSelStart(from);
        fx.editor().setSelLength(length);
    } else {
        fx.editor().setText(editorBefore);
        line->setText(plain);
    }
    // Reset so that the check after the command sees only that command's change handling.
    fx.doc().TextChanged = 0;
    QGuiApplication::clipboard()->setText(clipboardBefore);
    // The cast gives both branches of the conditional one pointer type.
    if (!focusOn(fx, inEditor ? static_cast<QWidget *>(fx.form->Text1) : line))
        QSKIP("no keyboard focus on this platform");
    if (!inEditor) {
        // A line edit drops its selection when it loses the focus: select now.
        line->setCursorPosition(from);
        line->setSelection(from, length);
    }

    commandAction(fx, command)->trigger();

    QCOMPARE(inEditor ? fx.editor().text() : line->text(), expected);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
    if (inEditor) {
        // Edits ran the change handling; DocText follows the text.
        QCOMPARE(int(fx.doc().TextChanged), expected == plain ? 0 : -1);
        QCOMPARE(fx.doc().docText(), expected);
    } else {
        // A command run in the line edit leaves the editor's text and change flag alone.
        QCOMPARE(fx.editor().text(), editorBefore);
        QCOMPARE(int(fx.doc().TextChanged), 0);
    }
    QCOMPARE(fx.prompts.unexpected(), 0);
}

void tst_EditCommands::nothingFocusedEmptiesClipboardOnly()
{
    MainFixture fx;
    fx.editor().setText(QStringLiteral("abc"));
    fx.editor().setSelStart(0);
    fx.editor().setSelLength(3);
    // With the focus on File1, neither the editor nor a line edit is the target: copy and cut
    // empty the clipboard, upper and delete leave it, and the editor text stays "abc" throughout.
    if (!focusOn(fx, fx.form->File1))
        QSKIP("no keyboard focus on this platform");
    for (const char *command : {"copy", "cut", "upper", "delete"}) {
        // Reset on every pass so that each command's effect on the clipboard is judged by itself.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept?"));
        commandAction(fx, QLatin1String(command))->trigger();
        QCOMPARE(fx.editor().text(), QStringLiteral("abc"));
        const bool clears = qstrcmp(command, "copy") == 0 || qstrcmp(command, "cut") == 0;
        QCOMPARE(QGuiApplication::clipboard()->text(), clears ? QString() : QStringLiteral("kept?"));
    }
}

void tst_EditCommands::selectAllWithFocusElsewhere()
{
    MainFixture fx;
    auto *line = new QLineEdit(fx.form.get());
    line->setText(QStringLiteral("field"));
    fx.editor().setText(QStringLiteral("line one\r\nline two"));
    fx.editor().setSelStart(3);
    if (!focusOn(fx, line))
        QSKIP("no keyboard focus on this platform");

    // Select-all goes to the editor even though the line edit has the focus, and the line edit
    // gets no selection.
    fx.ui().Selectall->trigger();

    QCOMPARE(fx.editor().selStart(), 0);
    QCOMPARE(fx.editor().selLength(), fx.editor().length());
    QCOMPARE(fx.editor().selText(), QStringLiteral("line one\r\nline two"));
    QVERIFY(line->selectedText().isEmpty());
}

void tst_EditCommands::insertDateAndTime_data()
{
    QTest::addColumn<bool>("date");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::newRow("date at caret") << true << 2 << 0;
    QTest::newRow("date over selection") << true << 1 << 3;
    QTest::newRow("time at caret") << false << 5 << 0;
    QTest::newRow("time over selection") << false << 0 << 5;
}

void tst_EditCommands::insertDateAndTime()
{
    QFETCH(bool, date);
    QFETCH(int, selStart);
    QFETCH(int, selLength);

    MainFixture fx;
    // A fixed clock makes the stamp predictable; the check below looks for the day 5 in a date or
    // the minute 7 in a time.
    fx.platform.now = QDateTime(QDate(2006, 5, 5), QTime(14, 7, 9));
    const QString before = QStringLiteral("hello world");
    fx.editor().setText(before);
    fx.editor().setSelStart(selStart);
    fx.editor().setSelLength(selLength);

    (date ? fx.ui().MMDATE : fx.ui().MMTIME)->trigger();

    // A date is inserted with a space on each side, a time without.
    const QString stamp = date ? QLatin1Char(' ') + fx.platform.shortDate() + QLatin1Char(' ')
                               : fx.platform.timeText();
    QVERIFY(!stamp.trimmed().isEmpty());
    QVERIFY(stamp.contains(date ? QStringLiteral("5") : QStringLiteral("7")));
    const QString expected = before.left(selStart) + stamp + before.mid(selStart + selLength);
    QCOMPARE(fx.editor().text(), expected);
    QCOMPARE(fx.doc().docText(), expected);
    // The caret ends just after the stamp with nothing selected.
    QCOMPARE(fx.editor().selStart(), selStart + int(stamp.size()));
    QCOMPARE(fx.editor().selLength(), 0);
}

void tst_EditCommands::find_data()
{
    // Steps: "find:<answer>" (an empty answer cancels the input box), "next".
    // After each step: the selection as "start+length" and the number of
    // "Not found." messages that step showed.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("selections");
    QTest::addColumn<QList<int>>("notFound");

    const QString abc = QStringLiteral("Abc abc ABC");
    // Matches are at 0, 4 and 8; the fourth next finds nothing more, shows one "Not found." and
    // leaves 8+3 selected.
    QTest::newRow("every case, then past the last")
        << abc << QStringList{"find:abc", "next", "next", "next", "next"}
        << QStringList{"0+3", "4+3", "8+3", "8+3", "8+3"} << QList<int>{0, 0, 0, 1, 1};
    QTest::newRow("new find starts at the top")
        << abc << QStringList{"find:ABC", "next", "find:aBc"}
        << QStringList{"0+3", "4+3", "0+3"} << QList<int>{0, 0, 0};
    // The search resumes one character after the start of the last match, so "aa" is also found at
    // 1.
    QTest::newRow("overlapping") << QStringLiteral("aaa") << QStringList{"find:aa", "next", "next"}
        << QStringList{"0+2", "1+2", "1+2"} << QList<int>{0, 0, 1};
    // 1+2 is the selection that find() sets before the first step; a failed find leaves it in
    // place.
    QTest::newRow("not found keeps selection") << abc << QStringList{"find:xyz"}
        << QStringList{"1+2"} << QList<int>{1};
    // The empty answer clears FindText, so the following next neither moves the selection nor
    // shows a message.
    QTest::newRow("cancelled find forgets the text")
        << abc << QStringList{"find:abc", "find:", "next"}
        << QStringList{"0+3", "0+3", "0+3"} << QList<int>{0, 0, 0};
    QTest::newRow("next before any find") << abc << QStringList{"next"}
        << QStringList{"1+2"} << QList<int>{0};
    // CR LF counts as two characters: "two" starts at 5 and "TWO" at 10.
    QTest::newRow("across a line break") << QStringLiteral("one\r\ntwo\r\nTWO")
        << QStringList{"find:two", "next", "next"} << QStringList{"5+3", "10+3", "10+3"} << QList<int>{0, 0, 1};

    // "Needle" sits at 40000, "needle" at 40006 + 5 = 40011, CR LF at 40017, the z run from 40019
    // to 110018, and "NEEDLE" at 110019: every position lies past 32767.
    const QString far = QString(40000, QLatin1Char('x')) + QStringLiteral("Needle") + QString(5, QLatin1Char('y'))
        + QStringLiteral("needle") + QStringLiteral("\r\n") + QString(70000, QLatin1Char('z')) + QStringLiteral("NEEDLE");
    QTest::newRow("beyond 32767") << far << QStringList{"find:needle", "next", "next", "next"}
        << QStringList{"40000+6", "40011+6", "110019+6", "110019+6"} << QList<int>{0, 0, 0, 1};

    // A match that straddles the first megacharacter, and one just after it.
    const int mega = 1 << 20;
    // The first "needle" starts at mega - 3 and runs across the 1 << 20 boundary; after mega more
    // x's the second starts at 2 * mega + 3.
    const QString straddle = QString(mega - 3, QLatin1Char('x')) + QStringLiteral("needle")
        + QString(mega, QLatin1Char('x')) + QStringLiteral("Needle");
    QTest::newRow("across a megacharacter") << straddle << QStringList{"find:needle", "next", "next"}
        << QStringList{QStringLiteral("%1+6").arg(mega - 3), QStringLiteral("%1+6").arg(2 * mega + 3),
                       QStringLiteral("%1+6").arg(2 * mega + 3)}
        << QList<int>{0, 0, 1};
}

void tst_EditCommands::find()
{
    QFETCH(QString, text);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, selections);
    QFETCH(QList<int>, notFound);

    MainFixture fx;
    fx.form->show();
    fx.editor().setText(text);
    // The starting selection 1+2 that a step with no match must leave untouched.
    fx.editor().setSelStart(1);
    fx.editor().setSelLength(2);

    for (int i = 0; i < steps.size(); ++i) {
        const QString step = steps.at(i);
        // Counted for each step, so that only the messages this step showed are compared.
        const int messagesBefore = fx.prompts.count(Kind::MsgBox);
        if (step.startsWith(QLatin1String("find:"))) {
            // The input answer and any expected message-box answer are queued before the trigger,
            // since the action uses them while it runs.
            fx.prompts.answerInput(step.mid(5));
            if (notFound.at(i) > 0)
                fx.prompts.answerMsgBox(IPrompts::OK);
            fx.ui().MMFind->trigger();
            const ScriptedPrompts::Question asked = fx.prompts.last(Kind::InputBox);
            QCOMPARE(asked.text, QStringLiteral("Find?"));
            QCOMPARE(asked.title, QStringLiteral("Find"));
            // The input box offers no proposed text, not even the last search.
            QVERIFY(asked.proposed.isEmpty());
            QCOMPARE(fx.form->findCommands().FindText, step.mid(5));
        } else {
            if (notFound.at(i) > 0)
                fx.prompts.answerMsgBox(IPrompts::OK);
            fx.ui().MMFindNext->trigger();
        }
        // Written as "start+length" to match the expected selections in the data.
        const QString where = QStringLiteral("%1+%2").arg(fx.editor().selStart()).arg(fx.editor().selLength());
        QCOMPARE(where, selections.at(i));
        QCOMPARE(fx.prompts.count(Kind::MsgBox) - messagesBefore, notFound.at(i));
        if (notFound.at(i) > 0) {
            const ScriptedPrompts::Question shown = fx.prompts.last(Kind::MsgBox);
            QCOMPARE(shown.text, QStringLiteral("Not found."));
            QCOMPARE(shown.style, 0);
            QCOMPARE(shown.title, QStringLiteral("Voror"));
        }
    }
    QCOMPARE(fx.prompts.unexpected(), 0);
}

QTEST_MAIN(tst_EditCommands)
#include "tst_editcommands.moc"
