#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QInputMethod>
#include <QRawFont>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include "engine/view/TextEngineView.h"

// What the text engine's editing area shows and how input methods reach
// it: composing, right-to-left and complex scripts, tab stops, characters
// from fallback fonts, high density screens and the blinking caret.
class TestTextEngineDisplay : public QObject {
    Q_OBJECT
private slots:
    void init();
    void inputMethod_data();
    void inputMethod();
    void inputMethodQueries();
    void rightToLeftRun();
    void lineOfRightToLeftScript();
    void tabStops();
    void fallbackFontDrawsMissingCharacters();
    void sharpAtDoubleDensity();
    void caretBlinksOnlyWithFocus();
};

namespace {

// One input-method event: text being composed (with its cursor), text
// committed, text around the caret it replaces, a selection it sets.
struct Im {
    QString preedit;
    QString commit;
    int replaceStart = 0;
    int replaceLength = 0;
    int selectStart = -1;   // -1: no selection attribute
    int selectLength = 0;
};

Im preedit(const QString &text) { return Im{text, {}, 0, 0, -1, 0}; }
Im commit(const QString &text, int start = 0, int length = 0) { return Im{{}, text, start, length, -1, 0}; }
Im select(int start, int length) { return Im{{}, {}, 0, 0, start, length}; }

void send(TextEngineView &v, const Im &im)
{
    QList<QInputMethodEvent::Attribute> attrs;
    if (!im.preedit.isEmpty())
        attrs << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(im.preedit.size()), 1);
    if (im.selectStart >= 0)
        attrs << QInputMethodEvent::Attribute(QInputMethodEvent::Selection, im.selectStart, im.selectLength);
    QInputMethodEvent e(im.preedit, attrs);
    e.setCommitString(im.commit, im.replaceStart, im.replaceLength);
    QApplication::sendEvent(&v, &e);
}

QRect inkBounds(const QImage &img, const QRect &within)
{
    QRect r;
    for (int y = within.top(); y <= within.bottom() && y < img.height(); ++y)
        for (int x = within.left(); x <= within.right() && x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                r |= QRect(x, y, 1, 1);
    return r;
}

// The view as drawn, one pixel per logical pixel whatever the screen's ratio.
QImage shotOf(TextEngineView &v)
{
    QImage img(v.viewport()->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    v.viewport()->render(&img);
    return img;
}

void showFocused(TextEngineView &v)
{
    v.resize(400, 200);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.activateWindow();
    v.setFocus();
    QTRY_VERIFY(v.hasFocus());
}

} // namespace

Q_DECLARE_METATYPE(Im)

void TestTextEngineDisplay::init()
{
    QGuiApplication::styleHints()->setCursorFlashTime(0);   // a steady caret unless a test wants it blinking
}

void TestTextEngineDisplay::inputMethod_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QList<Im>>("events");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("keyPresses");   // what the key-press hook saw
    QTest::addColumn<int>("undoSteps");        // undo steps the events left

    const QString e = QString::fromUtf8("\u00e9");
    QTest::newRow("commit") << "ab" << 1 << QList<Im>{commit("x")} << "axb" << 2 << 0 << "x" << 1;
    QTest::newRow("preedit is not text") << "ab" << 1 << QList<Im>{preedit("ni")} << "ab" << 1 << 0 << "" << 0;
    QTest::newRow("dead key then letter") << "ab" << 2 << QList<Im>{preedit(QString::fromUtf8("\u00b4")), commit(e)}
                                          << "ab" + e << 3 << 0 << e << 1;
    QTest::newRow("compose: preedit grows, then one commit")
        << "" << 0 << QList<Im>{preedit("n"), preedit("ni"), preedit("nih"), commit(QString::fromUtf8("\u4f60\u597d"))}
        << QString::fromUtf8("\u4f60\u597d") << 2 << 0 << QString::fromUtf8("\u4f60\u597d") << 1;
    QTest::newRow("commit replaces text before the caret")
        << "abc" << 3 << QList<Im>{commit("X", -2, 2)} << "aX" << 2 << 0 << "X" << 1;
    QTest::newRow("empty commit deletes around the caret")
        << "abcd" << 2 << QList<Im>{commit("", -1, 2)} << "ad" << 1 << 0 << "" << 1;
    QTest::newRow("commit over a selection") << "abcd" << 1 << QList<Im>{select(1, 2), commit("Z")} << "aZd" << 2 << 0
                                             << "Z" << 1;
    QTest::newRow("selection from the input method") << "abcd" << 0 << QList<Im>{select(1, 2)} << "abcd" << 1 << 2
                                                     << "" << 0;
    QTest::newRow("astral character is one key")
        << "" << 0 << QList<Im>{commit(QString::fromUtf8("\xF0\x9F\x98\x80"))} << QString::fromUtf8("\xF0\x9F\x98\x80")
        << 2 << 0 << "" << 1;
}

