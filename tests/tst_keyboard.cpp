/*
 * Drives the main window's editing area with real key, paste, wheel and input-method events and
 * checks the text, caret, colours, undo and status panel that result. Each test builds a Typing
 * fixture, which shows the window, loads the text and parks the caret at the end, so typed keys
 * append to the document. The Tag, Attrib and Comment values are compared against colourAt one
 * character at a time. Data-driven tests pair a _data function, which lists the rows, with a test
 * that reads them through QFETCH.
 */
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "FileBytes.h"
#include "TestSupport.h"
#include "colouring/ColorScheme.h"
#include "editing/CaretKeyboard.h"
#include "document/DocumentState.h"
#include "shell/NewDocuments.h"

namespace {
// Colours are compared as whole integers against colourAt. Tag is expected on tag text, Attrib on
// attribute values with their quotes, Comment on comment text, and 0 on plain text.
constexpr quint32 Tag = 10485760;      // #0000A0
constexpr quint32 Attrib = 8388736;    // #800080
constexpr quint32 Comment = 8421440;   // #408080

// A shown main window holding an HTML page (or another kind) with the
// caret at the end.
struct Typing : MainFixture {
    // A QVERIFY failure here only leaves the constructor early. The failure is still recorded, and
    // the test body then runs against a window that may not be exposed.
    explicit Typing(const QString &text)
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        editor().setText(text);
        editor().setFocus();
        editor().setSelStart(editor().length());
    }
    // Shorthand for the colour stored at one character offset of the editor's text.
    quint32 colour(int offset) { return editor().colourAt(offset); }
};

// A first line that makes the document count as HTML. Its 8 characters are also the offset where
// typed text begins.
const QString kHtml = QStringLiteral("<HTML>\r\n");

// Turns the mouse wheel over the editing area, one notch per click.
void wheel(TextEngineView &e, int clicks)
{
    const QPointF at(e.viewport()->width() / 2.0, e.viewport()->height() / 2.0);
    for (int i = 0; i < qAbs(clicks); ++i) {
        // A positive click count sends an angle delta of -120 per notch, which scrolls toward the
        // end of the text. A negative count sends +120, which scrolls back up.
        QWheelEvent ev(at, e.viewport()->mapToGlobal(at), QPoint(), QPoint(0, clicks < 0 ? 120 : -120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(e.viewport(), &ev);
    }
}
} // namespace

// The caret, the line panel and the keyboard of the editing area, typed as
// real key events into the real main window.
class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fontTagColouredWhileTyping();
    void commentOpenerCompleted();
    void pasteIsColouredOnce();
    void batchStaysBlack();
    void headingShortcutOnSelection_data();
    void headingShortcutOnSelection();
    void shortcuts_data();
    void shortcuts();
    void shortcutsOnlyInHtml_data();
    void shortcutsOnlyInHtml();
    void undoTakesBackWholeShortcut();
    void linePanel_data();
    void linePanel();
    void popupEnabling();
    void altF6Cancelled();
    void shortcutWithCaretScrolledAway_data();
    void shortcutWithCaretScrolledAway();
    void redoPutsCaretWhereCommandLeftIt();
    void deadKeyQuotesColouredAsValue();
    void colourKeptAfterEnterOnEmptyLine_data();
    void colourKeptAfterEnterOnEmptyLine();
};

void TestKeyboard::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestKeyboard::fontTagColouredWhileTyping()
{
    Typing t{QString()};
    // The answer is queued before the click because the new-page command asks for input while it
    // runs.
    t.prompts.answerInput(QStringLiteral("Page"));
    t.form->newDocuments().NEW_HTML_Click();
    // The caret sits where the new template leaves it, and typing starts there.
    const int start = t.editor().selStart();
    const QString typed = QStringLiteral("<font color=\"red\" size=3>");
    QTest::keyClicks(&t.editor(), typed);
    QCOMPARE(t.editor().textRange(start, typed.size()), typed);
    for (int i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        // Offsets in the typed tag are "<" at 0, the opening quote at 12, "red" at 13 to 15, the
        // closing quote at 16 and "3" at 23. So offsets 12 to 16 and the bare value 3 must be
        // Attrib, and everything else Tag.
        const bool inValue = (i >= 12 && i <= 16) || c == QLatin1Char('3');
        QCOMPARE(t.colour(start + i), inValue ? Attrib : Tag);
    }
}

