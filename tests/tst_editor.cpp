/*
 * Drives TextEngineView through its public editing calls and through simulated keyboard, mouse and
 * input-method events, then checks offsets, selection, colouring, undo, notification hooks and
 * file loading and saving. Text read back from the widget uses CR LF breaks and UTF-16 offsets,
 * while the document underneath stores UTF-8 with '\n' breaks, and several tests compare the two
 * views. An EditCommand held in a scope groups the edits made while it lives into one undo step,
 * and its closing is the point at which tests check what happened before or after. The events()
 * hooks (change, keyPress, keyDown, mouseDown) are plain callables that each test sets, and the
 * key hooks can change or cancel a key code by reference. File tests write bytes with writeBytes
 * into a QTemporaryDir and compare them with readBytes after saving.
 */
#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "FileBytes.h"
#include "editor/EditCommand.h"
#include "engine/file/TextFileCodec.h"

#include "engine/view/TextEngineView.h"

// The editing area's contract on the real widget.
class TestEditor : public QObject {
    Q_OBJECT
private slots:
    void offsets_data();
    void offsets();
    void textRange();
    void selText_data();
    void selText();
    void changeRunsInsideTheWrite_data();
    void changeRunsInsideTheWrite();
    void noChangeForSelectionColourOrFont();
    void selColorColoursSelection();
    void selColorAppliesToNextInsert();
    void typedCharacterTakesColourBefore();
    void commandIsOneUndoStep();
    void colouringIsNotAnUndoStep();
    void lineFromChar_data();
    void lineFromChar();
    void fileRoundTripThroughWidget_data();
    void fileRoundTripThroughWidget();
    void failedLoadLeavesText();
    void keyPressCanReplaceOrDrop();
    void keyDownCanCancel();
    void shiftEnterIsALineBreak();
    void textStaysExactThroughEdits();
    void largeFileRoundTrip_data();
    void largeFileRoundTrip();
    void unencodableLaterInTextLeavesFile();
    void typedColourCarriesAcrossLineBreaks_data();
    void typedColourCarriesAcrossLineBreaks();
    void explicitColourAtLineStartWins();
    void undoAndRedoPlaceCaretOfCommand();
    void positionsNeverSplitSurrogatePair_data();
    void positionsNeverSplitSurrogatePair();
    void inputMethodTextGoesThroughKeyHooks();
    void inputMethodPreeditLeftToWidget();
    void insertKeyTogglesOverwrite();
    void staysReadableUnderDarkTheme();
    void rightPressStaysInEditingArea();
};

// Each row gives the character expected at an offset. The "past end" row uses offset == length and
// expects a null QChar from charAt.
void TestEditor::offsets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QChar>("ch");
    QTest::newRow("first") << "ab\r\ncd" << 0 << QChar('a');
    QTest::newRow("CR") << "ab\r\ncd" << 2 << QChar('\r');
    QTest::newRow("LF") << "ab\r\ncd" << 3 << QChar('\n');
    QTest::newRow("after break") << "ab\r\ncd" << 4 << QChar('c');
    QTest::newRow("two breaks") << "a\r\n\r\nb" << 5 << QChar('b');
    QTest::newRow("empty line LF") << "a\r\n\r\nb" << 4 << QChar('\n');
    QTest::newRow("past end") << "ab" << 2 << QChar();
}

// Also checks that setSelStart reads back the same offset, except on the LF of a break. For
// example, in "ab\r\ncd" offset 3 is '\n', so selStart reads back 4.
void TestEditor::offsets()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QChar, ch);
    TextEngineView e;
    e.setText(text);
    QCOMPARE(e.text(), text);
    QCOMPARE(e.length(), text.size());
    QCOMPARE(e.charAt(offset), ch);
    // Only offsets inside the text are tried as caret positions; the past-end row stops after
    // charAt.
    if (offset < text.size()) {
        e.setSelStart(offset);
        // The LF half of a break is not a caret position of its own: the
        // caret lands at the start of the next line.
        const int expected = text.at(offset) == QLatin1Char('\n') ? offset + 1 : offset;
        QCOMPARE(e.selStart(), expected);
    }
}

// Compares every start from 0 to the length, and every length up to two past the end, against
// QString::mid. Ranges cut inside a CR LF pair or running off the end must therefore match mid's
// clamping exactly.
void TestEditor::textRange()
{
    TextEngineView e;
    const QString text = QStringLiteral("one\r\ntwo\r\n\r\nfour\r\nfive");
    e.setText(text);
    for (int start = 0; start <= text.size(); ++start) {
        for (int len = 0; len <= text.size() - start + 2; ++len)
            QCOMPARE(e.textRange(start, len), text.mid(start, len));
    }
}