void TestTextEngineDisplay::inputMethod()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QList<Im>, events);
    QFETCH(QString, after);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, keyPresses);
    QFETCH(int, undoSteps);
    TextEngineView v;
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setText(text);
    v.setSelStart(caret);
    v.document()->clearUndo();
    QString seen;
    v.events().keyPress = [&](int &k) { seen += QChar(k); };
    for (const Im &im : events)
        send(v, im);
    QCOMPARE(v.text(), after);
    QCOMPARE(v.selStart(), selStart);
    QCOMPARE(v.selLength(), selLength);
    QCOMPARE(seen, keyPresses);
    int steps = 0;
    while (v.document()->canUndo()) {
        v.undo();
        ++steps;
    }
    QCOMPARE(steps, undoSteps);
    QCOMPARE(v.text(), text);
}

// The input method asks where the caret is and what is around it; while
// composing, the caret is inside the composed text.
void TestTextEngineDisplay::inputMethodQueries()
{
    TextEngineView v;
    showFocused(v);
    QWidget &w = v;
    v.setText(QStringLiteral("first\r\nsecond line"));
    v.setSelStart(9);
    v.setSelLength(3);   // "con"
    QCOMPARE(w.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("second line"));
    QCOMPARE(w.inputMethodQuery(Qt::ImCursorPosition).toInt(), 5);
    QCOMPARE(w.inputMethodQuery(Qt::ImAnchorPosition).toInt(), 2);
    QCOMPARE(w.inputMethodQuery(Qt::ImCurrentSelection).toString(), QStringLiteral("con"));
    QCOMPARE(w.inputMethodQuery(Qt::ImCursorRectangle).toRectF().toRect(),
             v.caretRect().translated(v.viewport()->pos()));
    v.setSelStart(9);
    const QRect before = w.inputMethodQuery(Qt::ImCursorRectangle).toRectF().toRect();
    send(v, preedit(QStringLiteral("xy")));
    const QRect composing = w.inputMethodQuery(Qt::ImCursorRectangle).toRectF().toRect();
    QCOMPARE(composing.top(), before.top());
    QVERIFY(composing.left() > before.left());   // after the composed "xy"
    QCOMPARE(v.text(), QStringLiteral("first\r\nsecond line"));
    // The composed text is drawn at the caret.
    const QImage shot = shotOf(v);
    const QRect ink = inkBounds(shot, QRect(before.left() - v.viewport()->pos().x(), before.top(), composing.left() - before.left(), v.lineHeight()));
    QVERIFY(ink.width() > 3);
    send(v, commit(QString()));   // composing ends without text
    QCOMPARE(w.inputMethodQuery(Qt::ImCursorRectangle).toRectF().toRect(), before);
    // Far along a long line the surrounding text is a window around the caret.
    v.setText(QString(5000, QLatin1Char('a')));
    v.setSelStart(3000);
    QCOMPARE(w.inputMethodQuery(Qt::ImSurroundingText).toString().size(), 2048);
    QCOMPARE(w.inputMethodQuery(Qt::ImCursorPosition).toInt(), 1024);
    // The input method hears when the caret moves or the text scrolls.
    QSignalSpy moved(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged);
    QTest::keyClick(&v, Qt::Key_Right);
    QVERIFY(moved.count() > 0);
    const QRectF earlier = QGuiApplication::inputMethod()->cursorRectangle();
    moved.clear();
    v.setText(QStringLiteral("a\r\nb\r\nc"));
    v.setSelStart(4);
    QVERIFY(QGuiApplication::inputMethod()->cursorRectangle() != earlier);
    QCOMPARE(QGuiApplication::inputMethod()->cursorRectangle().toRect().topLeft(),
             v.viewport()->mapTo(&v, v.caretRect().topLeft()));
}

