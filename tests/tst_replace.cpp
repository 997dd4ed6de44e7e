/*
 * Tests the Replace commands of the main window through the test fixture. Each case sets the
 * replace model's fields directly and queues the answer to every message box before the call that
 * shows it. It then calls replaceAll, findNext or replace and checks the editor's text, selection,
 * undo history and the prompts that were asked. The later cases open the Replace dialog from the
 * menu and press its access keys: first with Qt key events, then with real X key events from
 * xdotool, in a separate run under a window manager.
 */
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include "TestSupport.h"
#include "WindowManagerRun.h"
#include "editing/ReplaceCommands.h"
#include "document/DocumentState.h"
#include "editing/ReplaceDialog.h"
#include "editing/ReplaceModel.h"
#include "engine/view/TextEngineView.h"

using Kind = ScriptedPrompts::Kind;

// Edit > Replace: the model's matching, the commands on the editing area,
// and the dialog.
class TestReplace : public QObject {
    Q_OBJECT
private slots:
    void replaceAll_data();
    void replaceAll();
    void replaceAllIsOneUndoStep();
    void replaceAllKeepsColoursAndBreaks();
    void findNextAndReplace();
    void badRegularExpression();
    void dialogFromTheMenu();
    void accessKeysStayInDialog_data();
    void accessKeysStayInDialog();
    void accessKeysOnX();
    void accessKeysOnXRun();
};

void TestReplace::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("options");   // c: match case, w: whole word, r: regular expression
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("count");
    QTest::newRow("plain, any case") << "Cat cat CAT" << "cat" << "dog" << "" << "dog dog dog" << 3;
    QTest::newRow("match case") << "Cat cat CAT" << "cat" << "dog" << "c" << "Cat dog CAT" << 1;
    // Whole word rejects "concat", "cats" and "cat_", so the underscore counts as part of a word.
    // The dot after the last "cat" does not, so that one is replaced.
    QTest::newRow("whole word") << "cat concat cats cat_ cat." << "cat" << "dog" << "w"
                                << "dog concat cats cat_ dog." << 2;
    // The replacement mixes both group forms. For "2026-12-13" the groups are 2026, 12 and 13, so
    // "\3.\2.$1" gives "13.12.2026".
    QTest::newRow("regex groups") << "2026-12-13 and 1999-01-02" << "(\\d{4})-(\\d\\d)-(\\d\\d)" << "\\3.\\2.$1"
                                  << "r" << "13.12.2026 and 02.01.1999" << 2;
    // \0 stands for the whole match, and the doubled backslash in the replacement gives one
    // literal backslash, so "a1" becomes "<a1\>".
    QTest::newRow("regex whole match, backslash") << "a1 b22" << "[a-z]\\d+" << "<\\0\\\\>" << "r"
                                                  << "<a1\\> <b22\\>" << 2;
    // Without the r option the dot is matched literally, so "a+b" stays.
    QTest::newRow("regex characters taken literally") << "a.b a+b" << "a.b" << "x" << "" << "x a+b" << 1;
    // Outside regular expression mode, "$1" and "\1" in the replacement are plain text.
    QTest::newRow("plain replacement keeps $1") << "ab" << "a" << "$1\\1" << "" << "$1\\1b" << 1;
    // Each "a" becomes "aa", and the inserted text is not searched again. Three matches therefore
    // give six letters and the loop ends.
    QTest::newRow("no rescan of the replacement") << "aaa" << "a" << "aa" << "" << "aaaaaa" << 3;
    // In regular expression mode a CR LF break is matched as its two characters. Two breaks give
    // two matches and "one two ".
    QTest::newRow("across lines") << "one\r\ntwo\r\n" << "\\r\\n" << " " << "r" << "one two " << 2;
    // Matching without match case folds case outside ASCII as well: the capital umlaut matches the
    // small one.
    QTest::newRow("non-ASCII, case") << "\u00c4pfel \u00e4pfel" << "\u00e4pfel" << "Birnen" << ""
                                     << "Birnen Birnen" << 2;
    // The needle and the replacement are outside ASCII, and the replacement ends with a character
    // outside the Basic Multilingual Plane, which a QString holds as a surrogate pair.
    QTest::newRow("non-ASCII needle and replacement")
        << "Gr\u00fc\u00dfe aus K\u00f6ln, GR\u00dc\u00dfE!" << "gr\u00fc\u00dfe"
        << "\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439 \u20ac\U0001F600" << ""
        << "\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439 \u20ac\U0001F600 aus K\u00f6ln, "
           "\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439 \u20ac\U0001F600!"
        << 2;
    // A match directly before and after a surrogate pair must not split the pair. All three "x" go
    // and each pair stays whole.
    QTest::newRow("needle beside a surrogate pair") << "\U0001F600x\U0001F600xx" << "x" << "\u00e9" << "c"
                                                    << "\U0001F600\u00e9\U0001F600\u00e9\u00e9" << 3;
    QTest::newRow("replacement holds the needle") << "one two one" << "one" << "[one]" << ""
                                                  << "[one] two [one]" << 2;
    // An empty replacement deletes: the four dashes give a count of 4.
    QTest::newRow("empty replacement") << "a-b--c-" << "-" << "" << "" << "abc" << 4;
    // Commas and semicolons end a word, so all four case forms of "ab" match and "abc" does not.
    QTest::newRow("whole word, any case") << "Ab ab,AB;aB abc" << "ab" << "x" << "w"
                                                             << "x x,x;x abc" << 4;
    // "\r|\n" matches each half of a break on its own. Two breaks give four matches, and each
    // break becomes "<><>".
    QTest::newRow("regex, line break halves") << "a\r\nb\r\nc" << "\\r|\\n" << "<>" << "r"
                                              << "a<><>b<><>c" << 4;
    // Only the LF half matches, once. The expected text still shows the break, followed by the
    // dash.
    QTest::newRow("regex, only the LF half") << "a\r\nb" << "\\n" << "-" << "r" << "a\r\n-b" << 1;
    // Removing only the CR half counts one replacement, while the text reads back the same.
    QTest::newRow("regex, only the CR half, nothing") << "a\r\nb" << "\\r" << "" << "r" << "a\r\nb" << 1;
    // Group 2 captures the whole CR LF break, so swapping the groups moves the digit after the
    // break.
    QTest::newRow("regex group holding a break") << "x1\r\ny2" << "(\\d)(\\r\\n)" << "\\2\\1" << "r"
                                                 << "x\r\n1y2" << 1;
    // With no match the count is 0, the text is untouched and the "Cannot find" message follows
    // (see the else branch below).
    QTest::newRow("nothing found") << "abc" << "x" << "y" << "" << "abc" << 0;
}

