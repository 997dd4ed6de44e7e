/*
 * Runs the Html menu's markup commands from their QAction items in a MainFixture main window. Each
 * check covers the editor text, selection, document text, prompts, undo history and colours
 * afterwards. Texts are written with [ and ] marking the selection, and unmark turns them into
 * plain text plus a start and length, both for the setup and for the expected result. Marquee
 * answers are queued on fx.prompts before the action fires, and the recorded prompt is checked
 * afterwards. The shortcut rows show and activate the window, then send real key clicks to the
 * editor.
 */
#include <QAction>
#include <QMenu>
#include <QTextDocument>
#include <QtTest>

#include "FullColouring.h"
#include "TestSupport.h"
#include "authoring/AuthoringCommands.h"
#include "authoring/TagCommands.h"
#include "document/DocumentState.h"

using Kind = ScriptedPrompts::Kind;

namespace {
// Every case text starts with this eight-character line, so the marks' offsets and the selStart
// checks include it.
const QString kPage = QStringLiteral("<HTML>\r\n");

// Text with the selection marked by [ and ]: the text without the marks,
// the selection's start and length.
struct Marked {
    QString text;
    int start = 0;
    int length = 0;
};

// Expects one [ before one ]. For "x [word] y" it returns text "x word y", start 2 and length 4
// (close 7 minus open 2 minus 1).
Marked unmark(const QString &marked)
{
    const int open = int(marked.indexOf(QLatin1Char('[')));
    const int close = int(marked.indexOf(QLatin1Char(']')));
    Marked m;
    m.text = marked;
    // The later mark is removed first so the earlier one's index still holds.
    m.text.remove(close, 1).remove(open, 1);
    m.start = open;
    m.length = close - open - 1;
    return m;
}

QAction *menuItem(MainFixture &fx, const QString &name)
{
    // Actions are found by object name, so the item column must hold each action's objectName.
    return fx.form->findChild<QAction *>(name);
}
} // namespace

// The Html menu's markup commands, run from their menu items in the real
// main window.
class TestTagCommands : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void everyWrapIsWiredToItsItem();
    void commandsWorkAsPartOfLargeDocument();
    void wrappedTextKeepsItsColours();
    void shortcuts_data();
    void shortcuts();
};

void TestTagCommands::commands_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("before");     // [ ] mark the selection
    QTest::addColumn<QStringList>("answers"); // marquee input answers; "<none>" queues nothing
    QTest::addColumn<QString>("after");      // [ ] mark the expected selection
    QTest::addColumn<int>("inputBoxes");

    // Four rows are built for each entry of TagCommands::wraps, from its open and close tags.
    for (const TagCommands::Wrap &w : TagCommands::wraps()) {
        const QByteArray name(w.menuItem);
        const QString o = w.open, c = w.close;
        // With no selection the pair goes in at the caret, and the caret ends between the tags:
        // ab[]cd becomes ab, open, [], close, cd.
        QTest::newRow(name + " no selection")
            << QString::fromLatin1(name) << kPage + QStringLiteral("ab[]cd")
            << QStringList() << kPage + QStringLiteral("ab") + o + QStringLiteral("[]") + c + QStringLiteral("cd") << 0;
        // A selection is wrapped, and the whole result, tags included, stays selected.
        QTest::newRow(name + " selection")
            << QString::fromLatin1(name) << kPage + QStringLiteral("x [word] y")
            << QStringList() << kPage + QStringLiteral("x [") + o + QStringLiteral("word") + c + QStringLiteral("] y") << 0;
        // An identical copy earlier in the document does not draw the
        // caret or the selection away from the inserted text.
        QTest::newRow(name + " earlier copy, selection")
            << QString::fromLatin1(name) << kPage + o + QStringLiteral("word") + c + QStringLiteral(" [word]")
            << QStringList() << kPage + o + QStringLiteral("word") + c + QStringLiteral(" [") + o + QStringLiteral("word") + c + QStringLiteral("]") << 0;
        // An earlier empty pair does not capture the caret either; the caret must end between the
        // new tags after x.
        QTest::newRow(name + " earlier empty pair")
            << QString::fromLatin1(name) << kPage + o + c + QStringLiteral(" x[]")
            << QStringList() << kPage + o + c + QStringLiteral(" x") + o + QStringLiteral("[]") + c << 0;
    }
    // The break brings its own CR LF and the caret lands after it; the break and the rule replace
    // a selection instead of wrapping it.
    QTest::newRow("break") << "MM_InsHtml_Break" << kPage + "a[]b" << QStringList() << kPage + "a<BR>\r\n[]b" << 0;
    QTest::newRow("break replaces selection") << "MM_InsHtml_Break" << kPage + "a[xyz]b" << QStringList() << kPage + "a<BR>\r\n[]b" << 0;
    QTest::newRow("rule") << "MM_InsHtml_horiz" << kPage + "a[]b" << QStringList() << kPage + "a<HR>[]b" << 0;
    QTest::newRow("rule replaces selection") << "MM_InsHtml_horiz" << kPage + "a[xyz]b" << QStringList() << kPage + "a<HR>[]b" << 0;
    // With a selection the marquee uses it and asks nothing. Without one it asks once and inserts
    // the answer exactly as typed, < and & included. An empty or cancelled answer changes nothing.
    QTest::newRow("marquee selection asks nothing") << "MM_InsHtml_marquee" << kPage + "a[news]b" << QStringList()
        << kPage + "a<MARQUEE>news</MARQUEE>[]b" << 0;
    QTest::newRow("marquee typed answer unchanged") << "MM_InsHtml_marquee" << kPage + "a[]b" << QStringList{"<i>Sale & more</i>"}
        << kPage + "a<MARQUEE><i>Sale & more</i></MARQUEE>[]b" << 1;
    QTest::newRow("marquee empty answer") << "MM_InsHtml_marquee" << kPage + "a[]b" << QStringList{""}
        << kPage + "a[]b" << 1;
    QTest::newRow("marquee cancelled") << "MM_InsHtml_marquee" << kPage + "a[]b" << QStringList{"<none>"}
        << kPage + "a[]b" << 1;
}

