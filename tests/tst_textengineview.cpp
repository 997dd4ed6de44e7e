/*
 * Drives a TextEngineView through simulated keys, clicks, wheel turns, drags, input-method events
 * and the accessibility interfaces, then checks its text, its selection as start and length, its
 * scroll position and its painted pixels. Most tests size and show the widget and wait until it is
 * exposed before setting text, because caret placement, page moves and hit tests depend on
 * laid-out geometry. The press helper turns short key scripts into QTest key clicks, and keys()
 * replays each row of keys_data through it. Offsets count UTF-16 units, so a CR LF break takes two
 * positions and the four-byte character also takes two.
 */
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include "engine/view/TextEngineView.h"

// The text engine's editing area under keys, mouse, input methods and a
// screen reader.
class TestTextEngineView : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void keyHooksSeeEveryKey();
    void clickPlacesCaret();
    void shiftClickAndDragSelect();
    void doubleAndTripleClick();
    void rightClickRaisesMouseDown();
    void middleClickPastesSelection();
    void wheelScrolls();
    void dropInsertsText();
    void dragAtTheEdgeScrolls();
    void inputMethodCommitGoesThroughKeyPress();
    void accessibleTextReadsTextAndCaret();
    void longLineHitTesting();
    void paintsColoursOfVisiblePart();
};

namespace {

// Returns one character from a four-byte UTF-8 sequence, which QString stores as two UTF-16 units;
// the rows about a pair expect the caret to step over both at once, for instance from 1 to 3.
QString astral() { return QString::fromUtf8("\xF0\x9F\x98\x80"); }

// Runs a small script of keys: "S+Left" is Shift+Left, "C+End" Ctrl+End,
// "'x" types x.
void press(QWidget *w, const QString &script)
{
    // Tokens are split on single spaces, so a typed token cannot itself contain a space.
    for (const QString &token : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A leading quote types the rest of the token character by character through keyClicks.
        if (token.startsWith(QLatin1Char('\''))) {
            QTest::keyClicks(w, token.mid(1));
            continue;
        }
        Qt::KeyboardModifiers mods;
        QString name = token;
        // Peels modifier prefixes from the front: for C+S+Home, Control and then Shift are added
        // and Home is left. The size check keeps a lone name such as A whole, and any prefix
        // letter other than S counts as Control.
        while (name.size() > 2 && name.at(1) == QLatin1Char('+')) {
            mods |= name.at(0) == QLatin1Char('S') ? Qt::ShiftModifier : Qt::ControlModifier;
            name = name.mid(2);
        }
        // Built once; each name maps to one Qt key, and Enter sends Return.
        static const QHash<QString, Qt::Key> keys = {
            {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},       {"Up", Qt::Key_Up},
            {"Down", Qt::Key_Down},     {"Home", Qt::Key_Home},         {"End", Qt::Key_End},
            {"PgDn", Qt::Key_PageDown}, {"PgUp", Qt::Key_PageUp},       {"Bksp", Qt::Key_Backspace},
            {"Del", Qt::Key_Delete},    {"Enter", Qt::Key_Return},      {"Tab", Qt::Key_Tab},
            {"Ins", Qt::Key_Insert},    {"A", Qt::Key_A},               {"Z", Qt::Key_Z},
            {"Y", Qt::Key_Y},           {"C", Qt::Key_C},               {"V", Qt::Key_V},
            {"X", Qt::Key_X}};
        // An unknown name fails the check with that name as the message.
        QVERIFY2(keys.contains(name), qPrintable(name));
        QTest::keyClick(w, keys.value(name), mods);
    }
}

QString lines(int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("line %1").arg(i, 3, 10, QLatin1Char('0'));
    return l.join(QStringLiteral("\r\n"));
}

} // namespace