void TestReplace::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(QString, options);
    QFETCH(QString, result);
    QFETCH(int, count);
    MainFixture fx;
    fx.editor().setText(text);
    // Kept as the editor reports it, to compare against after Ctrl+Z.
    const QString before = fx.editor().text();
    // Clearing the undo history means the check after one Ctrl+Z, that nothing is left to undo,
    // proves that the whole replace was a single step.
    fx.editor().document()->clearUndo();
    fx.editor().setSelStart(1);
    const int caret = fx.editor().selStart();
    // Reset so the checks below see only what replaceAll set: -1 after a change, still 0 when
    // nothing was found.
    fx.doc().TextChanged = 0;
    ReplaceCommands &r = fx.form->replaceCommands();
    r.model.findWhat = find;
    r.model.replaceWith = replacement;
    r.model.matchCase = options.contains(QLatin1Char('c'));
    r.model.wholeWord = options.contains(QLatin1Char('w'));
    r.model.regularExpression = options.contains(QLatin1Char('r'));
    // Queued before the call, because replaceAll shows a box titled "Replace" in both outcomes.
    fx.prompts.answerMsgBox(IPrompts::OK);
    QCOMPARE(int(r.replaceAll()), count);
    QCOMPARE(fx.editor().text(), result);
    QCOMPARE(fx.prompts.unexpected(), 0);
    const auto q = fx.prompts.last(Kind::MsgBox);
    QCOMPARE(q.title, QStringLiteral("Replace"));
    if (count > 0) {
        QCOMPARE(q.text, ReplaceCommands::countText(count));
        QCOMPARE(int(fx.doc().TextChanged), -1);
        // The status bar tells the count as well.
        QCOMPARE(fx.form->statusBar()->currentMessage(), ReplaceCommands::countText(count));
    } else {
        // The not-found message quotes the search text as typed.
        QCOMPARE(q.text, QStringLiteral("Cannot find \"") + find + QStringLiteral("\"."));
        QCOMPARE(int(fx.doc().TextChanged), 0);
        return;
    }
    // One undo step: Ctrl+Z gives back the exact text and the caret, Ctrl+Y
    // the replaced text again.
    QTest::keyClick(&fx.editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fx.editor().text(), before);
    // The caret comes back to position 1 with no selection, as it was before the replace.
    QCOMPARE(fx.editor().selStart(), caret);
    QCOMPARE(fx.editor().selLength(), 0);
    QVERIFY(!fx.editor().doc().canUndo());
    QTest::keyClick(&fx.editor(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(fx.editor().text(), result);
    // After the one redo nothing is left to redo, so the replace was also a single step going
    // forward.
    QVERIFY(!fx.editor().doc().canRedo());
}

void TestReplace::replaceAllIsOneUndoStep()
{
    MainFixture fx;
    QString text;
    // Each line holds "foo" and "FOO". With match case off by default, that gives 2 × 500 = 1000
    // matches.
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("line %1 has foo and FOO\r\n").arg(i);
    fx.editor().setText(text);
    fx.editor().setSelStart(7);
    ReplaceCommands &r = fx.form->replaceCommands();
    r.model.findWhat = QStringLiteral("foo");
    r.model.replaceWith = QStringLiteral("bar");
    fx.prompts.answerMsgBox(IPrompts::OK);
    QCOMPARE(int(r.replaceAll()), 1000);
    QVERIFY(!fx.editor().text().contains(QStringLiteral("foo"), Qt::CaseInsensitive));
    // One undo must restore all 1000 replacements at once.
    fx.editor().undo();
    QCOMPARE(fx.editor().text(), text);
    fx.editor().redo();
    QCOMPARE(fx.editor().text().count(QStringLiteral("bar")), 1000);
}

// The text between the matches keeps its colours and, in a file that mixed
// its line breaks, the style of each break; each new text takes the colour
// of the last character it replaced. Undo gives back both.
void TestReplace::replaceAllKeepsColoursAndBreaks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mixed.html"));
    // The breaks after "</b>" and "x cat" are CR LF, the other two are LF alone.
    const QByteArray original("<b>cat</b>\r\ncat\nx cat\r\nend\n");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    MainFixture fx;
    TextEngineView &e = fx.editor();
    QVERIFY(e.loadFile(path).ok());
    // Loading the mixed file keeps a record of each break's style.
    QVERIFY(e.doc().breakStyles().tracked());
    const QString before = e.text();
    QVector<ColourSpan> spans;
    // Colour i % 7 + 1 makes neighbouring characters differ and keeps every colour nonzero.
    for (int i = 0; i < before.size(); ++i)
        spans.append({i, 1, quint32(i % 7 + 1)});
    e.colourSpans(spans);

    ReplaceCommands &r = fx.form->replaceCommands();
    r.model.findWhat = QStringLiteral("cat");
    r.model.replaceWith = QStringLiteral("dog!");
    fx.prompts.answerMsgBox(IPrompts::OK);
    QCOMPARE(int(r.replaceAll()), 3);
    const QString after = e.text();
    // The editor shows every break as CR LF, whatever its style in the file.
    QCOMPARE(after, QStringLiteral("<b>dog!</b>\r\ndog!\r\nx dog!\r\nend\r\n"));
    // Walk both texts side by side: kept characters keep their colour.
    int old = 0;
    for (int i = 0; i < after.size();) {
        if (after.mid(i, 4) == QStringLiteral("dog!")) {
            // For the first match "cat" sits at old 3 to 5, so its "t" at 5 has colour 5 % 7 + 1 =
            // 6.
            const quint32 t = quint32((old + 2) % 7 + 1);   // the colour of the "t" replaced
            for (int k = 0; k < 4; ++k)
                QCOMPARE(e.colourAt(i + k), t);
            i += 4;
            old += 3;
        } else {
            QCOMPARE(e.colourAt(i), quint32(old % 7 + 1));
            ++i;
            ++old;
        }
    }
    const QString saved = dir.filePath(QStringLiteral("saved.html"));
    QVERIFY(e.saveFile(saved).ok());
    QFile out(saved);
    QVERIFY(out.open(QIODevice::ReadOnly));
    // Saving writes each kept break in its own style again, LF where the original had LF.
    QCOMPARE(out.readAll(), QByteArray("<b>dog!</b>\r\ndog!\nx dog!\r\nend\n"));
    out.close();

    // Undo must restore both the text and every character's colour.
    QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.text(), before);
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(e.colourAt(i), quint32(i % 7 + 1));
    QVERIFY(e.saveFile(saved).ok());
    QVERIFY(out.open(QIODevice::ReadOnly));
    // After the undo the saved bytes equal the original file, breaks included.
    QCOMPARE(out.readAll(), original);
}