// Replacing a selection normalizes breaks in the replacement. The last two rows show a bare LF and
// a bare CR each becoming CR LF in the resulting text.
void TestEditor::selText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("after");
    QTest::newRow("inside a line") << "hello world" << 6 << 5 << "world" << "there" << "hello there";
    QTest::newRow("across a break") << "ab\r\ncd" << 1 << 4 << "b\r\nc" << "X" << "aXd";
    QTest::newRow("insert at caret") << "abc" << 1 << 0 << "" << "\r\n" << "a\r\nbc";
    QTest::newRow("LF only becomes CR LF") << "abc" << 3 << 0 << "" << "x\ny" << "abcx\r\ny";
    QTest::newRow("lone CR becomes CR LF") << "abc" << 0 << 0 << "" << "x\ry" << "x\r\nyabc";
}

void TestEditor::selText()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, selected);
    QFETCH(QString, replacement);
    QFETCH(QString, after);
    TextEngineView e;
    e.setText(text);
    e.setSelStart(start);
    e.setSelLength(length);
    QCOMPARE(e.selStart(), start);
    QCOMPARE(e.selLength(), length);
    QCOMPARE(e.selText(), selected);
    e.setSelText(replacement);
    QCOMPARE(e.text(), after);
    // The caret must end just past the inserted text as it was stored, so the expected length is
    // the replacement with its breaks widened. For the lone-CR row, "x\ry" goes in as "x\r\ny",
    // four characters, so the caret lands at 0 + 4.
    const QString inserted = TextEngineView::toWidgetBreaks(replacement).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QCOMPARE(e.selStart(), start + inserted.size());
    QCOMPARE(e.selLength(), 0);
}

// Each row picks one way of writing text; the switch in changeRunsInsideTheWrite runs the matching
// call.
void TestEditor::changeRunsInsideTheWrite_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Text") << 0;
    QTest::newRow("SelText") << 1;
    QTest::newRow("LoadFile") << 2;
    QTest::newRow("SelText inside a command") << 3;
}

void TestEditor::changeRunsInsideTheWrite()
{
    QFETCH(int, how);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    writeBytes(path, "from file");

    TextEngineView e;
    e.setText(QStringLiteral("start"));
    QStringList seen;
    // The hook reads e.text() when it fires, so each entry records the text as it stood at
    // notification time, not as it stands after the call returns.
    e.events().change = [&] { seen << e.text(); };
    switch (how) {
    case 0: e.setText(QStringLiteral("new")); break;
    case 1: e.setSelText(QStringLiteral("new")); break;
    case 2: QVERIFY(e.loadFile(path).ok()); break;
    case 3: {
        // The command stays open for the rest of this case, so the change notification must not
        // wait for its destructor.
        EditCommand cmd(e);
        e.setSelText(QStringLiteral("new"));
        QCOMPARE(seen.size(), 1);   // already ran, before the command closes
        break;
    }
    }
    // Exactly one notification, and it saw the text as written.
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first(), e.text());
}

// Selection moves, both forms of setSelColor (a number and a numeric string), colourSpans and
// setFont leave the text as it was, so none of them may raise change.
void TestEditor::noChangeForSelectionColourOrFont()
{
    TextEngineView e;
    e.setText(QStringLiteral("abc\r\ndef"));
    int changes = 0;
    e.events().change = [&] { ++changes; };
    e.setSelStart(1);
    e.setSelLength(3);
    e.setSelColor(255u);
    e.setSelStart(2);
    e.setSelColor(QStringLiteral("128"));
    e.colourSpans({{0, 2, 10485760u}});
    e.setFont(QStringLiteral("Courier New"), 12);
    QCOMPARE(changes, 0);
}

void TestEditor::selColorColoursSelection()
{
    TextEngineView e;
    e.setText(QStringLiteral("ab\r\ncd"));
    e.setSelStart(1);
    e.setSelLength(4);   // b CR LF c
    // A colour given as a decimal string reads back from colourAt as the same number.
    e.setSelColor(QStringLiteral("8388736"));
    // Offsets 0 and 5 lie just outside the selection and keep no colour (0).
    QCOMPARE(e.colourAt(0), 0u);
    QCOMPARE(e.colourAt(1), 8388736u);
    QCOMPARE(e.colourAt(4), 8388736u);
    QCOMPARE(e.colourAt(5), 0u);
    // The selection is still there.
    QCOMPARE(e.selStart(), 1);
    QCOMPARE(e.selLength(), 4);
}

// With an empty selection there is nothing to colour, so setSelColor sets the colour of the next
// inserted text; the character before the caret, at offset 1, stays at 0.
void TestEditor::selColorAppliesToNextInsert()
{
    TextEngineView e;
    e.setText(QStringLiteral("ab"));
    e.setSelStart(2);
    e.setSelColor(128u);
    e.setSelText(QStringLiteral("x"));
    QCOMPARE(e.colourAt(2), 128u);
    QCOMPARE(e.colourAt(1), 0u);
}

