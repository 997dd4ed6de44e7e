/*
 * Drives one shown TextEngineView through Qt's accessibility layer and compares every reply with
 * QString::mid of the text each test set. outOfRangeArguments sends int pairs from INT_MIN to
 * INT_MAX to each text and editable-text call. readsAreCapped builds texts longer than
 * MaxTextUnits and checks the size and end of each reply. rangeRectFromLines compares rangeRect
 * with the union of characterRect. The view is made once and shared, so each test function sets
 * its own text and selection before it queries the interface.
 */
#include <QAccessible>
#include <QTest>

#include <climits>
#include <memory>

#include "engine/view/TextEngineAccessible.h"
#include "engine/view/TextEngineView.h"

// The editing area's screen-reader interface given offsets and points
// outside the text, and documents larger than one reply may carry.
class TestTextEngineAccessible : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void outOfRangeArguments_data();
    void outOfRangeArguments();
    void readsAreCapped_data();
    void readsAreCapped();
    void rangeRectFromLines_data();
    void rangeRectFromLines();

private:
    // Shared by all test functions; made in initTestCase and destroyed in cleanupTestCase.
    std::unique_ptr<TextEngineView> m_view;
};

namespace {

QString astral() { return QString::fromUtf8("\xF0\x9F\x98\x80"); }

// Lines, a CR LF and a surrogate pair, none of them at the offsets below.
QString sample() { return QStringLiteral("first\r\nsecond ") + astral() + QStringLiteral(" third"); }

// Cap on UTF-16 units in one reply; readsAreCapped builds texts about 3000 units past it.
constexpr int Max = TextEngineAccessible::MaxTextUnits;

} // namespace

void TestTextEngineAccessible::initTestCase()
{
    // Turned on before the view is made, so later queries for its interface run with accessibility
    // active.
    QAccessible::setActive(true);
    m_view = std::make_unique<TextEngineView>();
    m_view->resize(400, 200);
    m_view->show();
    // Waiting for exposure makes the geometry checks (lineHeight, character rectangles) run on a
    // shown window.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestTextEngineAccessible::cleanupTestCase()
{
    m_view.reset();
}

void TestTextEngineAccessible::outOfRangeArguments_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    const int n = int(sample().size());
    // Extremes, negatives, offsets just past n, a reversed pair (9, 4) and the whole range (0, n).
    const QList<std::pair<int, int>> pairs = {
        {INT_MIN, INT_MIN}, {INT_MIN, INT_MAX}, {-1, INT_MAX}, {-1, -1},       {-2, 3},
        {0, -1},            {3, INT_MAX},       {INT_MAX, INT_MAX}, {INT_MAX, INT_MIN}, {INT_MAX, 0},
        {n, n + 1},         {n + 1, n + 1000},  {9, 4},             {4, 9},             {0, n}};
    for (const char *call : {"text", "textBefore", "textAt", "textAfter", "characterRect", "offsetAtPoint",
                             "selection", "setSelection", "addSelection", "removeSelection",
                             "setCursorPosition", "scrollToSubstring", "attributes", "insertText",
                             "deleteText", "replaceText"}) {
        // One row per call and pair, named like "text(-1, 2147483647)": 16 calls times 15 pairs
        // give 240 rows.
        for (const auto &[a, b] : pairs)
            QTest::newRow(QByteArray(call).append('(').append(QByteArray::number(a)).append(", ")
                              .append(QByteArray::number(b)).append(')').constData())
                << QString(call) << a << b;
    }
}