void TestTagCommands::commands()
{
    QFETCH(QString, item);
    QFETCH(QString, before);
    QFETCH(QStringList, answers);
    QFETCH(QString, after);
    QFETCH(int, inputBoxes);

    MainFixture fx;
    const Marked in = unmark(before);
    const Marked out = unmark(after);
    fx.editor().setText(in.text);
    // Clearing undo makes the canUndo checks below reflect only the command under test.
    fx.editor().document()->clearUndo();
    fx.editor().setSelStart(in.start);
    fx.editor().setSelLength(in.length);
    for (const QString &a : answers) {
        if (a != QLatin1String("<none>"))
            fx.prompts.answerInput(a);
    }
    // Reset so that the -1 checked later can only come from this command's change handling.
    fx.doc().TextChanged = 0;

    QAction *action = menuItem(fx, item);
    QVERIFY(action);
    action->trigger();

    // The editor, its selection and the document's docText must all match the marked result.
    QCOMPARE(fx.editor().text(), out.text);
    QCOMPARE(fx.editor().selStart(), out.start);
    QCOMPARE(fx.editor().selLength(), out.length);
    QCOMPARE(fx.doc().docText(), out.text);
    QCOMPARE(fx.prompts.count(Kind::InputBox), inputBoxes);
    if (inputBoxes) {
        const auto q = fx.prompts.last(Kind::InputBox);
        QCOMPARE(q.text, QStringLiteral("Enter some text that you would like to see scrolling on your web page"));
        QCOMPARE(q.title, QStringLiteral("Marquee text scroller"));
        QCOMPARE(q.proposed, QString());
    }
    // A command that leaves the text unchanged must leave no undo step either.
    if (out.text == in.text) {
        QVERIFY(!fx.editor().document()->canUndo());
        return;
    }
    // The change handling ran, and one undo takes the whole command back.
    QCOMPARE(fx.doc().TextChanged, qint16(-1));
    // One undo restores the text and empties the history, so the command made exactly one step.
    fx.editor().undo();
    QCOMPARE(fx.editor().text(), in.text);
    QVERIFY(!fx.editor().document()->canUndo());
}

void TestTagCommands::everyWrapIsWiredToItsItem()
{
    // Each of the seventeen wrapping items reaches its own tags.
    MainFixture fx;
    // The count ties the table to the menu: adding or removing a wrap changes it.
    QCOMPARE(int(TagCommands::wraps().size()), 17);
    for (const TagCommands::Wrap &w : TagCommands::wraps()) {
        // The text is reset each time, so each item acts on kPage alone with the caret at its end.
        fx.editor().setText(kPage);
        fx.editor().setSelStart(fx.editor().length());
        QAction *action = menuItem(fx, QString::fromLatin1(w.menuItem));
        QVERIFY2(action, w.menuItem);
        action->trigger();
        QCOMPARE(fx.editor().text(), kPage + w.open + w.close);
        // The caret sits between the tags: kPage's 8 characters plus the open tag's length.
        QCOMPARE(fx.editor().selStart(), kPage.size() + w.open.size());
    }
}

void TestTagCommands::commandsWorkAsPartOfLargeDocument()
{
    // A word near the end of a long document that repeats the same bold
    // word many times: the selection ends on the new markup.
    MainFixture fx;
    // 2000 copies of <B>word</B> come before the target; the selection is the final "word", four
    // characters before the end.
    QString text = kPage;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("<B>word</B> line\r\n");
    text += QStringLiteral("last word");
    fx.editor().setText(text);
    const int start = int(text.size()) - 4;
    fx.editor().setSelStart(start);
    fx.editor().setSelLength(4);
    fx.ui().MM_InsHtml_Bold->trigger();
    // The selection must sit on the new markup, not on one of the identical earlier copies.
    QCOMPARE(fx.editor().selStart(), start);
    QCOMPARE(fx.editor().selText(), QStringLiteral("<B>word</B>"));
}