// Colours 'b', then moves the caret after it with no colour set. The typed 'x' and 'y', at offsets
// 2 and 3, take b's colour.
void TestEditor::typedCharacterTakesColourBefore()
{
    TextEngineView e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    e.setText(QStringLiteral("ab"));
    e.setSelStart(1);
    e.setSelLength(1);
    e.setSelColor(10485760u);
    e.setSelStart(2);
    QTest::keyClicks(&e, QStringLiteral("xy"));
    QCOMPARE(e.text(), QStringLiteral("abxy"));
    QCOMPARE(e.colourAt(2), 10485760u);
    QCOMPARE(e.colourAt(3), 10485760u);
}

// Four calls inside one EditCommand (two inserts and a colouring) undo and redo as a single step;
// after redo the text holds both inserted tags.
void TestEditor::commandIsOneUndoStep()
{
    TextEngineView e;
    e.setText(QStringLiteral("base"));
    {
        EditCommand cmd(e);
        e.setSelStart(4);
        e.setSelText(QStringLiteral("<b>"));
        e.colourSpans({{4, 3, 10485760u}});
        e.setSelText(QStringLiteral("</b>"));
    }
    e.undo();
    QCOMPARE(e.text(), QStringLiteral("base"));
    e.redo();
    QCOMPARE(e.text(), QStringLiteral("base<b></b>"));
}

void TestEditor::colouringIsNotAnUndoStep()
{
    TextEngineView e;
    e.setText(QStringLiteral("base"));
    // Clearing the history first makes the insert below the only undo step, so one undo reaching
    // "base" proves the colouring calls added no steps.
    e.document()->clearUndo();
    e.setSelStart(4);
    e.setSelText(QStringLiteral(" more"));
    e.colourSpans({{0, 4, 128u}});
    e.setSelStart(0);
    e.setSelLength(2);
    e.setSelColor(8388736u);
    // One undo takes back the edit: the colouring joined it instead of
    // standing as steps of its own.
    e.undo();
    QCOMPARE(e.text(), QStringLiteral("base"));

    // Right after a load there is nothing to undo, and colouring adds nothing.
    e.setPlainText(QStringLiteral("<b>x</b>"));
    // The colouring still takes effect, as the check at offset 0 shows, even though it adds
    // nothing to undo.
    e.colourSpans({{0, 3, 10485760u}});
    QVERIFY(!e.document()->canUndo());
    QCOMPARE(e.colourAt(0), 10485760u);
}

void TestEditor::lineFromChar_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("line");
    QTest::newRow("start") << 0 << 0;
    QTest::newRow("CR of line 0") << 1 << 0;
    QTest::newRow("line 1") << 3 << 1;
    QTest::newRow("last line") << 8 << 2;
}

void TestEditor::lineFromChar()
{
    QFETCH(int, index);
    QFETCH(int, line);
    TextEngineView e;
    e.setText(QStringLiteral("a\r\nbc\r\nde"));
    QCOMPARE(e.lineFromChar(index), line);
    e.setSelStart(index);
    // Passing -1 asks for the caret's line, so after the caret is placed at the same index the
    // answer must match.
    QCOMPARE(e.lineFromChar(-1), line);
}

// Saving must reproduce the loaded bytes exactly, including break style per line, BOMs, NUL and
// code-page bytes, even though text() shows every break as CR LF and leaves out the BOM.
void TestEditor::fileRoundTripThroughWidget_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("CRLF") << QByteArray("a\r\nb\r\n") << "a\r\nb\r\n";
    QTest::newRow("LF") << QByteArray("a\nb") << "a\r\nb";
    QTest::newRow("CR") << QByteArray("a\rb\r") << "a\r\nb\r\n";
    // Each break keeps its own style on save, although all three read back as CR LF.
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << "a\r\nb\r\nc\r\nd";
    // The length 3 is passed so the embedded NUL is kept instead of ending the literal.
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    QTest::newRow("no-break space cp1252") << QByteArray("a\xA0z\x80") << QString::fromUtf8("a\u00A0z\u20AC");
    QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF<html>\r\n") << "<html>\r\n";
    // The length 10 is passed because the UTF-16 bytes contain NULs.
    QTest::newRow("utf16le bom") << QByteArray("\xFF\xFEh\0i\0\r\0\n\0", 10) << "hi\r\n";
    // An empty file loads as empty text and saves as zero bytes.
    QTest::newRow("empty") << QByteArray() << "";
    // Separators are text like any other, shown as themselves.
    QTest::newRow("paragraph separator") << QByteArray("a\xE2\x80\xA9" "b\r\nc")
                                         << QString::fromUtf8("a\u2029b\r\nc");
    // These code points read back as themselves, and saving writes their original bytes.
    QTest::newRow("frame markers") << QByteArray("\xEF\xB7\x90x\xEF\xB7\x91")
                                   << QString::fromUtf8("\uFDD0x\uFDD1");
    QTest::newRow("a stand-in of its own") << QByteArray("a\xEF\xB7\xAF" "b") << QString::fromUtf8("a\uFDEFb");
}