// Each row gives the starting text and caret, a key script for press, and the expected text and
// selection. A selStart of -1 asks keys() for the page check instead of an exact offset. In ab the
// units are a 0, b 1, CR 2, LF 3, c 4 and d 5, so Left from 4 lands on 2 and Backspace at 4
// removes both break units.
void TestTextEngineView::keys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    const QString ab = QStringLiteral("ab\r\ncd");
    QTest::newRow("Left over a break") << ab << 4 << "Left" << ab << 2 << 0;
    QTest::newRow("Right over a break") << ab << 2 << "Right" << ab << 4 << 0;
    QTest::newRow("Right over a pair") << "a" + astral() + "b" << 1 << "Right" << "a" + astral() + "b" << 3 << 0;
    // Three Shift+Right steps go 0, 1, 2 and then over the break to 4, a selection of four.
    QTest::newRow("Shift+Right selects") << ab << 0 << "S+Right S+Right S+Right" << ab << 0 << 4;
    QTest::newRow("Left ends a selection at its start") << ab << 0 << "S+Right S+Right Left" << ab << 0 << 0;
    QTest::newRow("Home and End") << ab << 5 << "Home" << ab << 4 << 0;
    QTest::newRow("End") << ab << 0 << "End" << ab << 2 << 0;
    QTest::newRow("Ctrl+End, Ctrl+Home selects all") << ab << 0 << "C+End C+S+Home" << ab << 0 << 6;
    // The caret passes through the one-letter line at its end, offset 7, and returns to column 3
    // on the last line: 9 + 3 = 12.
    QTest::newRow("Down keeps the column") << "abcd\r\nx\r\nabcd" << 3 << "Down Down" << "abcd\r\nx\r\nabcd" << 12 << 0;
    QTest::newRow("Up from the first line") << ab << 1 << "Up" << ab << 0 << 0;
    QTest::newRow("Down from the last line") << ab << 4 << "Down" << ab << 6 << 0;
    QTest::newRow("Backspace joins lines") << ab << 4 << "Bksp" << "abcd" << 2 << 0;
    QTest::newRow("Backspace takes a whole pair") << "a" + astral() << 3 << "Bksp" << "a" << 1 << 0;
    QTest::newRow("Delete joins lines") << ab << 2 << "Del" << "abcd" << 2 << 0;
    QTest::newRow("Delete the selection") << ab << 0 << "S+End Del" << "\r\ncd" << 0 << 0;
    QTest::newRow("Enter is CR LF") << ab << 1 << "Enter" << "a\r\nb\r\ncd" << 3 << 0;
    QTest::newRow("Shift+Enter is CR LF") << ab << 1 << "S+Enter" << "a\r\nb\r\ncd" << 3 << 0;
    QTest::newRow("Tab is a character") << ab << 0 << "Tab" << "\tab\r\ncd" << 1 << 0;
    QTest::newRow("typing replaces the selection") << ab << 0 << "S+Right 'xy" << "xyb\r\ncd" << 2 << 0;
    // Overwrite replaces a and b, then inserts Z before the CR rather than overwriting the break,
    // as the later overwrite rows also check.
    QTest::newRow("Insert overwrites") << ab << 0 << "Ins 'XYZ" << "XYZ\r\ncd" << 3 << 0;
    QTest::newRow("Insert twice inserts again") << ab << 0 << "Ins Ins 'X" << "Xab\r\ncd" << 1 << 0;
    QTest::newRow("Ctrl+A") << ab << 3 << "C+A" << ab << 0 << 6;
    // The three typed letters undo as one step, back to the untouched text with the caret at 0.
    QTest::newRow("undo and redo typing") << ab << 0 << "'xyz C+Z" << ab << 0 << 0;
    QTest::newRow("redo with Ctrl+Y") << ab << 0 << "'xyz C+Z C+Y" << "xyzab\r\ncd" << 3 << 0;
    // Word steps stop at the start of the next word: 0 to 4 to 8.
    QTest::newRow("Ctrl+Right by words") << "one two three" << 0 << "C+Right C+Right" << "one two three" << 8 << 0;
    QTest::newRow("Ctrl+Left by words") << "one two three" << 13 << "C+Left" << "one two three" << 8 << 0;
    // The cut leaves b, the break and cd with the caret at 0; End moves to 1 before the break, and
    // the paste leaves the caret at 2.
    QTest::newRow("cut and paste") << ab << 0 << "S+Right C+X End C+V" << "ba\r\ncd" << 2 << 0;
    QTest::newRow("copy and paste") << ab << 0 << "S+Right S+Right C+C C+End C+V" << "ab\r\ncdab" << 8 << 0;
    // lines(200) is much taller than the 300-pixel view, so a page move both moves the caret and
    // scrolls.
    QTest::newRow("Page Down moves a page") << lines(200) << 0 << "PgDn" << lines(200) << -1 << 0;
    QTest::newRow("Page Up comes back") << lines(200) << 0 << "PgDn PgUp" << lines(200) << 0 << 0;
    const QString mark = QString::fromUtf8("e\u0301x");   // e with a combining acute accent
    // The mark at offset 1 belongs to e, so Right from 0 skips to 2 and Delete removes both, while
    // Backspace after the mark removes only the mark.
    QTest::newRow("Right over a letter with its mark") << mark << 0 << "Right" << mark << 2 << 0;
    QTest::newRow("Left over a letter with its mark") << mark << 3 << "Left Left" << mark << 0 << 0;
    QTest::newRow("Delete takes the letter with its mark") << mark << 0 << "Del" << "x" << 0 << 0;
    QTest::newRow("Backspace takes the mark only") << mark << 2 << "Bksp" << "ex" << 1 << 0;
    // The selection reads as start and length whatever its direction: Shift+Home from 5 gives
    // start 4, length 1.
    QTest::newRow("Shift+Home") << ab << 5 << "S+Home" << ab << 4 << 1;
    QTest::newRow("Shift+End") << ab << 4 << "S+End" << ab << 4 << 2;
    // A word step takes the word with its trailing space, here offsets 0 to 4, as Ctrl+Delete does
    // below.
    QTest::newRow("Ctrl+Shift+Right selects a word") << "one two three" << 0 << "C+S+Right" << "one two three" << 0 << 4;
    // From 7, the start of ef, Ctrl+Left crosses the break back to 3, the start of cd.
    QTest::newRow("Ctrl+Left at a line's start") << "ab cd\r\nef" << 7 << "C+Left" << "ab cd\r\nef" << 3 << 0;
    QTest::newRow("Ctrl+Right at a line's end") << ab << 2 << "C+Right" << ab << 4 << 0;
    QTest::newRow("Ctrl+Backspace takes a word") << "one two" << 7 << "C+Bksp" << "one " << 4 << 0;
    QTest::newRow("Ctrl+Delete takes a word") << "one two" << 0 << "C+Del" << "two" << 0 << 0;
    QTest::newRow("Ctrl+Insert copies, Shift+Insert pastes") << ab << 0 << "S+Right C+Ins End S+Ins" << "aba\r\ncd" << 3 << 0;
    QTest::newRow("Shift+Delete cuts") << ab << 0 << "S+Right S+Del End S+Ins" << "ba\r\ncd" << 2 << 0;
    QTest::newRow("overwrite stops at a line's end") << ab << 1 << "Ins 'XYZ" << "aXYZ\r\ncd" << 4 << 0;
    QTest::newRow("overwrite replaces a selection") << ab << 0 << "S+Right S+Right Ins 'Q" << "Q\r\ncd" << 1 << 0;
    QTest::newRow("Enter replaces a selection") << ab << 0 << "S+Right Enter" << "\r\nb\r\ncd" << 2 << 0;
    // x is one undo step, the line break another and y a third, so two undos leave abx with the
    // caret after x.
    QTest::newRow("undo a typed line break alone") << ab << 2 << "'x Enter 'y C+Z C+Z" << "abx\r\ncd" << 3 << 0;
    // Undoing a deleted character puts the caret back, selecting nothing
    // (a key typed next must not replace the character).
    QTest::newRow("undo Delete selects nothing") << ab << 1 << "Del C+Z" << ab << 1 << 0;
    QTest::newRow("undo Backspace selects nothing") << ab << 1 << "Bksp C+Z" << ab << 1 << 0;
    QTest::newRow("undo Ctrl+Delete selects nothing") << "one two" << 0 << "C+Del C+Z" << "one two" << 0 << 0;
    // Unlike the three rows above it, a deleted selection comes back selected.
    QTest::newRow("undo a deleted selection selects it") << ab << 0 << "S+Right Del C+Z" << ab << 0 << 1;
}