void TestReplace::findNextAndReplace()
{
    MainFixture fx;
    fx.editor().setText(QStringLiteral("a cat, a Cat, a concat"));
    ReplaceCommands &r = fx.form->replaceCommands();
    r.model.findWhat = QStringLiteral("cat");
    r.model.replaceWith = QStringLiteral("dog");
    r.model.wholeWord = true;
    fx.editor().setSelStart(0);
    // From the caret at 0 the first whole-word "cat" is at 2, three characters long.
    QVERIFY(r.findNext());
    QCOMPARE(fx.editor().selStart(), 2);
    QCOMPARE(fx.editor().selLength(), 3);
    // Replace: the selected match, then on to the next.
    r.replace();
    QCOMPARE(fx.editor().text(), QStringLiteral("a dog, a Cat, a concat"));
    // With match case off, "Cat" at 9 is the next whole-word match.
    QCOMPARE(fx.editor().selStart(), 9);
    QCOMPARE(fx.editor().selText(), QStringLiteral("Cat"));
    // No whole word is left after it: "concat" is never selected.
    fx.prompts.answerMsgBox(IPrompts::OK);
    // This replaces "Cat", finds nothing further and shows the "Cannot find" box.
    r.replace();
    QCOMPARE(fx.editor().text(), QStringLiteral("a dog, a dog, a concat"));
    QCOMPARE(fx.prompts.last(Kind::MsgBox).text, QStringLiteral("Cannot find \"cat\"."));
    fx.prompts.answerMsgBox(IPrompts::OK);
    // findNext also shows that box, which makes two message boxes in all.
    QVERIFY(!r.findNext());
    QCOMPARE(fx.prompts.count(Kind::MsgBox), 2);
    // A selection that is not a match is not replaced.
    fx.editor().setSelStart(0);
    fx.editor().setSelLength(1);
    r.model.wholeWord = false;
    // The selected "a" is not a match, so it is left alone and the selection moves on. With whole
    // word now off, the "cat" inside "concat" at 19 is next.
    r.replace();
    QCOMPARE(fx.editor().text(), QStringLiteral("a dog, a dog, a concat"));
    QCOMPARE(fx.editor().selText(), QStringLiteral("cat"));
    QCOMPARE(fx.editor().selStart(), 19);
    // Going round to the top.
    fx.editor().setSelStart(fx.editor().length());
    // Searching from the end wraps round and finds "cat" at 19 again.
    QVERIFY(r.findNext());
    QCOMPARE(fx.editor().selStart(), 19);
    QCOMPARE(fx.prompts.unexpected(), 0);
}