// In a run of right-to-left script inside a line the caret stands where the
// logical position is shown, arrow keys step logically through every
// position, and a click lands on the position under it.
void TestTextEngineDisplay::rightToLeftRun()
{
    TextEngineView v;
    showFocused(v);
    const QString hebrew = QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd");   // four letters
    const QString text = QStringLiteral("ab ") + hebrew + QStringLiteral(" cd");
    v.setText(text);
    // Inside the run positions go right to left.
    for (int k = 4; k < 6; ++k)
        QVERIFY2(v.pointOf(k).x() > v.pointOf(k + 1).x(), qPrintable(QString::number(k)));
    // Right walks every position once, never stuck, to the end.
    v.setSelStart(0);
    QList<int> visited{0};
    for (int i = 0; i < text.size(); ++i) {
        QTest::keyClick(&v, Qt::Key_Right);
        visited << v.selStart();
    }
    for (int i = 0; i <= text.size(); ++i)
        QCOMPARE(visited.at(i), i);
    for (int i = int(text.size()); i > 0; --i) {
        QTest::keyClick(&v, Qt::Key_Left);
        QCOMPARE(v.selStart(), i - 1);
    }
    // The caret is drawn at the position's place.
    v.setSelStart(5);
    QCOMPARE(v.caretRect().left(), v.pointOf(5).x());
    // Clicks inside the run.
    for (int k = 5; k <= 6; ++k) {
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 10);
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(v.pointOf(k).x(), v.lineHeight() / 2));
        QCOMPARE(v.selStart(), k);
    }
}

// A line that starts in a right-to-left script still starts at the left
// edge: its characters are drawn and found there, and Arabic letters
// (which join) are stepped over one by one.
void TestTextEngineDisplay::lineOfRightToLeftScript()
{
    TextEngineView v;
    showFocused(v);
    const QString arabic = QString::fromUtf8("\u0645\u0631\u062d\u0628\u0627");
    v.setText(arabic + QStringLiteral("\r\nx"));
    const int right = v.pointOf(0).x(), left = v.pointOf(5).x();
    QVERIFY2(left >= 0 && left < 10 && right > left && right < 200,
             qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
    const QImage shot = shotOf(v);
    const QRect ink = inkBounds(shot, QRect(0, 0, 200, v.lineHeight()));
    QVERIFY(ink.isValid() && ink.left() < 12);
    v.setSelStart(0);
    for (int i = 1; i <= 5; ++i) {
        QTest::keyClick(&v, Qt::Key_Right);
        QCOMPARE(v.selStart(), i);
    }
}

// Tab stops every 80 pixels, as the earlier editing area had them.
void TestTextEngineDisplay::tabStops()
{
    TextEngineView v;
    showFocused(v);
    v.setText(QStringLiteral("\tx\r\nabc\tx\r\n") + QString(12, QLatin1Char('m')) + QStringLiteral("\tx"));
    const int x0 = v.pointOf(0).x();
    QCOMPARE(v.pointOf(1).x() - x0, 80);
    QCOMPARE(v.pointOf(8).x() - x0, 80);
    const int twelve = v.pointOf(11 + 12).x() - x0;
    QCOMPARE(v.pointOf(11 + 13).x() - x0, (twelve / 80 + 1) * 80);
    // A tab-indented line longer than a layout segment: everything after
    // the tabs is placed after them, and clicks find it there.
    const QString long1 = QStringLiteral("\t\t") + QString(600, QLatin1Char('m'));
    v.setText(long1);
    const qreal advance = QFontMetricsF(v.font()).horizontalAdvance(QLatin1Char('m'));
    QCOMPARE(v.pointOf(2).x() - x0, 160);
    for (int k : {300, 500, 602}) {
        v.setSelStart(k);
        QVERIFY(qAbs(v.pointOf(k).x() - v.pointOf(2).x() - (k - 2) * advance) < 2);
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 10);
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, v.pointOf(k - 1) + QPoint(1, v.lineHeight() / 2));
        QCOMPARE(v.selStart(), k - 1);
    }
}