// Loads, then saves to a second file. The test passes only if both the decoded text and the
// rewritten bytes match.
void TestEditor::fileRoundTripThroughWidget()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.txt"));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    writeBytes(in, bytes);

    TextEngineView e;
    QVERIFY(e.loadFile(in).ok());
    QCOMPARE(e.text(), text);
    QVERIFY(e.saveFile(out).ok());
    QCOMPARE(readBytes(out), bytes);
}

// Loading a missing file returns error number 53 with a non-empty description, and leaves both the
// text and the change hook untouched.
void TestEditor::failedLoadLeavesText()
{
    QTemporaryDir dir;
    TextEngineView e;
    e.setText(QStringLiteral("keep me"));
    int changes = 0;
    e.events().change = [&] { ++changes; };
    const FileError err = e.loadFile(dir.filePath(QStringLiteral("missing.txt")));
    QCOMPARE(err.number, 53);
    QVERIFY(!err.description.isEmpty());
    QCOMPARE(e.text(), QStringLiteral("keep me"));
    QCOMPARE(changes, 0);
}

void TestEditor::keyPressCanReplaceOrDrop()
{
    TextEngineView e;
    QList<int> seen;
    // The hook gets each typed key code by reference. Changing the code substitutes the character,
    // and setting it to 0 drops it, so "xacy" types "xby". Return arrives as 13 and inserts CR LF.
    e.events().keyPress = [&](int &k) {
        seen << k;
        if (k == 'a')
            k = 'b';
        else if (k == 'c')
            k = 0;
    };
    QTest::keyClicks(&e, QStringLiteral("xacy"));
    QTest::keyClick(&e, Qt::Key_Return);
    QCOMPARE(e.text(), QStringLiteral("xby\r\n"));
    QCOMPARE(seen, (QList<int>{'x', 'a', 'c', 'y', 13}));
}

void TestEditor::keyDownCanCancel()
{
    TextEngineView e;
    QList<QPair<int, int>> seen;
    // keyDown receives the key code by reference plus a modifier value; in the recorded pairs
    // Shift reads as 1 and Alt as 4. Setting the code to 0 cancels Q, so nothing is typed for it.
    e.events().keyDown = [&](int &code, int shift) {
        seen << qMakePair(code, shift);
        if (code == 'Q')
            code = 0;
    };
    QTest::keyClick(&e, Qt::Key_Q);
    QTest::keyClick(&e, Qt::Key_W, Qt::ShiftModifier);
    QTest::keyClick(&e, Qt::Key_F6, Qt::AltModifier);
    // toUpper makes the check independent of the letter's case; the Alt+F6 press inserts nothing.
    QCOMPARE(e.text().toUpper(), QStringLiteral("W"));
    // Modifier keys raise key down of their own (Shift 16, Alt 18), as on Windows.
    QCOMPARE(seen, (QList<QPair<int, int>>{{81, 0}, {16, 1}, {87, 1}, {18, 4}, {117, 4}}));
}

void TestEditor::shiftEnterIsALineBreak()
{
    TextEngineView e;
    QTest::keyClicks(&e, QStringLiteral("a"));
    // Shift+Return inserts the same CR LF as plain Return.
    QTest::keyClick(&e, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&e, QStringLiteral("b"));
    QCOMPARE(e.text(), QStringLiteral("a\r\nb"));
    // Enter replaces a selection.
    e.setText(QStringLiteral("abc"));
    e.setSelStart(1);
    e.setSelLength(1);
    QTest::keyClick(&e, Qt::Key_Return);
    QCOMPARE(e.text(), QStringLiteral("a\r\nc"));
    // The caret lands after the inserted "\r\n", at 1 + 2 = 3.
    QCOMPARE(e.selStart(), 3);
}