// Sizing and waiting for exposure come first so that line heights and the page size are known
// before the text is set.
void TestTextEngineView::keys()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, script);
    QFETCH(QString, after);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    TextEngineView v;
    v.resize(400, 300);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setText(text);
    v.setSelStart(caret);
    press(&v, script);
    QCOMPARE(v.text(), after);
    // A negative selStart marks the page rows, whose landing line depends on the view's height.
    if (selStart >= 0) {
        QCOMPARE(v.selStart(), selStart);
    } else {
        // A page down: the caret moved by about a page of lines.
        const int line = v.lineFromChar(-1);
        // The caret's line, read with -1, must lie within about a page of the top, and the view
        // must have scrolled off its first line.
        QVERIFY2(line >= v.visibleLines() - 2 && line <= v.visibleLines() + 1, qPrintable(QString::number(line)));
        QCOMPARE(v.verticalScrollBar()->value() > 0, true);
    }
    QCOMPARE(v.selLength(), selLength);
}

void TestTextEngineView::keyHooksSeeEveryKey()
{
    TextEngineView v;
    QList<int> downs, presses;
    int changes = 0, selChanges = 0;
    // One code per key, in order: 65 for the a key, 8 for Backspace, 37 for Left.
    v.events().keyDown = [&](int &code, int) { downs << code; };
    // keyPress sees only keys that make a character: Backspace counts as one with code 8, Left
    // does not. The code is taken by reference, so changing 8 to B makes Backspace type B, which
    // gives aB and exactly two change events, while all three keys move the caret.
    v.events().keyPress = [&](int &k) {
        presses << k;
        if (k == 8)
            k = 'B';   // the handler may turn Backspace into a character
    };
    v.events().change = [&] { ++changes; };
    v.events().selChange = [&] { ++selChanges; };
    QTest::keyClicks(&v, QStringLiteral("a"));
    QTest::keyClick(&v, Qt::Key_Backspace);
    QTest::keyClick(&v, Qt::Key_Left);
    QCOMPARE(v.text(), QStringLiteral("aB"));
    QCOMPARE(downs, (QList<int>{65, 8, 37}));
    QCOMPARE(presses, (QList<int>{'a', 8}));
    QCOMPARE(changes, 2);
    QVERIFY(selChanges >= 3);
}