void TestReplace::badRegularExpression()
{
    MainFixture fx;
    fx.editor().setText(QStringLiteral("(a)"));
    ReplaceCommands &r = fx.form->replaceCommands();
    // An unbalanced parenthesis makes the pattern invalid.
    r.model.findWhat = QStringLiteral("(a");
    r.model.regularExpression = true;
    fx.prompts.answerMsgBox(IPrompts::OK);
    // An invalid pattern replaces nothing and reports the error in a message box.
    QCOMPARE(int(r.replaceAll()), 0);
    QVERIFY(fx.prompts.last(Kind::MsgBox).text.startsWith(QStringLiteral("The regular expression is not valid")));
    QCOMPARE(fx.editor().text(), QStringLiteral("(a)"));
    // As plain text the same characters are found.
    r.model.regularExpression = false;
    r.model.replaceWith = QStringLiteral("b");
    fx.prompts.answerMsgBox(IPrompts::OK);
    // As plain text, "(a" is found literally and "(a)" becomes "b)".
    QCOMPARE(int(r.replaceAll()), 1);
    QCOMPARE(fx.editor().text(), QStringLiteral("b)"));
}

void TestReplace::dialogFromTheMenu()
{
    MainFixture fx;
    fx.form->show();
    fx.editor().setText(QStringLiteral("red green red"));
    fx.editor().setSelStart(0);
    fx.editor().setSelLength(3);
    QCOMPARE(fx.ui().MMReplace->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    // The ampersand marks the menu item's access key.
    QCOMPARE(fx.ui().MMReplace->text(), QStringLiteral("R&eplace\u2026"));
    fx.ui().MMReplace->trigger();
    ReplaceDialog *d = fx.form->replaceDialog();
    QVERIFY(d);
    QVERIFY(d->isVisible());
    QVERIFY(!d->isModal());
    // The main window stays usable beside it.
    QVERIFY(fx.form->isEnabled());
    // The selected "red" fills the Find what field.
    QCOMPARE(d->FindWhatTXT->text(), QStringLiteral("red"));
    d->ReplaceWithTXT->setText(QStringLiteral("blue"));
    d->MatchCaseCHK->setChecked(true);
    // The checkbox writes through to the model at once.
    QVERIFY(fx.form->replaceCommands().model.matchCase);
    fx.prompts.answerMsgBox(IPrompts::OK);
    d->ReplaceAllCMD->click();
    QCOMPARE(fx.editor().text(), QStringLiteral("blue green blue"));
    // Both lowercase "red" match with match case on, so the count is 2.
    QCOMPARE(fx.prompts.last(Kind::MsgBox).text, QStringLiteral("Replaced 2 occurrences."));
    d->FindWhatTXT->clear();
    // An empty Find what field turns Replace All off.
    QVERIFY(!d->ReplaceAllCMD->isEnabled());
    QCOMPARE(fx.prompts.unexpected(), 0);
}

namespace {
// The shown main window with "red green red", the first "red" selected,
// and the Replace dialog opened on it from the menu, active.
struct ReplaceWindow : MainFixture {
    // Waits for the window to be exposed and polls until the dialog is active, because the
    // access-key tests need the dialog to receive the keys.
    ReplaceWindow()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        editor().setText(QStringLiteral("red green red"));
        editor().setSelStart(0);
        editor().setSelLength(3);
        ui().MMReplace->trigger();
        dialog = form->replaceDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isActiveWindow());
        dialog->ReplaceWithTXT->setText(QStringLiteral("blue"));
        // Each test starts with focus in Find what.
        dialog->FindWhatTXT->setFocus();
    }
    ReplaceDialog *dialog = nullptr;
};
} // namespace