// The text read through the editing interface (UTF-16, CR LF breaks, any
// stretch of it) always equals what the document stores (UTF-8 pieces with
// '\n' breaks), whatever edits, undos and colourings came before.
void TestEditor::textStaysExactThroughEdits()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seed.txt"));
    QByteArray lines;
    // Builds 3000 lines where every seventh line (i % 7 == 0) ends with a bare LF and the rest end
    // with CR LF, so mixed breaks are loaded before any edit.
    for (int i = 0; i < 3000; ++i)
        lines += QByteArray("line ") + QByteArray::number(i) + (i % 7 ? "\r\n" : "\n");
    writeBytes(path, lines);

    TextEngineView e;
    e.show();
    QVERIFY(e.loadFile(path).ok());
    // Rebuilds the expected widget text straight from the document's stored pieces, widening each
    // '\n' to CR LF, without going through text().
    auto widgetText = [&] {
        QByteArray stored;
        e.document()->buffer().forEachPiece(0, [&](const char *bytes, qsizetype size, qint64) {
            stored.append(bytes, size);
            return true;
        });
        return QString::fromUtf8(stored).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    };
    const QStringList pieces = {QStringLiteral("x"), QStringLiteral("<b>"), QStringLiteral("\r\n"),
                                QStringLiteral("a\r\nb\r\nc"), QString(), QStringLiteral("\u00e9\u20ac")};
    quint32 seed = 12345;
    // A fixed-seed linear congruential generator makes every run perform the same 400 steps.
    // qMax(1, n) keeps rnd(0) at 0 instead of dividing by zero when the text is empty.
    auto rnd = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(qMax(1, n)));
    };
    for (int step = 0; step < 400; ++step) {
        const int len = e.length();
        switch (rnd(8)) {
        case 0:
        case 1:
            e.setSelStart(rnd(len + 1));
            // Starts go anywhere up to the end and lengths up to 39, so selections can reach past
            // the text.
            e.setSelLength(rnd(40));
            e.setSelText(pieces.at(rnd(int(pieces.size()))));
            break;
        case 2:
            // Spans up to 199 long from any start, often reaching past the end of the text.
            e.colourSpans({{rnd(len + 1), rnd(200), 10485760u}});
            break;
        case 3: {
            EditCommand cmd(e);
            e.setSelStart(rnd(len + 1));
            e.setSelText(QStringLiteral("<p>"));
            // setSelText left the caret after "<p>", so selStart() - 3 is where that tag begins.
            e.colourSpans({{e.selStart() - 3, 3, 128u}});
            e.setSelText(QStringLiteral("</p>\r\n"));
            break;
        }
        case 4:
            e.undo();
            break;
        case 5:
            e.redo();
            break;
        // Resets the text only about one time in ten, so most steps keep building on earlier edits
        // and undo history.
        case 7:
            if (rnd(10) == 0)
                e.setText(QStringLiteral("fresh\r\ntext ") + QString::number(step));
            break;
        case 6:
            e.setSelStart(rnd(len + 1));
            // Types, breaks the line, then presses Backspace and Delete, so removal keys run at
            // random positions, including next to breaks.
            QTest::keyClicks(&e, QStringLiteral("ab"));
            QTest::keyClick(&e, Qt::Key_Return);
            QTest::keyClick(&e, Qt::Key_Backspace);
            QTest::keyClick(&e, Qt::Key_Delete);
            break;
        }
        // Checked on every fifth step and on each of the last nine steps; a random start with a
        // 6000-character range also tests textRange against the same stored text.
        if (step % 5 == 0 || step > 390) {
            const QString expected = widgetText();
            QCOMPARE(e.text(), expected);
            const int from = rnd(int(expected.size()) + 1);
            QCOMPARE(e.textRange(from, 6000), expected.mid(from, 6000));
        }
    }
}

// Large files are saved a piece at a time: byte-order marks, surrogate pairs
// and per-line break styles must come out the same across the pieces.
void TestEditor::largeFileRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // About 200 000 characters: several pieces. A non-BMP character sits
    // across the first 64 Ki boundary; break styles change line by line.
    QString text;
    QByteArray styles;
    int line = 0;
    while (text.size() < 200000) {
        // Each line here is shorter than 40 characters, so this fires once, on the line that would
        // cross 65535, and the padding makes the pair begin at exactly 65535.
        if (text.size() < 65535 && text.size() + 40 > 65535) {
            text += QString(65535 - text.size(), QLatin1Char('x'));
            text += QString::fromUtf8("\xF0\x9F\x98\x80");   // U+1F600 at 65535..65536
        }
        text += QStringLiteral("<p>line %1 caf\u00e9</p>").arg(line);
        const char style = char(line % 3);
        text += QLatin1Char('\n');
        styles += style;
        ++line;
    }
    // Replaces the b-th '\n' with the break that styles[b] selects.
    auto withBreaks = [&](const QString &t) {
        QString out;
        int b = 0;
        for (const QChar c : t) {
            if (c == QLatin1Char('\n')) {
                const char st = styles.at(b++);
                out += st == 0 ? QStringLiteral("\r\n") : st == 1 ? QStringLiteral("\n") : QStringLiteral("\r");
            } else {
                out += c;
            }
        }
        return out;
    };
    const QString full = withBreaks(text);
    QTest::newRow("utf8 mixed breaks") << full.toUtf8();
    QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF") + full.toUtf8();
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    // Writes each QChar as two bytes after the matching BOM, low byte first for LE and high byte
    // first for BE; the emoji's two surrogate units are written one at a time.
    for (const QChar c : full) {
        const ushort u = c.unicode();
        le += char(u & 0xFF);
        le += char(u >> 8);
        be += char(u >> 8);
        be += char(u & 0xFF);
    }
    QTest::newRow("utf16le") << le;
    QTest::newRow("utf16be") << be;
    QString latin = full;
    // The emoji has no Latin-1 form, so it is removed before toLatin1.
    latin.remove(QString::fromUtf8("\xF0\x9F\x98\x80"));
    // Puts a 0x80 byte before each é; the "no-break space cp1252" row shows that byte loading as
    // U+20AC, so these bytes are decoded as Windows-1252.
    QTest::newRow("windows-1252") << latin.toLatin1().replace("caf\xE9", "caf\x80\xE9");
}