void TestTextEngineView::clickPlacesCaret()
{
    TextEngineView v;
    v.resize(400, 300);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setText(QStringLiteral("first line\r\nsecond line\r\nthird"));
    // first line and its CR LF take 12 units, so 15 falls right after sec.
    const int target = 12 + 3;   // "sec|ond"
    // pointOf gives a cell's top-left; one pixel right and half a line down lands inside the left
    // edge of that character, so the caret goes before it.
    const QPoint p = v.pointOf(target) + QPoint(1, v.lineHeight() / 2);
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, p);
    QCOMPARE(v.selStart(), target);
    QCOMPARE(v.selLength(), 0);
    // Below the last line: the last line.
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(2, 290));
    // -1 asks for the caret's line; the text's third line has index 2.
    QCOMPARE(v.lineFromChar(-1), 2);
}

void TestTextEngineView::shiftClickAndDragSelect()
{
    TextEngineView v;
    v.resize(400, 300);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setText(QStringLiteral("abcdefgh\r\nijklmnop"));
    const int half = v.lineHeight() / 2;
    // The plain click puts the caret at 2, and the Shift+click extends to 13, the l of the second
    // line, taking in the break units 8 and 9: 11 units in all.
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, v.pointOf(2) + QPoint(1, half));
    QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::ShiftModifier, v.pointOf(13) + QPoint(1, half));
    QCOMPARE(v.selStart(), 2);
    QCOMPARE(v.selLength(), 11);
    // Dragging from the end back to the start of a stretch.
    QTest::mousePress(v.viewport(), Qt::LeftButton, {}, v.pointOf(16) + QPoint(1, half));
    // The move is built by hand so that its buttons() carry the held left button.
    QMouseEvent move(QEvent::MouseMove, QPointF(v.pointOf(11) + QPoint(1, half)),
                     v.viewport()->mapToGlobal(QPointF(v.pointOf(11) + QPoint(1, half))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &move);
    QTest::mouseRelease(v.viewport(), Qt::LeftButton, {}, v.pointOf(11) + QPoint(1, half));
    // Dragging backwards from 16 to 11 still reports start 11 and length 5, but the document's
    // caret is the end where the mouse stopped, 11.
    QCOMPARE(v.selStart(), 11);
    QCOMPARE(v.selLength(), 5);
    QCOMPARE(v.doc().caret(), 11);
}