// Every call of the text interfaces takes any int: offsets are clamped to
// the text, and what comes back is a stretch of the text as it is.
void TestTextEngineAccessible::outOfRangeArguments()
{
    QFETCH(QString, call);
    QFETCH(int, a);
    QFETCH(int, b);
    TextEngineView &v = *m_view;
    const QString full = sample();
    // Each row resets the text and the selection start, because edits and selections from earlier
    // rows stay on the shared view.
    v.setText(full);
    v.setSelStart(0);
    const int n = int(full.size());
    // clamp(-1) is 0 and clamp(INT_MAX) is n.
    const auto clamp = [n](int o) { return qBound(0, o, n); };
    QAccessibleInterface *acc = QAccessible::queryAccessibleInterface(&v);
    QVERIFY(acc);
    QAccessibleTextInterface *t = acc->textInterface();
    QAccessibleEditableTextInterface *edit = acc->editableTextInterface();
    QVERIFY(t && edit);
    QCOMPARE(t->characterCount(), n);
    // Judged on a alone; offset n counts as inside.
    const bool inside = a >= 0 && a <= n;
    // A returned stretch [s, e) is in the text and holds its characters.
    const auto checkStretch = [&](const QString &got, int s, int e) {
        // A start and end of -1 with an empty string is the accepted "no stretch" reply.
        if (s == -1) {
            QCOMPARE(e, -1);
            QVERIFY(got.isEmpty());
            return;
        }
        QVERIFY2(s >= 0 && s <= e && e <= n, qPrintable(QStringLiteral("%1..%2").arg(s).arg(e)));
        QCOMPARE(got, full.mid(s, e - s));
    };

    // Read-only calls must leave the text as set; only the edit branches change this expectation,
    // which is checked at the end.
    QString expectedText = full;
    if (call == QLatin1String("text")) {
        // A negative b means "to the end": (0, -1) gives the whole text, while (9, 4) gives an
        // empty string because e is not past s.
        const int s = clamp(a), e = b < 0 ? n : clamp(b);
        QCOMPARE(t->text(a, b), e > s ? full.mid(s, e - s) : QString());
    } else if (call.startsWith(QLatin1String("text"))) {
        for (auto type : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                          QAccessible::LineBoundary, QAccessible::ParagraphBoundary, QAccessible::NoBoundary}) {
            // Seeded with -2 so a call that leaves s or e unset fails checkStretch.
            int s = -2, e = -2;
            const QString got = call == QLatin1String("textAt") ? t->textAtOffset(a, type, &s, &e)
                : call == QLatin1String("textBefore")           ? t->textBeforeOffset(a, type, &s, &e)
                                                                : t->textAfterOffset(a, type, &s, &e);
            checkStretch(got, s, e);
            // For a = -1 or a = n + 1, every boundary type must report no stretch.
            if (!inside)
                QCOMPARE(s, -1);
        }
    } else if (call == QLatin1String("characterRect")) {
        const QRect r = t->characterRect(a);
        // A null rectangle exactly when a is outside [0, n]; otherwise it is one line tall.
        QCOMPARE(r.isNull(), !inside);
        if (inside)
            QCOMPARE(r.height(), v.lineHeight());
    } else if (call == QLatin1String("offsetAtPoint")) {
        // a and b become the point, so even points far off the widget must map to an offset in [0,
        // n].
        const int o = t->offsetAtPoint(QPoint(a, b));
        QVERIFY2(o >= 0 && o <= n, qPrintable(QString::number(o)));
    } else if (call == QLatin1String("selection")) {
        int s = -2, e = -2;
        t->selection(a, &s, &e);
        QVERIFY(s >= 0 && s <= e && e <= n);
    } else if (call == QLatin1String("setSelection") || call == QLatin1String("addSelection")) {
        if (call == QLatin1String("setSelection"))
            t->setSelection(0, a, b);
        else
            t->addSelection(a, b);
        // Both ends are clamped, then ordered: (9, 4) selects 5 units from 4, and (INT_MAX,
        // INT_MIN) selects the whole text.
        QCOMPARE(v.selStart(), qMin(clamp(a), clamp(b)));
        QCOMPARE(v.selLength(), qAbs(clamp(a) - clamp(b)));
        // Ends that clamp to the same offset, such as (-1, -1) to (0, 0), count as no selection.
        QCOMPARE(t->selectionCount(), clamp(a) != clamp(b) ? 1 : 0);
    } else if (call == QLatin1String("removeSelection")) {
        // A five-unit selection is set up first; only index 0 removes it, and any other index
        // leaves it in place.
        v.setSelStart(4);
        v.setSelLength(5);
        t->removeSelection(a);
        QCOMPARE(v.selLength(), a == 0 ? 0 : 5);
    } else if (call == QLatin1String("setCursorPosition") || call == QLatin1String("scrollToSubstring")) {
        if (call == QLatin1String("setCursorPosition"))
            t->setCursorPosition(a);
        else
            t->scrollToSubstring(a, b);
        // Both calls leave the cursor at clamp(a) with nothing selected.
        QCOMPARE(t->cursorPosition(), clamp(a));
        QCOMPARE(v.selLength(), 0);
    } else if (call == QLatin1String("attributes")) {
        int s = -2, e = -2;
        QVERIFY(t->attributes(a, &s, &e).isEmpty());
        // Attributes are empty and span the whole text for an inside offset, and -1..-1 otherwise.
        QCOMPARE(s, inside ? 0 : -1);
        QCOMPARE(e, inside ? n : -1);
    } else {
        // Edits: [clamp(a), clamp(b)), empty when b comes before a.
        const int s = clamp(a), e = qMax(s, clamp(b));
        if (call == QLatin1String("insertText")) {
            edit->insertText(a, QStringLiteral("X"));
            expectedText = full.left(s) + QStringLiteral("X") + full.mid(s);
        } else if (call == QLatin1String("deleteText")) {
            edit->deleteText(a, b);
            expectedText = full.left(s) + full.mid(e);
        } else {
            edit->replaceText(a, b, QStringLiteral("Y"));
            expectedText = full.left(s) + QStringLiteral("Y") + full.mid(e);
        }
    }
    QCOMPARE(v.text(), expectedText);
    // The count must follow the edit, e.g. n + 1 after inserting "X".
    QCOMPARE(t->characterCount(), int(expectedText.size()));
}