void TestEditor::largeFileRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.txt"));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    writeBytes(in, bytes);
    TextEngineView e;
    QVERIFY(e.loadFile(in).ok());
    QVERIFY(e.saveFile(out).ok());
    QVERIFY(readBytes(out) == bytes);

    // An edit that keeps the number of lines keeps every line's break style:
    // the result is what encoding the whole text at once gives.
    e.setSelStart(70000);
    e.setSelText(QStringLiteral("edited"));
    QVERIFY(e.saveFile(out).ok());
    QString raw = e.text();
    // The breaks from text() are narrowed to '\n' before encode, which applies the loaded file
    // format, including its per-line break styles, to the whole text at once.
    raw.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QVERIFY(readBytes(out) == TextFileCodec::encode(raw, e.fileFormat()));
}

// The file's only byte above 0x7F sits after 150000 'a' bytes, yet it loads as Windows-1252.
// Adding a character that format cannot hold makes saving fail with Unencodable and leaves the
// file's bytes as they were. After useUtf8ForSaving the same text saves as UTF-8, with the loaded
// 0x80 written as U+20AC in UTF-8.
void TestEditor::unencodableLaterInTextLeavesFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.txt"));
    QByteArray bytes(150000, 'a');
    bytes += "\x80 end";
    writeBytes(path, bytes);
    TextEngineView e;
    QVERIFY(e.loadFile(path).ok());
    QVERIFY(e.fileFormat().encoding == TextFileFormat::Encoding::Windows1252);
    e.setSelStart(e.length());
    e.setSelText(QString::fromUtf8("\u0416"));   // not in Windows-1252
    QCOMPARE(e.saveFile(path).number, FileError::Unencodable);
    QVERIFY(readBytes(path) == bytes);
    e.useUtf8ForSaving();
    QVERIFY(e.saveFile(path).ok());
    QVERIFY(readBytes(path) == QByteArray(150000, 'a') + QString::fromUtf8("\u20ac end\u0416").toUtf8());
}


namespace {
constexpr quint32 kComment = 8421440;   // #408080
// One character outside the basic plane, taking two UTF-16 units, so that positions between those
// units can be tested.
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");

// Returns true for a high surrogate not followed by a low one, or for a low surrogate with no high
// one before it; a valid pair is skipped as a whole through ++i. For example, "a", high, low, "b"
// gives false, while a string ending in a bare high surrogate gives true.
bool hasLoneSurrogate(const QString &s)
{
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}
} // namespace

// Only the number of characters in each row matters, because each one becomes a Return key press.
void TestEditor::typedColourCarriesAcrossLineBreaks_data()
{
    QTest::addColumn<QString>("breaks");
    QTest::newRow("one break") << "\r";
    QTest::newRow("empty line between") << "\r\r";
    QTest::newRow("three breaks") << "\r\r\r";
}

// A typed character takes the colour of the character before it, and at
// the start of a line that is the line break, whose colour is the one
// before it in turn.
void TestEditor::typedColourCarriesAcrossLineBreaks()
{
    QFETCH(QString, breaks);
    TextEngineView e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    e.setSelColor(kComment);
    QTest::keyClicks(&e, QStringLiteral("<!--"));
    for (QChar b : breaks) {
        Q_UNUSED(b);
        QTest::keyClick(&e, Qt::Key_Return);
    }
    QTest::keyClicks(&e, QStringLiteral("hello"));
    // "<!--" is 4 characters and each Return adds CR LF, so with "\r\r" the word starts at 4 + 2 *
    // 2 = 8.
    const int start = 4 + 2 * int(breaks.size());
    QCOMPARE(e.textRange(start, 5), QStringLiteral("hello"));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(e.colourAt(start + i), kComment);
    // The colouring added no undo step of its own: one undo takes the word.
    e.undo();
    QCOMPARE(e.text(), QStringLiteral("<!--") + QString(QStringLiteral("\r\n")).repeated(breaks.size()));
}

// A colour set for the next character at the start of a line is the one it gets.
void TestEditor::explicitColourAtLineStartWins()
{
    TextEngineView e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    e.setSelColor(kComment);
    QTest::keyClicks(&e, QStringLiteral("ab"));
    QTest::keyClick(&e, Qt::Key_Return);
    // A colour set after the break overrides the carried kComment; 'c' sits at offset 4, after
    // "ab\r\n".
    e.setSelColor(128u);
    QTest::keyClicks(&e, QStringLiteral("c"));
    QCOMPARE(e.colourAt(4), 128u);
    // The hook sets 255 on every key press, including the Return, so the colour set at the line
    // start is the one 'd', at offset 7, gets.
    e.events().keyPress = [&](int &) { e.setSelColor(255u); };
    QTest::keyClick(&e, Qt::Key_Return);
    QTest::keyClicks(&e, QStringLiteral("d"));
    QCOMPARE(e.text(), QStringLiteral("ab\r\nc\r\nd"));
    QCOMPARE(e.colourAt(7), 255u);
}