void TestTextEngineView::doubleAndTripleClick()
{
    TextEngineView v;
    v.resize(400, 300);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setText(QStringLiteral("one <b>word_two</b> x\r\nnext"));
    // Offset 9 is inside word_two; the double click takes the underscore as part of the word and
    // stops at the angle brackets.
    const QPoint p = v.pointOf(9) + QPoint(1, v.lineHeight() / 2);
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, p);
    QCOMPARE(v.selText(), QStringLiteral("word_two"));
    // A further click at the same spot takes the whole line together with its CR LF.
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, p);   // third click: the line
    QCOMPARE(v.selText(), QStringLiteral("one <b>word_two</b> x\r\n"));
}

void TestTextEngineView::rightClickRaisesMouseDown()
{
    TextEngineView v;
    v.resize(400, 300);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setText(QStringLiteral("abc def"));
    v.setSelStart(1);
    v.setSelLength(2);
    QList<int> buttons, shifts;
    // The hook gets the button and modifiers as numbers: the right button and Ctrl both arrive as
    // 2, the left button as 1.
    v.events().mouseDown = [&](int button, int shift, QPoint) {
        buttons << button;
        shifts << shift;
    };
    QTest::mouseClick(v.viewport(), Qt::RightButton, Qt::ControlModifier, v.pointOf(5));
    QCOMPARE(buttons, QList<int>{2});
    QCOMPARE(shifts, QList<int>{2});
    // The selection stays for the popup's commands.
    QCOMPARE(v.selStart(), 1);
    QCOMPARE(v.selLength(), 2);
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, v.pointOf(5) + QPoint(1, 2));
    QCOMPARE(buttons, (QList<int>{2, 1}));
}

void TestTextEngineView::middleClickPastesSelection()
{
    QClipboard *cb = QGuiApplication::clipboard();
    TextEngineView v;
    v.resize(400, 300);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setText(QStringLiteral("abc"));
    // Only some platforms have a selection clipboard, so elsewhere the test checks that a middle
    // click leaves the text as it was.
    if (!cb->supportsSelection()) {
        // Without a selection clipboard a middle click only places nothing.
        QTest::mouseClick(v.viewport(), Qt::MiddleButton, {}, v.pointOf(1));
        QCOMPARE(v.text(), QStringLiteral("abc"));
        return;
    }
    // The text goes into the selection clipboard, not the ordinary one, so only a middle-click
    // paste can bring it in.
    cb->setText(QStringLiteral("XY"), QClipboard::Selection);
    QTest::mouseClick(v.viewport(), Qt::MiddleButton, {}, v.pointOf(1) + QPoint(1, 2));
    QCOMPARE(v.text(), QStringLiteral("aXYbc"));
}