// Wrapping puts the tags in on either side of the selected text, which
// keeps its characters and its colours; one undo takes the tags out again.
void TestTagCommands::wrappedTextKeepsItsColours()
{
    MainFixture fx;
    const QString inner = QStringLiteral("<P CLASS=x>one\r\n<!-- two --></P>");
    const QString text = QStringLiteral("<HTML>\r\n") + inner + QStringLiteral("\r\n</HTML>");
    fx.editor().setText(text);
    // Colouring runs first so that "before" holds real colour letters; clearing undo afterwards
    // keeps that colouring out of the undo history.
    fx.form->rangeColourer().ColorRange(1, -1, 0);
    fx.editor().document()->clearUndo();
    // inner starts right after the first line, at offset 8.
    const int start = int(text.indexOf(inner));
    const QString before = colourLetters(fx.editor());
    fx.editor().setSelStart(start);
    fx.editor().setSelLength(int(inner.size()));
    fx.ui().MM_InsHtml_Bold->trigger();
    QCOMPARE(fx.editor().selText(), QStringLiteral("<B>") + inner + QStringLiteral("</B>"));
    QCOMPARE(fx.editor().selStart(), start);
    const QString after = colourLetters(fx.editor());
    // After wrapping, inner's letters sit 3 further on, past <B>; the text after </B>, 4
    // characters, matches the old tail; the head before start is unchanged.
    QCOMPARE(after.mid(start + 3, inner.size()), before.mid(start, inner.size()));
    QCOMPARE(after.left(start), before.left(start));
    QCOMPARE(after.mid(start + 3 + int(inner.size()) + 4), before.mid(start + int(inner.size())));
    fx.editor().undo();
    QCOMPARE(fx.editor().text(), text);
    // Undo must restore the colours as well as the text.
    QCOMPARE(colourLetters(fx.editor()), before);
    QVERIFY(!fx.editor().document()->canUndo());
}

void TestTagCommands::shortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected");   // the text, or the dialog opened
    // Modifiers travel through the table as int and are cast back in the test.
    const int shift = Qt::ShiftModifier;
    QTest::newRow("Shift+F2 bold") << int(Qt::Key_F2) << shift << kPage << kPage + "<B></B>";
    QTest::newRow("Shift+F3 italic") << int(Qt::Key_F3) << shift << kPage << kPage + "<I></I>";
    QTest::newRow("Shift+F4 underline") << int(Qt::Key_F4) << shift << kPage << kPage + "<U></U>";
    QTest::newRow("F7 line break") << int(Qt::Key_F7) << 0 << kPage << kPage + "<BR>\r\n";
    QTest::newRow("F8 paragraph") << int(Qt::Key_F8) << 0 << kPage << kPage + "<P>\r\n</P>";
    QTest::newRow("Shift+F7 rule") << int(Qt::Key_F7) << shift << kPage << kPage + "<HR>";
    QTest::newRow("Shift+F8 center") << int(Qt::Key_F8) << shift << kPage << kPage + "<CENTER></CENTER>";
    // For dialog rows the expected column holds the dialog's object name; F6 starts from a page
    // that already has a <BODY>.
    QTest::newRow("F6 body") << int(Qt::Key_F6) << 0 << kPage + "<BODY>" << "BodyFrm_";
    QTest::newRow("F9 hyperlink") << int(Qt::Key_F9) << 0 << kPage << "HrefFrm";
    QTest::newRow("Shift+F9 image") << int(Qt::Key_F9) << shift << kPage << "imagebox";
}

void TestTagCommands::shortcuts()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, start);
    QFETCH(QString, expected);
    MainFixture fx;
    fx.form->show();
    // The window is shown and activated, and the test waits for that before sending the key.
    QApplication::setActiveWindow(fx.form.get());
    QVERIFY(QTest::qWaitForWindowActive(fx.form.get()));
    fx.editor().setText(start);
    fx.editor().setSelStart(fx.editor().length());
    fx.editor().setFocus();
    QTest::keyClick(&fx.editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Expected texts start with '<' and dialog names do not, which is how the two kinds of row are
    // told apart.
    if (expected.startsWith(QLatin1Char('<'))) {
        QCOMPARE(fx.editor().text(), expected);
        return;
    }
    QWidget *dialog = fx.form->findChild<QWidget *>(expected);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // The open dialog must leave the main window disabled.
    QVERIFY(!fx.form->isEnabled());
}

QTEST_MAIN(TestTagCommands)
#include "tst_tagcommands.moc"