// Undo puts the caret (and selection) back where it was before the
// command; redo where the command left it.
void TestEditor::undoAndRedoPlaceCaretOfCommand()
{
    TextEngineView e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    // "ab" is selected and replaced by the 9-character "<H1></H1>", which leaves the caret at 9;
    // moving back 5 puts it at 4, between the tags.
    e.setText(QStringLiteral("ab\r\nxy") + kEmoji + QStringLiteral("z"));
    e.setSelStart(0);
    e.setSelLength(2);
    {
        EditCommand cmd(e);
        e.setSelText(QStringLiteral("<H1></H1>"));
        // The last span starts at 'x' (offset 11) and ends on the far half of the surrogate pair,
        // at 15.
        e.colourSpans({{0, 4, 10485760u}, {4, 5, 10485760u}, {11, 4, 128u}});
        e.setSelStart(e.selStart() - 5);
    }
    QCOMPARE(e.selStart(), 4);
    e.undo();
    QCOMPARE(e.text(), QStringLiteral("ab\r\nxy") + kEmoji + QStringLiteral("z"));
    QCOMPARE(e.selStart(), 0);
    QCOMPARE(e.selLength(), 2);
    // A command that only moves the caret changes nothing that redo relies on.
    {
        // Closing a command that only moved the caret must keep the redo step. Redo then puts the
        // caret where the first command left it, at 4 with nothing selected.
        EditCommand moveOnly(e);
        e.setSelStart(1);
    }
    e.redo();
    QCOMPARE(e.selStart(), 4);
    QCOMPARE(e.selLength(), 0);
    QTest::keyClick(&e, Qt::Key_Q);
    // 'q' goes in at the restored caret, 4, between the tags.
    QCOMPARE(e.text(), QStringLiteral("<H1>q</H1>\r\nxy") + kEmoji + QStringLiteral("z"));
}

// The text is "a", the pair, then "b". A caret at 2 moves back to 1, before the pair. A selection
// from 0 to 2 widens to cover the whole pair. A selection starting at 2 moves back to 1 and runs
// to the end.
void TestEditor::positionsNeverSplitSurrogatePair_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    const QString pre = QStringLiteral("a");
    // "a", the pair at offsets 1 and 2, "b".
    QTest::newRow("caret inside pair") << 2 << 0 << QStringLiteral("a[]") + kEmoji + QStringLiteral("b");
    QTest::newRow("selection ends inside pair") << 0 << 2 << QStringLiteral("[]b");
    QTest::newRow("selection starts inside pair") << 2 << 3 << QStringLiteral("a[]");
    QTest::newRow("whole pair") << 1 << 2 << QStringLiteral("a[]b");
}

void TestEditor::positionsNeverSplitSurrogatePair()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, expected);
    TextEngineView e;
    e.setText(QStringLiteral("a") + kEmoji + QStringLiteral("b"));
    e.setSelStart(start);
    e.setSelLength(length);
    e.setSelText(QStringLiteral("[]"));
    QCOMPARE(e.text(), expected);
    QVERIFY(!hasLoneSurrogate(e.text()));
    // A key typed where the caret was put inside the pair lands beside it.
    e.setText(QStringLiteral("a") + kEmoji + QStringLiteral("b"));
    e.setSelStart(2);
    // The caret set to 2 moves to 1, so 'x' goes in before the pair.
    QTest::keyClick(&e, Qt::Key_X);
    QVERIFY(!hasLoneSurrogate(e.text()));
    QCOMPARE(e.text(), QStringLiteral("ax") + kEmoji + QStringLiteral("b"));
}

// Text committed by an input method (dead keys, compose, IBus) passes the
// key hooks one character at a time, as typed characters do.
void TestEditor::inputMethodTextGoesThroughKeyHooks()
{
    TextEngineView e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    QList<int> seen;
    e.events().keyPress = [&](int &k) {
        seen << k;
        if (k == '!')
            k = 0;
        else if (k == 'x')
            k = 'y';
    };
    // The commit string has four characters, and each one passes through keyPress: '!' is dropped
    // and 'x' becomes 'y', leaving a quote, 'y' and U+00E9.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\"!x") + QString(QChar(0xE9)));
    QApplication::sendEvent(&e, &commit);
    QCOMPARE(seen, (QList<int>{'"', '!', 'x', 0xE9}));
    QCOMPARE(e.text(), QStringLiteral("\"y") + QString(QChar(0xE9)));

    // Characters outside the basic plane are inserted whole.
    QInputMethodEvent astral;
    astral.setCommitString(kEmoji);
    QApplication::sendEvent(&e, &astral);
    QCOMPARE(e.text(), QStringLiteral("\"y") + QString(QChar(0xE9)) + kEmoji);
    QVERIFY(!hasLoneSurrogate(e.text()));
}