void TestTextEngineView::wheelScrolls()
{
    TextEngineView v;
    v.resize(400, 300);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setText(lines(500));
    QCOMPARE(v.firstVisibleLine(), 0);
    // An angle delta of -240 is two downward notches of 120, so the view moves down by twice the
    // lines the application scrolls per notch.
    QWheelEvent wheel(QPointF(50, 50), v.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.viewport(), &wheel);
    QCOMPARE(v.firstVisibleLine(), 2 * QApplication::wheelScrollLines());
    QCOMPARE(v.selStart(), 0);   // the caret stays
    auto spin = [&](QPoint delta, Qt::KeyboardModifiers mods) {
        QWheelEvent e(QPointF(50, 50), v.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), delta, Qt::NoButton,
                      mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(v.viewport(), &e);
    };
    // A touchpad's small steps add up to a notch.
    for (int i = 0; i < 4; ++i)
        spin(QPoint(0, 30), Qt::NoModifier);
    QCOMPARE(v.firstVisibleLine(), QApplication::wheelScrollLines());
    // Ctrl turns pages.
    spin(QPoint(0, -120), Qt::ControlModifier);
    QCOMPARE(v.firstVisibleLine(), QApplication::wheelScrollLines() + v.verticalScrollBar()->pageStep());
    // The scroll bars move the text.
    v.verticalScrollBar()->setValue(100);
    QCOMPARE(v.firstVisibleLine(), 100);
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(5, v.lineHeight() / 2));
    QCOMPARE(v.lineFromChar(-1), 100);
    // One 2000-character line, wider than the view, for the horizontal checks.
    v.setText(QString(2000, QLatin1Char('w')));
    v.horizontalScrollBar()->setValue(v.horizontalScrollBar()->maximum());
    // At the far right the line's start has scrolled off to the left while its end is inside the
    // viewport.
    QVERIFY(v.pointOf(0).x() < 0);
    QVERIFY(v.pointOf(2000).x() < v.viewport()->width());
    // Shift turns an upward notch into a step left from the maximum.
    spin(QPoint(0, 120), Qt::ShiftModifier);   // sideways
    QVERIFY(v.horizontalScrollBar()->value() < v.horizontalScrollBar()->maximum());
}

// Text dropped from elsewhere lands where it is dropped, selected, as one
// undo step.
void TestTextEngineView::dropInsertsText()
{
    TextEngineView v;
    v.resize(400, 300);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setText(QStringLiteral("abc\r\ndef"));
    // Clearing undo makes the single undo below return to exactly this text.
    v.document()->clearUndo();
    int changes = 0;
    v.events().change = [&] { ++changes; };
    QMimeData mime;
    mime.setText(QStringLiteral("XY"));
    // Offset 6 lies between d and e on the second line.
    const QPointF at = v.pointOf(6) + QPoint(1, v.lineHeight() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &enter);
    // The drag must be accepted on entry before the drop is delivered.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &drop);
    QCOMPARE(v.text(), QStringLiteral("abc\r\ndXYef"));
    QCOMPARE(v.selText(), QStringLiteral("XY"));
    // The whole insertion raises one change event and makes one undo step.
    QCOMPARE(changes, 1);
    v.undo();
    QCOMPARE(v.text(), QStringLiteral("abc\r\ndef"));
}