// A character the editing font lacks is drawn from another font.
void TestTextEngineDisplay::fallbackFontDrawsMissingCharacters()
{
    TextEngineView v;
    showFocused(v);
    const QRawFont raw = QRawFont::fromFont(v.font());
    QString missing;
    for (const char *candidate : {"\u4e2d", "\u0645", "\u05d0", "\u2603", "\u0e01", "\u10d0"}) {
        const QString c = QString::fromUtf8(candidate);
        if (!raw.supportsCharacter(c.at(0))) {
            missing = c;
            break;
        }
    }
    if (missing.isEmpty())
        QSKIP("the editing font has every candidate character");
    v.setText(QStringLiteral("a") + missing + QStringLiteral("a"));
    const int from = v.pointOf(1).x(), to = v.pointOf(2).x();
    QVERIFY(to > from);
    const QImage shot = shotOf(v);
    const QRect ink = inkBounds(shot, QRect(from, 0, to - from, v.lineHeight()));
    QVERIFY2(ink.width() >= 3 && ink.height() >= 3, qPrintable(missing));
}

// At a device pixel ratio of 2 text and caret are drawn at twice the
// density, in the same places: nothing scaled up from a coarse picture.
void TestTextEngineDisplay::sharpAtDoubleDensity()
{
    TextEngineView v;
    showFocused(v);
    v.setText(QStringLiteral("Wim"));
    v.setSelStart(3);
    QWidget *vp = v.viewport();
    QImage one(vp->size(), QImage::Format_RGB32);
    one.fill(Qt::white);
    vp->render(&one);
    QImage two(vp->size() * 2, QImage::Format_RGB32);
    two.setDevicePixelRatio(2);
    two.fill(Qt::white);
    vp->render(&two);
    const QRect caret = v.caretRect();
    // The caret: two device pixels wide, solid black, at twice its place.
    for (int y = caret.top() * 2 + 1; y < caret.bottom() * 2; ++y) {
        QCOMPARE(QColor(two.pixel(caret.left() * 2, y)), QColor(Qt::black));
        QCOMPARE(QColor(two.pixel(caret.left() * 2 + 1, y)), QColor(Qt::black));
        QVERIFY(qGray(two.pixel(caret.left() * 2 + 2, y)) > 200);
    }
    // The text: in the same place, with finer detail (edges at odd device pixels).
    const QRect textOne = inkBounds(one, QRect(0, 0, caret.left() - 1, v.lineHeight()));
    const QRect textTwo = inkBounds(two, QRect(0, 0, caret.left() * 2 - 2, v.lineHeight() * 2));
    QVERIFY(textOne.isValid() && textTwo.isValid());
    QVERIFY(qAbs(textTwo.left() - 2 * textOne.left()) <= 2);
    QVERIFY(qAbs(textTwo.right() - 2 * textOne.right()) <= 3);
    QVERIFY(qAbs(textTwo.top() - 2 * textOne.top()) <= 3);
    int oddEdges = 0;
    for (int y = textTwo.top(); y <= textTwo.bottom(); ++y)
        for (int x = textTwo.left() + 1; x <= textTwo.right(); x += 2)
            oddEdges += (qGray(two.pixel(x, y)) < 128) != (qGray(two.pixel(x - 1, y)) < 128);
    QVERIFY(oddEdges > 10);
}

// The caret blinks at the platform's cursor flash time while the view has
// focus, stays steady when that time is 0, and is gone without focus.
void TestTextEngineDisplay::caretBlinksOnlyWithFocus()
{
    TextEngineView v;
    showFocused(v);
    v.setText(QStringLiteral("abc"));
    v.setSelStart(3);
    auto caretShown = [&] {
        const QImage shot = shotOf(v);
        const QRect c = v.caretRect();
        return qGray(shot.pixel(c.left(), c.center().y())) < 64;
    };
    QVERIFY(!v.caretBlinking());
    QVERIFY(caretShown());
    QGuiApplication::styleHints()->setCursorFlashTime(100);
    QVERIFY(v.caretBlinking());
    bool on = false, off = false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 2000 && !(on && off)) {
        QTest::qWait(10);
        (caretShown() ? on : off) = true;
    }
    QVERIFY(on && off);
    v.clearFocus();
    QTRY_VERIFY(!v.hasFocus());
    QVERIFY(!v.caretBlinking());
    QVERIFY(!caretShown());
    QTest::qWait(120);
    QVERIFY(!caretShown());
    v.setFocus();
    QTRY_VERIFY(v.caretBlinking());
    QVERIFY(caretShown());   // back at once, on
}

QTEST_MAIN(TestTextEngineDisplay)
#include "tst_textenginedisplay.moc"