void TestEditor::inputMethodPreeditLeftToWidget()
{
    TextEngineView e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    int calls = 0;
    e.events().keyPress = [&](int &) { ++calls; };
    // Pre-edit text alone calls no hook; only the later commit of one character calls keyPress,
    // exactly once.
    QInputMethodEvent preedit(QStringLiteral("\""), {});
    QApplication::sendEvent(&e, &preedit);
    QCOMPARE(calls, 0);
    QInputMethodEvent done(QString(), {});
    done.setCommitString(QString(QChar(0xEB)));
    QApplication::sendEvent(&e, &done);
    QCOMPARE(calls, 1);
    QCOMPARE(e.text(), QString(QChar(0xEB)));
}

void TestEditor::insertKeyTogglesOverwrite()
{
    TextEngineView e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    // The spy counts one overwriteModeChanged signal per toggle.
    QSignalSpy spy(&e, &TextEngineView::overwriteModeChanged);
    e.setText(QStringLiteral("abc"));
    QVERIFY(!e.overwriteMode());
    QTest::keyClick(&e, Qt::Key_Insert);
    QVERIFY(e.overwriteMode());
    QCOMPARE(spy.count(), 1);
    // In overwrite mode, X at caret 0 replaces 'a'. After toggling back, Y is inserted at caret 1
    // and nothing is replaced.
    QTest::keyClick(&e, Qt::Key_X);
    QCOMPARE(e.text(), QStringLiteral("xbc"));
    QTest::keyClick(&e, Qt::Key_Insert);
    QVERIFY(!e.overwriteMode());
    QCOMPARE(spy.count(), 2);
    QTest::keyClick(&e, Qt::Key_Y);
    QCOMPARE(e.text(), QStringLiteral("xybc"));
}

// The colour scheme is designed on white: a dark desktop theme leaves the
// editing area white with black text, and selected text readable.
void TestEditor::staysReadableUnderDarkTheme()
{
    // Saves the application palette and restores it after the inner scope has destroyed the
    // widget, so the dark palette does not carry into later tests.
    const QPalette saved = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(10, 10, 60));
    dark.setColor(QPalette::HighlightedText, QColor(200, 200, 200));
    QApplication::setPalette(dark);
    {
        TextEngineView e;
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        // Both the Active and the Inactive groups are checked, so losing focus keeps the same
        // colours.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            QCOMPARE(e.palette().color(g, QPalette::Base), QColor(Qt::white));
            QCOMPARE(e.palette().color(g, QPalette::Text), QColor(Qt::black));
            const QColor hi = e.palette().color(g, QPalette::Highlight);
            const QColor hiText = e.palette().color(g, QPalette::HighlightedText);
            // Selected text keeps a clear contrast with its background.
            QVERIFY(qAbs(qGray(hi.rgb()) - qGray(hiText.rgb())) > 100);
        }
        // Text typed with no colour set is black on white.
        e.setText(QStringLiteral("plain"));
        // The pixel two in from the bottom-right corner lies beyond the short text "plain", so it
        // shows the background, which must be white.
        const QImage shot = e.viewport()->grab().toImage();
        QCOMPARE(shot.pixelColor(shot.width() - 2, shot.height() - 2), QColor(Qt::white));
        QCOMPARE(e.colourAt(0), 0u);
        // The palette is the editing area's own: other widgets follow the theme.
        QWidget other;
        // A plain QWidget created under the same application palette still gets the dark Base
        // colour.
        QCOMPARE(other.palette().color(QPalette::Base), QColor(20, 20, 20));
    }
    QApplication::setPalette(saved);
}

// A right press in the editing area is the editing area's: it raises its
// mouse-down notification and goes no further.
void TestEditor::rightPressStaysInEditingArea()
{
    // The parent owns e. Catcher counts mouse presses reaching the parent and returns false, so a
    // press passed up from the editing area would be counted without being stopped.
    QWidget parent;
    struct Catcher : QObject {
        int presses = 0;
        bool eventFilter(QObject *, QEvent *ev) override
        {
            if (ev->type() == QEvent::MouseButtonPress)
                ++presses;
            return false;
        }
    } catcher;
    auto *e = new TextEngineView(&parent);
    e->resize(200, 100);
    parent.installEventFilter(&catcher);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QList<int> buttons;
    e->events().mouseDown = [&](int button, int, QPoint) { buttons << button; };
    QTest::mousePress(e->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseRelease(e->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    // mouseDown reports the right button as 2 and the left as 1; the catcher seeing 0 presses
    // shows that neither press reached the parent.
    QCOMPARE(buttons, (QList<int>{2, 1}));
    QCOMPARE(catcher.presses, 0);
}

// Supplies main() with a QApplication, which the widget tests need for showing windows and sending
// events.
QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