// Text dragged to an edge of the view scrolls it, and lands where it is
// dropped after the scrolling.
void TestTextEngineView::dragAtTheEdgeScrolls()
{
    TextEngineView v;
    v.resize(400, 200);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setText(lines(300));
    QMimeData mime;
    mime.setText(QStringLiteral("XY"));
    // Two pixels above the bottom of the 200-pixel view, at its lower edge.
    const QPoint bottom(10, v.viewport()->height() - 2);
    QDragEnterEvent enter(bottom, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &enter);
    QDragMoveEvent move(bottom, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &move);
    QVERIFY(move.isAccepted());
    // Scrolling goes on after the single move event, so the check retries until at least five
    // lines have passed.
    QTRY_VERIFY(v.firstVisibleLine() >= 5);
    // Away from the edge it stops.
    QDragMoveEvent middle(QPoint(10, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &middle);
    const int first = v.firstVisibleLine();
    // With the drag in the middle, the top line must stay the same for 150 ms.
    QTest::qWait(150);
    QCOMPARE(v.firstVisibleLine(), first);
    // The line under y 100, counted from the top line in whole line heights.
    const int line = first + 100 / v.lineHeight();
    QDropEvent drop(QPointF(v.pointOf(v.doc().lineStart(line)) + QPoint(1, v.lineHeight() / 2)), Qt::CopyAction,
                    &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &drop);
    // Each line is eight units, so ten units from the line's start read XY followed by that line's
    // own, untouched text.
    QCOMPARE(v.textRange(v.doc().lineStart(line), 10), QStringLiteral("XYline ") + QStringLiteral("%1").arg(line, 3, 10, QLatin1Char('0')));
    // A drag that leaves stops scrolling too.
    QDragEnterEvent again(bottom, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &again);
    QDragMoveEvent edge(bottom, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &edge);
    // Leaving must stop the scrolling that the move at the edge started.
    QDragLeaveEvent leave;
    QApplication::sendEvent(v.viewport(), &leave);
    const int left = v.firstVisibleLine();
    QTest::qWait(150);
    QCOMPARE(v.firstVisibleLine(), left);
}

void TestTextEngineView::inputMethodCommitGoesThroughKeyPress()
{
    TextEngineView v;
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QList<int> seen;
    int changes = 0;
    v.events().keyPress = [&](int &k) {
        seen << k;
        if (k == 0x00E9)
            k = 'E';
    };
    v.events().change = [&] { ++changes; };
    // A pre-edit string is only shown while composing; it adds no text.
    QInputMethodEvent preedit(QStringLiteral("et"), {});
    QApplication::sendEvent(&v, &preedit);
    QCOMPARE(v.text(), QString());   // composing is not yet text
    QInputMethodEvent commit;
    // Commits é, t, é. Each committed character goes through keyPress separately, so the handler
    // maps both é to E and three change events follow.
    commit.setCommitString(QString::fromUtf8("\u00e9t\u00e9"));
    QApplication::sendEvent(&v, &commit);
    QCOMPARE(v.text(), QStringLiteral("EtE"));
    QCOMPARE(seen, (QList<int>{0xE9, 't', 0xE9}));
    QCOMPARE(changes, 3);
    // The input method sees the text after the handler's mapping, with the cursor after all three
    // characters.
    QCOMPARE(static_cast<QWidget &>(v).inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("EtE"));
    QCOMPARE(static_cast<QWidget &>(v).inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
}

void TestTextEngineView::accessibleTextReadsTextAndCaret()
{
    // Accessibility is switched on so that an interface can be queried for the widget.
    QAccessible::setActive(true);
    TextEngineView v;
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setText(QStringLiteral("first\r\nsecond"));
    v.setSelStart(9);
    v.setSelLength(2);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&v);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::EditableText);
    QVERIFY(!a->text(QAccessible::Name).isEmpty());
    QAccessibleTextInterface *t = a->textInterface();
    QVERIFY(t);
    // 13 units: five letters, CR LF and six letters.
    QCOMPARE(t->characterCount(), 13);
    QCOMPARE(t->text(0, 13), QStringLiteral("first\r\nsecond"));
    // The cursor is the selection's far end, 9 + 2 = 11, and the selection's end offset is
    // exclusive.
    QCOMPARE(t->cursorPosition(), 11);
    QCOMPARE(t->selectionCount(), 1);
    int s = -1, e = -1;
    t->selection(0, &s, &e);
    QCOMPARE(s, 9);
    QCOMPARE(e, 11);
    // The line at 9 is second, starting at 7 after the break and returned without it.
    QCOMPARE(t->textAtOffset(9, QAccessible::LineBoundary, &s, &e), QStringLiteral("second"));
    QCOMPARE(s, 7);
    QCOMPARE(t->textAtOffset(2, QAccessible::WordBoundary, &s, &e), QStringLiteral("first"));
    t->setCursorPosition(3);
    QCOMPARE(v.selStart(), 3);
    QCOMPARE(v.selLength(), 0);
    QAccessibleEditableTextInterface *edit = a->editableTextInterface();
    QVERIFY(edit);
    // Inserting at 5 puts the exclamation mark before the break.
    edit->insertText(5, QStringLiteral("!"));
    QCOMPARE(v.text(), QStringLiteral("first!\r\nsecond"));
    const QRect r = t->characterRect(0);
    QCOMPARE(t->offsetAtPoint(r.center()), 0);
    // A character's rectangle is the cell it is drawn in, on the screen.
    const QRect cell = t->characterRect(10);
    // After the insert, offset 10 is the c of second; its rectangle is the cell's top-left mapped
    // to screen coordinates, one character wide and one line tall.
    QCOMPARE(cell.topLeft(), v.viewport()->mapToGlobal(v.pointOf(10)));
    QCOMPARE(cell.width(), v.pointOf(11).x() - v.pointOf(10).x());
    QCOMPARE(cell.height(), v.lineHeight());
    QCOMPARE(t->offsetAtPoint(cell.center()), 10);
    // Selecting, deleting and replacing through the interfaces.
    t->setSelection(0, 8, 11);
    QCOMPARE(v.selText(), QStringLiteral("sec"));
    // End offsets are exclusive: 0 to 1 removes only f.
    edit->deleteText(0, 1);
    QCOMPARE(v.text(), QStringLiteral("irst!\r\nsecond"));
    // After f went, 7 to 13 covers all of second; the replacement is a single undo step, so one
    // undo brings second back.
    edit->replaceText(7, 13, QStringLiteral("third"));
    QCOMPARE(v.text(), QStringLiteral("irst!\r\nthird"));
    QCOMPARE(t->characterCount(), 12);
    v.undo();
    QCOMPARE(v.text(), QStringLiteral("irst!\r\nsecond"));
}