void TestReplace::accessKeysStayInDialog_data()
{
    // A selStart of -1 means the caret is not checked (see accessKeysStayInDialog).
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("findWhat");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("matchCase");
    // Alt+R is also the main window's Run menu, Alt+F its File menu.
    QTest::newRow("Alt+R Replace") << int(Qt::Key_R) << "red" << "blue green red" << 11 << "FindWhatTXT" << false;
    // Find Next from the selection at 0 selects the second "red" at 10.
    QTest::newRow("Alt+F Find Next") << int(Qt::Key_F) << "red" << "red green red" << 10 << "FindWhatTXT" << false;
    QTest::newRow("Alt+A Replace All") << int(Qt::Key_A) << "red" << "blue green blue" << -1 << "FindWhatTXT" << false;
    QTest::newRow("Alt+P the Replace with field") << int(Qt::Key_P) << "red" << "red green red" << 0
                                                  << "ReplaceWithTXT" << false;
    // Alt+C toggles the checkbox and moves focus to it.
    QTest::newRow("Alt+C Match case") << int(Qt::Key_C) << "red" << "red green red" << 0 << "MatchCaseCHK" << true;
    // With nothing to find the Replace button is off: its key still belongs
    // to the dialog and does nothing.
    QTest::newRow("Alt+R with Replace off") << int(Qt::Key_R) << "" << "red green red" << 0 << "FindWhatTXT" << false;
}