void TestTextEngineAccessible::readsAreCapped_data()
{
    QTest::addColumn<QString>("unit");   // repeated to just past the cap
    QTest::addColumn<int>("start");
    // One unit ends in CR LF, one holds a surrogate pair, one is a plain letter; repeating them
    // puts a CR LF or a pair at the cap for some starts.
    const QStringList units = {QStringLiteral("abc\r\n"), QStringLiteral("a") + astral(), QStringLiteral("x")};
    for (const QString &unit : units) {
        // Starts 0 to 4 shift where the cap falls within a unit; "abc\r\n" has five units, so
        // every position in it is tried.
        for (int start = 0; start < 5; ++start)
            QTest::addRow("%s from %d", qPrintable(QString(unit).replace(QLatin1String("\r\n"), QLatin1String("CRLF"))),
                          start)
                << unit << start;
    }
}

// No reply carries more than MaxTextUnits, whatever was asked for, and a
// piece ends on a whole character (never between CR and LF nor within a
// pair); the next piece is asked from where it ended.
void TestTextEngineAccessible::readsAreCapped()
{
    QFETCH(QString, unit);
    QFETCH(int, start);
    QString full;
    full.reserve(Max + 4096);
    // Grows by whole units to at least Max + 3000, so a reply from any start is cut by the cap.
    while (full.size() < Max + 3000)
        full += unit;
    TextEngineView &v = *m_view;
    v.setText(full);
    QAccessibleInterface *acc = QAccessible::queryAccessibleInterface(&v);
    QAccessibleTextInterface *t = acc->textInterface();
    QCOMPARE(t->characterCount(), int(full.size()));

    const auto checkPiece = [&](const QString &piece, int from) {
        // A piece is one short of Max when cutting at Max would split a CR LF or a pair.
        QVERIFY2(piece.size() <= Max && piece.size() >= Max - 1, qPrintable(QString::number(piece.size())));
        QCOMPARE(piece, full.mid(from, piece.size()));
        const int end = from + int(piece.size());
        // from is at most 4 and the piece at most Max, so end stays below full.size() and
        // full.at(end) is in range.
        QVERIFY(!(full.at(end - 1) == QLatin1Char('\r') && full.at(end) == QLatin1Char('\n')));
        QVERIFY(!full.at(end - 1).isHighSurrogate());
    };
    // An end of -1, INT_MAX or the text's length all ask past the cap and must give the same kind
    // of capped piece.
    checkPiece(t->text(start, -1), start);
    checkPiece(t->text(start, INT_MAX), start);
    checkPiece(t->text(start, int(full.size())), start);
    // Read piece by piece, the pieces make the whole text.
    QString joined;
    // Pieces skip checkPiece here, so the last, shorter one is allowed; each must be non-empty or
    // the loop would not advance.
    for (int at = 0; at < full.size();) {
        const QString piece = t->text(at, -1);
        QVERIFY(!piece.isEmpty());
        joined += piece;
        at += int(piece.size());
    }
    QCOMPARE(joined, full);
    if (start == 0) {
        // The accessible Value text is capped the same way as text().
        checkPiece(acc->text(QAccessible::Value), 0);
        int s = -1, e = -1;
        // NoBoundary is expected to give the stretch from 0, capped like the other reads.
        const QString whole = t->textAtOffset(5, QAccessible::NoBoundary, &s, &e);
        QCOMPARE(s, 0);
        QCOMPARE(e, int(whole.size()));
        checkPiece(whole, 0);
    }
    // One line longer than a reply gives the stretch around the offset.
    if (unit == QLatin1String("x")) {
        // For starts 0 to 4 this gives offsets at 0, a quarter, a half, three quarters and near
        // the end; 4 * (size / 4) never exceeds the size.
        const int at = start * (int(full.size()) / 4);
        int s = -1, e = -1;
        const QString line = t->textAtOffset(at, QAccessible::LineBoundary, &s, &e);
        QVERIFY2(s <= at && at <= e, qPrintable(QStringLiteral("%1 %2..%3").arg(at).arg(s).arg(e)));
        QCOMPARE(line, full.mid(s, e - s));
        // The "x" text has no break, so its single line is longer than Max and the reply is
        // exactly Max units around at.
        QCOMPARE(int(line.size()), Max);
    }
}