void TestKeyboard::commentOpenerCompleted()
{
    Typing t(kHtml);
    QTest::keyClicks(&t.editor(), QStringLiteral("<!"));
    QCOMPARE(t.editor().text(), kHtml + QStringLiteral("<!--"));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(t.colour(kHtml.size() + i), Comment);
}

void TestKeyboard::pasteIsColouredOnce()
{
    Typing t(kHtml);
    QGuiApplication::clipboard()->setText(QStringLiteral("<b>x</b>"));
    QTest::keyClick(&t.editor(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(t.editor().text(), kHtml + QStringLiteral("<b>x</b>"));
    const int s = kHtml.size();
    QCOMPARE(t.colour(s), Tag);
    QCOMPARE(t.colour(s + 2), Tag);
    // Offset s+3 is the "x" between the tags, which stays plain (0). The angle brackets on either
    // side are Tag.
    QCOMPARE(t.colour(s + 3), 0u);
    QCOMPARE(t.colour(s + 4), Tag);
    QCOMPARE(t.colour(s + 7), Tag);
    QCOMPARE(t.editor().selStart(), t.editor().length());
    QCOMPARE(t.editor().selLength(), 0);
    // One undo takes the paste back, colouring and all.
    t.editor().undo();
    QCOMPARE(t.editor().text(), kHtml);
}

void TestKeyboard::batchStaysBlack()
{
    // The first line makes the document a batch file. Typed HTML is still completed, but nothing
    // gets coloured.
    Typing t(QStringLiteral("@ECHO OFF\r\n"));
    QTest::keyClicks(&t.editor(), QStringLiteral("<b>x <!"));
    // The comment opener is completed to "<!--" here as well, even though no character gets a
    // colour.
    QCOMPARE(t.editor().text(), QStringLiteral("@ECHO OFF\r\n<b>x <!--"));
    for (int i = 0; i < t.editor().length(); ++i)
        QCOMPARE(t.colour(i), 0u);
}

void TestKeyboard::headingShortcutOnSelection_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("selected");
    QTest::newRow("Ctrl+1 on Hi") << int(Qt::Key_1) << "MM_InsHtml_head_H1" << "Hi";
    QTest::newRow("Ctrl+3 on abc") << int(Qt::Key_3) << "MM_InsHtml_head_H3" << "abc";
    QTest::newRow("Ctrl+6 on two lines") << int(Qt::Key_6) << "MM_InsHtml_head_H6" << "one\r\ntwo";
}

// With a selection the heading shortcuts wrap it, as Html > Headings does:
// the same text, selection and colours, and one undo step.
void TestKeyboard::headingShortcutOnSelection()
{
    QFETCH(int, key);
    QFETCH(QString, menuItem);
    QFETCH(QString, selected);
    const QString before = kHtml + QStringLiteral("x ");
    const QString after = QStringLiteral(" y");
    // Qt::Key_1 to Qt::Key_6 are consecutive codes, so subtracting Qt::Key_0 gives the heading
    // level; Ctrl+3 gives 3.
    const int level = key - Qt::Key_0;
    const QString wrapped = before + QStringLiteral("<H%1>").arg(level) + selected
        + QStringLiteral("</H%1>").arg(level) + after;

    // A reference window wraps the same selection through the menu action. The keyboard result is
    // then compared with it instead of with hard-coded positions and colours.
    Typing byMenu(before + selected + after);
    byMenu.editor().setSelStart(before.size());
    byMenu.editor().setSelLength(selected.size());
    auto *item = byMenu.form->findChild<QAction *>(menuItem);
    QVERIFY(item);
    item->trigger();
    QCOMPARE(byMenu.editor().text(), wrapped);

    Typing t(before + selected + after);
    // With the history cleared, the one Ctrl+Z below can only take back the shortcut. It must
    // restore the text exactly as it was loaded.
    t.editor().document()->clearUndo();
    t.editor().setSelStart(before.size());
    t.editor().setSelLength(selected.size());
    QTest::keyClick(&t.editor(), Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(t.editor().text(), wrapped);
    QCOMPARE(t.editor().selStart(), byMenu.editor().selStart());
    QCOMPARE(t.editor().selLength(), byMenu.editor().selLength());
    for (int i = 0; i < wrapped.size(); ++i)
        QCOMPARE(t.colour(i), byMenu.colour(i));

    QTest::keyClick(&t.editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(t.editor().text(), before + selected + after);
}

void TestKeyboard::shortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected");
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("Ctrl+1") << int(Qt::Key_1) << ctrl << "" << "<H1></H1>";
    QTest::newRow("Ctrl+6") << int(Qt::Key_6) << ctrl << "" << "<H6></H6>";
    // Only the digits 1 to 6 are heading shortcuts, so Ctrl+7 and Ctrl+0 leave the text unchanged.
    QTest::newRow("Ctrl+7 does nothing") << int(Qt::Key_7) << ctrl << "" << "";
    QTest::newRow("Ctrl+0 does nothing") << int(Qt::Key_0) << ctrl << "" << "";
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << ctrl << "" << "<P>";
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "" << "<BR>";
    // Ctrl+Space typed after the tag opener "<a " inserts &nbsp; at the caret.
    QTest::newRow("Ctrl+Space inside a tag") << int(Qt::Key_Space) << ctrl << "<a " << "<a &nbsp;";
}

void TestKeyboard::shortcuts()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, start);
    QFETCH(QString, expected);
    Typing t(kHtml);
    QTest::keyClicks(&t.editor(), start);
    QTest::keyClick(&t.editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(t.editor().text(), kHtml + expected);
    // For headings the caret is left between the two tags, after the 4-character "<Hn>": 8 + 4 =
    // 12.
    if (expected.startsWith(QLatin1String("<H")))
        QCOMPARE(t.editor().selStart(), kHtml.size() + 4);
    else
        QCOMPARE(t.editor().selStart(), t.editor().length());
    // Only the single-tag inserts are checked for colour, at their first character.
    if (expected == QLatin1String("<P>") || expected == QLatin1String("<BR>"))
        QCOMPARE(t.colour(kHtml.size()), Tag);
}

void TestKeyboard::shortcutsOnlyInHtml_data()
{
    QTest::addColumn<QString>("start");
    QTest::newRow("plain") << "hello";
    QTest::newRow("batch") << "@ECHO OFF\r\n";
    // A PHP opener also turns the HTML shortcuts off.
    QTest::newRow("php") << "<?php\r\n";
}

void TestKeyboard::shortcutsOnlyInHtml()
{
    QFETCH(QString, start);
    Typing t(start);
    QTest::keyClick(&t.editor(), Qt::Key_1, Qt::ControlModifier);
    // Ctrl+1 and Ctrl+Space must change nothing outside HTML.
    QTest::keyClick(&t.editor(), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(t.editor().text(), start);
    QTest::keyClick(&t.editor(), Qt::Key_Return, Qt::ShiftModifier);
    // Shift+Enter outside HTML falls back to an ordinary line break.
    QCOMPARE(t.editor().text(), start + QStringLiteral("\r\n"));   // an ordinary Enter
}

void TestKeyboard::undoTakesBackWholeShortcut()
{
    Typing t(kHtml);
    t.editor().document()->clearUndo();
    QTest::keyClick(&t.editor(), Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(t.editor().text(), kHtml + QStringLiteral("<H2></H2>"));
    QTest::keyClick(&t.editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(t.editor().text(), kHtml);
}

void TestKeyboard::linePanel_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("panel");
    QTest::newRow("line 1") << 0 << "Line: 1";
    // Line index 1233 shows as 1,234, one-based and grouped under the English locale set in init.
    QTest::newRow("line 1,234") << 1233 << "Line: 1,234";
}

void TestKeyboard::linePanel()
{
    QFETCH(int, line);
    QFETCH(QString, panel);
    QStringList lines;
    // 1300 lines give the line numbers four digits, so the group separator appears.
    for (int i = 0; i < 1300; ++i)
        lines << QStringLiteral("line %1").arg(i + 1);
    Typing t(lines.join(QStringLiteral("\r\n")));
    int offset = 0;
    for (int i = 0; i < line; ++i)
        offset += lines.at(i).size() + 2;
    t.editor().setSelStart(offset);
    QCOMPARE(t.ui().panel[3]->text(), panel);
    // Typing keeps it current too.
    QTest::keyClick(&t.editor(), Qt::Key_Return);
    // Enter moves the caret to the next line, so the one-based number becomes line + 2.
    QCOMPARE(t.ui().panel[3]->text(), QStringLiteral("Line: ") + QLocale().toString(line + 2));
}

void TestKeyboard::popupEnabling()
{
    Typing t(QStringLiteral("some text"));
    // With no selection, entry 0 is disabled. A 4-character selection enables entries 0, 1 and 4.
    QVERIFY(!t.ui().EDitClip[0]->isEnabled());
    t.editor().setSelStart(0);
    t.editor().setSelLength(4);
    QVERIFY(t.ui().EDitClip[0]->isEnabled());
    QVERIFY(t.ui().EDitClip[1]->isEnabled());
    QVERIFY(t.ui().EDitClip[4]->isEnabled());
    t.editor().setSelStart(2);
    // Moving the selection start to 2 disables entry 4 again.
    QVERIFY(!t.ui().EDitClip[4]->isEnabled());

    QGuiApplication::clipboard()->clear();
    // Entry 2 is judged when the popup opens. It stays disabled with an empty clipboard and is
    // enabled once the clipboard holds text.
    t.form->caret().Text1_MouseDown(2, t.editor().mapToGlobal(QPoint(5, 5)));
    QVERIFY(!t.ui().EDitClip[2]->isEnabled());
    QVERIFY(t.ui().popup->isVisible());
    t.ui().popup->hide();
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    t.form->caret().Text1_MouseDown(2, t.editor().mapToGlobal(QPoint(5, 5)));
    QVERIFY(t.ui().EDitClip[2]->isEnabled());
    t.ui().popup->hide();
}

void TestKeyboard::altF6Cancelled()
{
    // Form_KeyDown is static and needs no window. It reports true only for code 117 with modifier
    // value 4 or 5, and false for the same code with 0 or for code 116.
    QVERIFY(CaretKeyboard::Form_KeyDown(117, 4));
    QVERIFY(CaretKeyboard::Form_KeyDown(117, 5));
    QVERIFY(!CaretKeyboard::Form_KeyDown(117, 0));
    QVERIFY(!CaretKeyboard::Form_KeyDown(116, 4));
}

void TestKeyboard::shortcutWithCaretScrolledAway_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("inserted");
    QTest::newRow("Ctrl+1") << int(Qt::Key_1) << int(Qt::ControlModifier) << "<H1></H1>";
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << "<P>";
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "<BR>";
}

void TestKeyboard::shortcutWithCaretScrolledAway()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, inserted);
    QStringList lines{QStringLiteral("<HTML>")};
    for (int i = 1; i < 120; ++i)
        lines << QStringLiteral("<p>line %1 with some words</p>").arg(i + 1);
    const QString text = lines.join(QStringLiteral("\r\n"));
    Typing t(text);
    // The caret at the end of line 4, where the line grows past what was laid out.
    const int line4 = lines.at(0).size() + lines.at(1).size() + lines.at(2).size() + lines.at(3).size() + 6;
    t.editor().setSelStart(line4);
    wheel(t.editor(), 40);
    // After 40 notches the view has scrolled well past the caret's line, so the shortcut acts on
    // text that is out of view.
    QVERIFY(t.editor().verticalScrollBar()->value() > 10);
    QTest::keyClick(&t.editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(t.editor().text(), text.left(line4) + inserted + text.mid(line4));
    QCOMPARE(t.colour(line4), Tag);

    // The same with a selection over several lines, which the heading
    // shortcut wraps and the others replace: the lines a shortcut removes
    // must not be laid out any more.
    t.editor().setText(text);
    t.editor().setSelStart(line4);
    // From offset 99, a 100-character selection runs over several of the following lines.
    t.editor().setSelLength(100);
    wheel(t.editor(), 40);
    // Pending events are handled so that the scroll is applied before the key arrives.
    QCoreApplication::processEvents();
    QTest::keyClick(&t.editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Ctrl+1 wraps the selected 100 characters in H1 tags. The other shortcuts replace the
    // selection with their insert.
    if (key == Qt::Key_1 && modifiers == int(Qt::ControlModifier))
        QCOMPARE(t.editor().text(), text.left(line4) + QStringLiteral("<H1>") + text.mid(line4, 100)
                                        + QStringLiteral("</H1>") + text.mid(line4 + 100));
    else
        QCOMPARE(t.editor().text(), text.left(line4) + inserted + text.mid(line4 + 100));
}

void TestKeyboard::redoPutsCaretWhereCommandLeftIt()
{
    // The directory gives the save at the end a place to write, and it is removed when the test
    // finishes.
    QTemporaryDir dir;
    Typing t(QStringLiteral("<html>ab\r\nxy") + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("z"));
    t.editor().setSelStart(0);
    QTest::keyClick(&t.editor(), Qt::Key_End);
    // "<html>ab" is 8 characters, so End on the first line puts the caret at 8.
    QCOMPARE(t.editor().selStart(), 8);
    QTest::keyClick(&t.editor(), Qt::Key_Return, Qt::ShiftModifier);
    // Shift+Enter inserts the 4-character "<BR>" at 8, leaving the caret at 12. Undo and redo must
    // bring the caret back to 8 and then 12.
    QCOMPARE(t.editor().selStart(), 12);
    QTest::keyClick(&t.editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(t.editor().selStart(), 8);
    QTest::keyClick(&t.editor(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(t.editor().selStart(), 12);
    QTest::keyClick(&t.editor(), Qt::Key_A);
    // The typed "a" lands at 12, after "<BR>" and before the line break.
    const QString expected = QStringLiteral("<html>ab<BR>a\r\nxy") + QString::fromUtf8("\xF0\x9F\x98\x80")
        + QStringLiteral("z");
    QCOMPARE(t.editor().text(), expected);
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    QVERIFY(t.editor().saveFile(path).ok());
    // The saved bytes must equal the UTF-8 form of the text, with the "\r\n" and the multi-byte
    // character written unchanged.
    QCOMPARE(readBytes(path), expected.toUtf8());
}

// On a US-International keyboard the double quote is a dead key: it comes
// as text committed by the input method, and is coloured and tracked as a
// typed quote.
void TestKeyboard::deadKeyQuotesColouredAsValue()
{
    Typing t(kHtml);
    // Sends a commit-only input method event, the way an input method delivers a finished dead-key
    // character instead of a key press.
    auto commit = [&](const QString &s) {
        QInputMethodEvent e;
        e.setCommitString(s);
        QCoreApplication::sendEvent(&t.editor(), &e);
    };
    QTest::keyClicks(&t.editor(), QStringLiteral("<a b="));
    commit(QStringLiteral("\""));
    QTest::keyClicks(&t.editor(), QStringLiteral("c d"));
    commit(QStringLiteral("\""));
    QTest::keyClicks(&t.editor(), QStringLiteral(" e>"));
    const QString typed = QStringLiteral("<a b=\"c d\" e>");
    const int s = kHtml.size();
    QCOMPARE(t.editor().textRange(s, typed.size()), typed);
    // In "<a b=\"c d\" e>" the "=" is at 4, the quotes at 5 and 9, the blank at 10, "e" at 11 and
    // ">" at 12.
    QCOMPARE(t.colour(s + 4), Tag);   // =
    for (int i = 5; i <= 9; ++i)   // "c d" with both quotes
        QCOMPARE(t.colour(s + i), Attrib);
    QCOMPARE(t.colour(s + 10), Tag);   // the blank after the value
    QCOMPARE(t.colour(s + 11), Tag);   // e
    QCOMPARE(t.colour(s + 12), Tag);   // >
}

void TestKeyboard::colourKeptAfterEnterOnEmptyLine_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<quint32>("colour");
    QTest::newRow("comment") << "<!" << Comment;
    QTest::newRow("server script") << "<%" << quint32(128);   // #800000
}

void TestKeyboard::colourKeptAfterEnterOnEmptyLine()
{
    QFETCH(QString, opener);
    QFETCH(quint32, colour);
    Typing t(kHtml);
    QTest::keyClicks(&t.editor(), opener);
    const int afterOpener = t.editor().selStart();
    // The last character of the opener, after any completion, already carries the colour being
    // tracked.
    QCOMPARE(t.colour(afterOpener - 1), colour);
    QTest::keyClick(&t.editor(), Qt::Key_Return);
    QTest::keyClick(&t.editor(), Qt::Key_Return);
    QTest::keyClicks(&t.editor(), QStringLiteral("hello"));
    // The two Enters add "\r\n" twice, 4 characters, so "hello" begins at afterOpener + 4. It must
    // keep the colour of the still-open comment or script.
    QCOMPARE(t.editor().textRange(afterOpener + 4, 5), QStringLiteral("hello"));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(t.colour(afterOpener + 4 + i), colour);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