// A click far along a line of millions of characters lands on the
// character under the mouse.
void TestTextEngineView::longLineHitTesting()
{
    TextEngineView v;
    v.resize(600, 300);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QString line;
    // Each chunk is 11 units, so the loop stops at the first multiple past 2,500,000: 227,273
    // chunks, 2,500,003 units, with the numbers wrapping at 10000.
    line.reserve(2500000);
    for (int i = 0; line.size() < 2500000; ++i)
        line += QStringLiteral("<p>%1</p>").arg(i % 10000, 4, 10, QLatin1Char('0'));
    v.setText(QStringLiteral("short\r\n") + line + QStringLiteral("\r\nlast"));
    // short and its CR LF take 7 units, so this is two million units into the long line.
    const int target = 7 + 2000000;
    v.setSelStart(target);   // scrolls the line there into view
    QVERIFY(v.horizontalScrollBar()->value() > 0);
    // Five units further on must also be in view after that scroll.
    const QPoint p = v.pointOf(target + 5);
    QVERIFY(v.viewport()->rect().contains(p));
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, p + QPoint(1, v.lineHeight() / 2));
    QCOMPARE(v.selStart(), target + 5);
    QCOMPARE(v.lineFromChar(-1), 1);
    // Typing there changes that place only.
    QTest::keyClicks(&v, QStringLiteral("Z"));
    // Z goes in at target + 5, between the long line's units 2,000,004 and 2,000,005.
    QCOMPARE(v.textRange(target + 4, 3), line.mid(2000004, 1) + QStringLiteral("Z") + line.mid(2000005, 1));
    // End goes to the end of that line, Home back to its start.
    QTest::keyClick(&v, Qt::Key_End);
    // End lands after the long line, now one unit longer for the Z: 7 + 2,500,003 + 1.
    QCOMPARE(v.selStart(), 7 + int(line.size()) + 1);
    QTest::keyClick(&v, Qt::Key_Home);
    QCOMPARE(v.selStart(), 7);
    // Home also scrolls the view back to the left edge.
    QCOMPARE(v.horizontalScrollBar()->value(), 0);
}

void TestTextEngineView::paintsColoursOfVisiblePart()
{
    TextEngineView v;
    v.resize(600, 200);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QString line(3000000, QLatin1Char('M'));
    v.setText(line);
    // One span given as start, length and colour: 200 characters from offset 2,000,000.
    v.colourSpans({{2000000, 200, 0x0000FFu}});   // red
    // Placing the caret in the middle of the span scrolls it into view before the grab.
    v.setSelStart(2000100);
    const QImage shot = v.viewport()->grab().toImage();
    int red = 0;
    // Only the rows of the first line are scanned, since the text is a single line.
    for (int y = 0; y < v.lineHeight() && y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // A pixel counts as red when red is over 150 and green and blue are under 90; more
            // than 50 such pixels must be found.
            red += c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    }
    QVERIFY2(red > 50, qPrintable(QString::number(red)));
    // Far from the coloured stretch nothing is red.
    v.setSelStart(100);
    const QImage plain = v.viewport()->grab().toImage();
    for (int y = 0; y < v.lineHeight() && y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QColor c = plain.pixelColor(x, y);
            QVERIFY(!(c.red() > 150 && c.green() < 90 && c.blue() < 90));
        }
    }
}

// Creates the application that widget tests need and runs each slot; the moc include below
// supplies the Q_OBJECT code for this class declared in a .cpp file.
QTEST_MAIN(TestTextEngineView)
#include "tst_textengineview.moc"