void TestTextEngineAccessible::rangeRectFromLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("one line") << QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    QTest::addRow("lines, an empty one, a break at the end")
        << QStringLiteral("first\r\n\r\nsecond wide line\r\nx\r\n");
    QTest::addRow("tabs and a short last line") << QStringLiteral("a\tb\r\n\tlonger line here\r\nz");
}

// On a text whose lines are all on screen, the rectangle of a range made
// from its lines is the union of its characters' rectangles, for every
// range; offsets outside the text are clamped, and an empty range has
// none.
void TestTextEngineAccessible::rangeRectFromLines()
{
    QFETCH(QString, text);
    TextEngineView &v = *m_view;
    v.setText(text);
    v.setSelStart(0);
    QAccessibleInterface *acc = QAccessible::queryAccessibleInterface(&v);
    // rangeRect is not part of Qt's interfaces, so the test needs the engine's own class; the cast
    // yields null if another class serves the view.
    auto *t = dynamic_cast<TextEngineAccessible *>(acc);
    QVERIFY(t);
    const int n = int(text.size());
    // Each range [s, e) is checked while the expected rectangle grows one character at a time; for
    // "abc", rangeRect(0, 3) equals characterRect(0) | characterRect(1) | characterRect(2).
    for (int s = 0; s <= n; ++s) {
        QRect united;
        QVERIFY(t->rangeRect(s, s).isNull());
        for (int e = s + 1; e <= n; ++e) {
            united |= t->characterRect(e - 1);
            QCOMPARE(t->rangeRect(s, e), united);
        }
    }
    // INT_MIN clamps to 0 and INT_MAX to n, and an end of -1 means the end of the text.
    QCOMPARE(t->rangeRect(INT_MIN, INT_MAX), t->rangeRect(0, n));
    QCOMPARE(t->rangeRect(0, -1), t->rangeRect(0, n));
    // A reversed range is empty rather than swapped, unlike setSelection.
    QVERIFY(t->rangeRect(5, 2).isNull());
    QVERIFY(t->rangeRect(INT_MAX, INT_MAX).isNull());
}

// QTEST_MAIN supplies main and the application object that the view needs.
QTEST_MAIN(TestTextEngineAccessible)
#include "tst_textengineaccessible.moc"