// The dialog's access keys while it is active: its own buttons and fields
// take them, and no menu of the main window opens.
void TestReplace::accessKeysStayInDialog()
{
    QFETCH(int, key);
    QFETCH(QString, findWhat);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(QString, focus);
    QFETCH(bool, matchCase);
    ReplaceWindow w;
    ReplaceDialog *d = w.dialog;
    d->FindWhatTXT->setText(findWhat);
    // Replace is on only while Find what has text.
    QCOMPARE(d->ReplaceCMD->isEnabled(), !findWhat.isEmpty());
    w.prompts.answerMsgBox(IPrompts::OK);   // Replace All's count

    // The key goes to the focused widget, so it passes through Qt's usual shortcut handling.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
    // A clicked button acts when its animated press ends.
    QTRY_COMPARE(w.editor().text(), text);
    // Checked again after a pause, so a second action from the same key would show.
    QTest::qWait(300);
    QCOMPARE(w.editor().text(), text);
    QVERIFY2(!QApplication::activePopupWidget(), "a menu of the main window opened");
    QVERIFY(d->isActiveWindow());
    if (selStart >= 0)
        QCOMPARE(w.editor().selStart(), selStart);
    // Focus ends where the row expects: on the field or checkbox the key names, or still on Find
    // what.
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(d->MatchCaseCHK->isChecked(), matchCase);
    QCOMPARE(d->FindWhatTXT->text(), findWhat);   // nothing typed into the field
    QCOMPARE(d->ReplaceWithTXT->text(), QStringLiteral("blue"));

    // A key the dialog does not use still reaches the main window's command.
    QSignalSpy browser(w.ui().MMAXMIN_TXTEDITOR, &QAction::triggered);
    // Ctrl+F4 must trigger MMAXMIN_TXTEDITOR exactly once while the dialog is active.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(browser.size(), 1);
    QCOMPARE(w.prompts.unexpected(), 0);
}

// Alt+R and Alt+F typed on the X server's keyboard while the dialog is the
// window manager's active window. Inside the run under the window manager
// only.
void TestReplace::accessKeysOnX()
{
    // Runs only as the child run under the window manager; accessKeysOnXRun starts that run.
    if (!windowmanager::insideRun())
        QSKIP("runs on X under a window manager (accessKeysOnXRun)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("needs xdotool (scripts/deps.sh installs it)");
    ReplaceWindow w;
    ReplaceDialog *d = w.dialog;
    // --sync makes xdotool wait until the window manager has activated the dialog before any key
    // is sent.
    QVERIFY(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                                         QString::number(d->winId())}) == 0);
    QTRY_VERIFY(d->isActiveWindow());
    d->FindWhatTXT->setFocus();

    // Find Next selects the second red, Replace replaces it and goes round
    // to the first.
    QVERIFY(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+f")}) == 0);
    // Alt+F moves from the first "red" at 0 to the second at 10.
    QTRY_COMPARE(w.editor().selStart(), 10);
    QVERIFY(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+r")}) == 0);
    QTRY_COMPARE(w.editor().text(), QStringLiteral("red green blue"));
    // After replacing the second "red", the search wraps round to the first at 0.
    QTRY_COMPARE(w.editor().selStart(), 0);
    QVERIFY2(!QApplication::activePopupWidget(), "a menu of the main window opened");
    QCOMPARE(d->FindWhatTXT->text(), QStringLiteral("red"));
    QVERIFY(d->isActiveWindow());
    QCOMPARE(w.prompts.unexpected(), 0);
}

void TestReplace::accessKeysOnXRun()
{
    // Keeps the child run from starting another run.
    if (windowmanager::insideRun())
        QSKIP("this is the run under the window manager itself");
    // run executes accessKeysOnX under the window manager and returns its failure text, which is
    // empty when it passed. The kUnavailable text becomes a skip.
    const QString failure = windowmanager::run(QStringLiteral("accessKeysOnX"));
    if (failure == QLatin1String(windowmanager::kUnavailable))
        QSKIP(windowmanager::kUnavailable);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_MAIN(TestReplace)
#include "tst_replace.moc"
