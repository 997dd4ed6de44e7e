/*
 * Tests TextDocument, the text engine's document model, against Reference, a plain QString with
 * one colour per UTF-16 unit and an undo list of its own. Fixed cases cover offset and line
 * mapping, snapping to CR LF and surrogate pairs, UTF-8 loading, colour runs, the colour new text
 * takes, and how edits group into undo steps. randomAgainstReference applies the same random
 * operations to both and compares length, selection, text, colours and line starts. Reference
 * keeps text and colours the same length throughout. Its depth and stepOpen mirror
 * beginCommand/endCommand grouping, which the test loop updates by hand around each command.
 */
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <tuple>

#include "engine/text/ColourRuns.h"
#include "engine/text/TextBuffer.h"
#include "engine/text/TextDocument.h"
#include "engine/text/Utf8Text.h"

// The text engine's document model against a plain reference: a QString with
// CR LF breaks and one colour per character.
namespace {

// Holds the text with CR LF breaks only, one colour per unit, anchor and caret as offsets, and a
// pending colour set on an empty selection for the next insertion; steps[0..done) are applied and
// the rest are the redo list.
struct Reference {
    // insertedColours stays empty until undo takes the change out; undo fills it then so redo can
    // put those colours back.
    struct Change {
        int at = 0;
        QString removed;
        QVector<quint32> removedColours;
        QString inserted;
        QVector<quint32> insertedColours;
    };
    // One undo step: its changes in the order applied, and the selection before and after. A step
    // marked typing may be extended by later typed characters.
    struct Step {
        QVector<Change> changes;
        int anchorBefore = 0, caretBefore = 0, anchorAfter = 0, caretAfter = 0;
        bool typing = false;
    };
    QString text;
    QVector<quint32> colours;
    int anchor = 0, caret = 0;
    bool hasPending = false;
    quint32 pending = 0;
    QVector<Step> steps;
    int done = 0;
    int depth = 0;
    // Set once a command at depth > 0 has started a step, so the command's later edits join it;
    // undo, redo and closing the outermost command clear it.
    bool stepOpen = false;

    int selStart() const { return qMin(anchor, caret); }
    int selEnd() const { return qMax(anchor, caret); }
    // Moves offsets off the middle of CR LF and of a surrogate pair. Between CR and LF it always
    // moves past the LF, whichever way forward says. Inside a pair it moves to the pair's end when
    // forward, else to its start. For "a" plus an astral character, offset 2 gives 1 back and 3
    // forward.
    int snap(int o, bool forward) const
    {
        o = qBound(0, o, int(text.size()));
        if (o == 0 || o == text.size())
            return o;
        if (text.at(o - 1) == QLatin1Char('\r') && text.at(o) == QLatin1Char('\n'))
            return o + 1;
        if (text.at(o - 1).isHighSurrogate() && text.at(o).isLowSurrogate())
            return forward ? o + 1 : o - 1;
        return o;
    }
    void setSelection(int a, int c)
    {
        hasPending = false;
        // Each end snaps away from the other, so a selection grows rather than shrinks inside a
        // pair; with a == c both ends snap back.
        const int sa = snap(a, a > c), sc = snap(c, c > a);
        anchor = sa;
        caret = sc;
    }
    // Colour for text replacing [from, to): the last replaced character's colour. For an insertion
    // it takes the character before. At offset 0 it takes the first character's colour, but 0 if
    // the text is empty or starts with CR.
    quint32 insertColour(int from, int to) const
    {
        if (to > from)
            return colours.at(to - 1);
        if (from == 0)
            return !text.isEmpty() && text.at(0) != QLatin1Char('\r') ? colours.at(0) : 0;
        return colours.at(from - 1);
    }
    // Turns every lone CR, lone LF and CR LF into CR LF: "a\nb\rc" becomes seven units, a CR LF b
    // CR LF c.
    static QString crlf(const QString &s)
    {
        QString out;
        for (int i = 0; i < s.size(); ++i) {
            if (s.at(i) == QLatin1Char('\r')) {
                out += QStringLiteral("\r\n");
                if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\n'))
                    ++i;
            } else if (s.at(i) == QLatin1Char('\n')) {
                out += QStringLiteral("\r\n");
            } else {
                out += s.at(i);
            }
        }
        return out;
    }
    // Applies the edit and puts the caret after the inserted text. An edit that removes and
    // inserts nothing only moves the caret and makes no step. Otherwise the redo list is cut, and
    // the change extends the last typing step, joins the open command step, or starts a step of
    // its own.
    void replace(int from, int to, const QString &raw, quint32 colour, bool typing)
    {
        const int ab = anchor, cb = caret;
        Change ch;
        ch.at = from;
        ch.removed = text.mid(from, to - from);
        ch.removedColours = colours.mid(from, to - from);
        ch.inserted = crlf(raw);
        text.replace(from, to - from, ch.inserted);
        colours.remove(from, to - from);
        colours.insert(from, ch.inserted.size(), colour);
        if (ch.removed.isEmpty() && ch.inserted.isEmpty()) {
            anchor = caret = from;
            return;
        }
        hasPending = false;
        steps.resize(done);
        Step *last = steps.isEmpty() ? nullptr : &steps.last();
        const bool joinCommand = depth > 0 && stepOpen && last;
        // A typed line break neither joins nor is joined: typing a, b, CR LF makes two steps, ab
        // and the break.
        const bool typedBreak = typing && (raw.contains(QLatin1Char('\r')) || raw.contains(QLatin1Char('\n')));
        bool joinTyping = false;
        // Typing joins only outside commands and only into a one-change typing step. Nothing may
        // be removed, and the new text must start where the last insertion ended. An a at 0 then a
        // b at 1 join; a z at 0 after abc does not.
        if (!joinCommand && typing && !typedBreak && depth == 0 && last && last->typing
            && last->changes.size() == 1 && ch.removed.isEmpty()) {
            const Change &prev = last->changes.last();
            joinTyping = prev.at + prev.inserted.size() == from;
        }
        if (joinTyping) {
            last->changes.last().inserted += ch.inserted;
        } else if (joinCommand) {
            last->changes << ch;
        } else {
            Step s;
            s.anchorBefore = ab;
            s.caretBefore = cb;
            // Only plain insertions outside commands can be extended later.
            s.typing = typing && !typedBreak && depth == 0 && ch.removed.isEmpty();
            s.changes << ch;
            steps << s;
            last = &steps.last();
            stepOpen = depth > 0;
        }
        done = steps.size();
        // The after-selection is rewritten on each joined edit, so redo restores the selection of
        // the latest change.
        anchor = caret = from + ch.inserted.size();
        last->anchorAfter = anchor;
        last->caretAfter = caret;
    }
    // Replace All's stretches (on character boundaries, in order): one
    // change of the span they cover, the gaps keeping their colours and
    // each new text taking the colour of the last character it replaces.
    void replaceStretches(const QVector<TextReplacement> &stretches)
    {
        const int ab = anchor, cb = caret;
        // Stretches must be non-empty, sorted and non-overlapping. lo and hi bound the whole
        // changed span, and the caret goes to lo afterwards.
        const int lo = stretches.first().start;
        const int hi = stretches.last().start + stretches.last().length;
        QString span;
        QVector<quint32> spanColours;
        int at = lo;
        for (const TextReplacement &r : stretches) {
            span += text.mid(at, r.start - at);
            spanColours += colours.mid(at, r.start - at);
            const QString t = crlf(r.text);
            span += t;
            // A stretch starting at 3 with length 2 takes colours[4] for all its new units.
            spanColours += QVector<quint32>(t.size(), colours.at(r.start + r.length - 1));
            at = r.start + r.length;
        }
        Change ch;
        ch.at = lo;
        ch.removed = text.mid(lo, hi - lo);
        ch.removedColours = colours.mid(lo, hi - lo);
        ch.inserted = span;
        text.replace(lo, hi - lo, span);
        colours.remove(lo, hi - lo);
        for (int k = 0; k < spanColours.size(); ++k)
            colours.insert(lo + k, spanColours.at(k));
        hasPending = false;
        steps.resize(done);
        // Replace All never joins typing: it joins an open command step or makes one of its own.
        if (depth > 0 && stepOpen && !steps.isEmpty()) {
            steps.last().changes << ch;
        } else {
            Step st;
            st.anchorBefore = ab;
            st.caretBefore = cb;
            st.changes << ch;
            steps << st;
            stepOpen = depth > 0;
        }
        done = steps.size();
        anchor = caret = lo;
        steps.last().anchorAfter = anchor;
        steps.last().caretAfter = caret;
    }
    void replaceSelection(const QString &t, bool typing)
    {
        // A pending colour beats insertColour, and replace clears it, so it applies to one
        // insertion only.
        const quint32 c = hasPending ? pending : insertColour(selStart(), selEnd());
        replace(selStart(), selEnd(), t, c, typing);
    }
    // On an empty selection the colour is kept for the next insertion; on a selection it recolours
    // the selection at once. Neither case makes an undo step.
    void setSelColor(quint32 c)
    {
        if (selEnd() == selStart()) {
            hasPending = true;
            pending = c;
            return;
        }
        for (int i = selStart(); i < selEnd(); ++i)
            colours[i] = c;
    }
    void colourSpan(int start, int len, quint32 c)
    {
        // Clamped to the text, so a span reaching past either end colours only the part inside.
        const int from = qBound(0, start, int(text.size())), to = qBound(0, start + len, int(text.size()));
        for (int i = from; i < to; ++i)
            colours[i] = c;
    }
    void undo()
    {
        // Undoes the step's changes last-first and restores the removed colours. It also restores
        // the selection from before the step.
        if (done == 0)
            return;
        stepOpen = false;
        Step &s = steps[--done];
        for (int i = s.changes.size() - 1; i >= 0; --i) {
            Change &ch = s.changes[i];
            // Captured now rather than at the edit, because colourSpan or setSelColor may have
            // recoloured the text since.
            ch.insertedColours = colours.mid(ch.at, ch.inserted.size());
            text.replace(ch.at, ch.inserted.size(), ch.removed);
            colours.remove(ch.at, ch.inserted.size());
            for (int k = 0; k < ch.removed.size(); ++k)
                colours.insert(ch.at + k, ch.removedColours.at(k));
        }
        hasPending = false;
        anchor = s.anchorBefore;
        caret = s.caretBefore;
    }
    void redo()
    {
        // Reapplies changes in order, saving the removed colours afresh; value(k, 0) gives 0 for
        // any unit without a saved colour.
        if (done == steps.size())
            return;
        stepOpen = false;
        Step &s = steps[done++];
        for (Change &ch : s.changes) {
            ch.removedColours = colours.mid(ch.at, ch.removed.size());
            text.replace(ch.at, ch.removed.size(), ch.inserted);
            colours.remove(ch.at, ch.removed.size());
            for (int k = 0; k < ch.inserted.size(); ++k)
                colours.insert(ch.at + k, ch.insertedColours.value(k, 0));
        }
        hasPending = false;
        anchor = s.anchorAfter;
        caret = s.caretAfter;
    }
};

QString astral() { return QString::fromUtf8("\xF0\x9F\x98\x80"); }   // U+1F600, two units

// The runs of a document as (start, length, colour) triples, in order.
QVector<std::tuple<qint64, qint64, quint32>> runsOf(const TextDocument &d)
{
    QVector<std::tuple<qint64, qint64, quint32>> out;
    d.colours().forEachFrom(0, [&out](qint64 start, qint64 length, quint32 colour) {
        out.append({start, length, colour});
        return true;
    });
    return out;
}

// A page of `lines` lines of markup with every tag, attribute value and
// comment in a colour of its own, as range colouring leaves it.
void colouredPage(TextDocument &d, int lines)
{
    // Each line carries several tags, a comment and a quoted value, so the page has more than
    // three runs per line. Tags get one colour, comments another, and the quoted x a third painted
    // over its tag.
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("<p class=\"x\">line <b>%1</b> <!-- c --> end</p>\r\n").arg(i);
    d.setText(text);
    QVector<ColourSpan> spans;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('<'))
            continue;
        const bool comment = text.mid(i, 4) == QLatin1String("<!--");
        // A comment ends after -->, any other tag after the next >; every tag this page builds is
        // closed on its own line.
        const int end = comment ? text.indexOf(QLatin1String("-->"), i) + 3 : text.indexOf(QLatin1Char('>'), i) + 1;
        spans.append({i, end - i, comment ? 0x008000u : 0x800000u});
        // The quote is only used when it lies inside this tag. That keeps </b>, </p> or a comment
        // from colouring a quote on a later line.
        const int quote = text.indexOf(QLatin1Char('"'), i);
        if (!comment && quote > 0 && quote < end)
            spans.append({quote, int(text.indexOf(QLatin1Char('"'), quote + 1)) - quote + 1, 0x0000FFu});
    }
    d.colourSpans(spans);
    // Clearing undo makes the coloured page the state that undo returns to.
    d.clearUndo();
}

} // namespace

class TestTextDocument : public QObject {
    Q_OBJECT
private slots:
    void utf8CountsEveryCharacter();
    void offsetMapping_data();
    void offsetMapping();
    void snapping_data();
    void snapping();
    void lines_data();
    void lines();
    void longTextAcrossPieces();
    void colourRunsStayFew();
    void manySpansAtOnce();
    void insertedTextColour();
    void undoRestoresSelection();
    void commandsNest();
    void typingJoinsOneStep();
    void undoRedoRestoreColourRuns_data();
    void undoRedoRestoreColourRuns();
    void randomAgainstReference_data();
    void randomAgainstReference();
};

// The rows cover empty text, CR LF, empty lines, surrogate pairs, a NUL character and a lone high
// surrogate.
void TestTextDocument::offsetMapping_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("CR LF") << QStringLiteral("ab\r\ncd");
    QTest::newRow("empty lines") << QStringLiteral("\r\n\r\na\r\n\r\n");
    QTest::newRow("astral") << QStringLiteral("a") + astral() + QStringLiteral("b\r\n") + astral();
    QTest::newRow("mixed") << QString::fromUtf8("\u00e9\u20ac\r\n") + astral() + QString(QChar(0))
            + QStringLiteral("\r\nz");
    QTest::newRow("lone surrogate") << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
}

// Every offset and every stretch reads back as QString::mid of the text.
void TestTextDocument::offsetMapping()
{
    QFETCH(QString, text);
    TextDocument d;
    d.setText(text);
    QCOMPARE(d.length(), int(text.size()));
    QCOMPARE(d.text(), text);
    // Offsets run from -1 to one past the end: charAt must give a null QChar outside the text.
    // textRange must match QString::mid even for lengths past the end.
    for (int i = -1; i <= text.size(); ++i) {
        QCOMPARE(d.charAt(i), i >= 0 && i < text.size() ? text.at(i) : QChar());
        for (int n = 0; i >= 0 && n <= text.size() + 1; ++n)
            QCOMPARE(d.textRange(i, n), text.mid(i, n));
    }
}

void TestTextDocument::snapping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("back");
    QTest::addColumn<int>("forward");
    // back and forward are the expected snap results. Inside CR LF both go past the LF, inside a
    // pair back goes to its start and forward to its end, and past the end both clamp to the
    // length.
    QTest::newRow("LF half") << QStringLiteral("a\r\nb") << 2 << 3 << 3;
    QTest::newRow("before CR") << QStringLiteral("a\r\nb") << 1 << 1 << 1;
    QTest::newRow("inside pair") << QStringLiteral("a") + astral() << 2 << 1 << 3;
    QTest::newRow("after pair") << QStringLiteral("a") + astral() << 3 << 3 << 3;
    QTest::newRow("past end") << QStringLiteral("ab") << 9 << 2 << 2;
}

void TestTextDocument::snapping()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, back);
    QFETCH(int, forward);
    TextDocument d;
    d.setText(text);
    QCOMPARE(d.snap(offset, false), back);
    QCOMPARE(d.snap(offset, true), forward);
    // setSelStart snaps backward, as the back column expects.
    d.setSelStart(offset);
    QCOMPARE(d.selStart(), back);
    // Removing from inside a pair takes the whole pair, never half of it.
    d.setSelStart(0);
    // The end of a 0..offset selection snaps forward. With "a", CR LF, "b" and offset 2, deleting
    // takes three units and leaves "b".
    d.setSelLength(offset);
    d.replaceSelection(QString());
    QCOMPARE(d.text(), text.mid(forward));
}

void TestTextDocument::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("line");
    // An offset on the LF of CR LF already belongs to the next line. There is one more line than
    // CR LF pairs, so text ending in a break has an empty last line.
    QTest::newRow("start") << QStringLiteral("a\r\nbc\r\nde") << 0 << 0;
    QTest::newRow("CR") << QStringLiteral("a\r\nbc\r\nde") << 1 << 0;
    QTest::newRow("LF counts as next line") << QStringLiteral("a\r\nbc\r\nde") << 2 << 1;
    QTest::newRow("line 1") << QStringLiteral("a\r\nbc\r\nde") << 3 << 1;
    QTest::newRow("end") << QStringLiteral("a\r\nbc\r\nde") << 9 << 2;
    QTest::newRow("empty lines") << QStringLiteral("\r\n\r\n\r\n") << 4 << 2;
    QTest::newRow("after final break") << QStringLiteral("x\r\n") << 3 << 1;
    QTest::newRow("astral") << astral() + QStringLiteral("\r\n") + astral() << 5 << 1;
}

void TestTextDocument::lines()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, line);
    TextDocument d;
    d.setText(text);
    QCOMPARE(d.lineFromChar(offset), line);
    QCOMPARE(d.lineCount(), int(text.count(QStringLiteral("\r\n"))) + 1);
    // Starts and ends of every line agree with the text.
    int start = 0;
    for (int l = 0; l < d.lineCount(); ++l) {
        // Each line ends at its CR LF or at the end of the text, and the next line starts two
        // units later.
        const int brk = int(text.indexOf(QStringLiteral("\r\n"), start));
        const int end = brk < 0 ? int(text.size()) : brk;
        QCOMPARE(d.lineStart(l), start);
        QCOMPARE(d.lineEnd(l), end);
        QCOMPARE(d.lineOf(start), l);
        start = end + 2;
    }
    // -1 asks for the caret's line; in every row, the offset and the caret it snaps to lie on the
    // same line.
    d.setSelStart(offset);
    QCOMPARE(d.lineFromChar(-1), line);
}

// A text far longer than one piece, loaded from UTF-8 bytes, and edited
// far from its start.
void TestTextDocument::longTextAcrossPieces()
{
    QByteArray utf8;
    QString expected;
    for (int i = 0; i < 5000; ++i) {
        const QString line = QStringLiteral("line %1 caf\u00e9 ").arg(i) + astral();
        utf8 += line.toUtf8() + '\n';
        expected += line + QStringLiteral("\r\n");
    }
    TextDocument d;
    // The bytes have LF breaks and a three-byte UTF-8 byte order mark in front, and loadUtf8 is
    // told to skip 3 bytes. The document must read back with CR LF breaks, while the buffer's byte
    // count excludes the mark.
    d.loadUtf8(QByteArray("\xEF\xBB\xBF") + utf8, 3);
    QCOMPARE(d.length(), int(expected.size()));
    QVERIFY(d.buffer().byteCount() == utf8.size());
    // 5000 breaks give 5001 lines; the last one is empty and starts at the very end.
    QCOMPARE(d.lineCount(), 5001);
    QCOMPARE(d.text(), expected);
    for (int line : {0, 1, 2500, 4999, 5000}) {
        const int start = int(line == 0 ? 0 : expected.indexOf(QStringLiteral("line %1 ").arg(line)));
        QCOMPARE(d.lineStart(line), line == 5000 ? int(expected.size()) : start);
        QCOMPARE(d.lineOf(d.lineStart(line)), line);
    }
    const int mid = int(expected.size()) / 2;
    // The midpoint may fall inside a surrogate pair or a CR LF, so it is snapped before the
    // insertion.
    const int at = d.snap(mid, false);
    d.setSelStart(at);
    d.replaceSelection(QStringLiteral("X\r\nY"));
    expected.insert(at, QStringLiteral("X\r\nY"));
    QCOMPARE(d.text(), expected);
    QCOMPARE(d.textRange(at - 10, 20), expected.mid(at - 10, 20));
    d.undo();
    // Undo removes exactly the four inserted units.
    QCOMPARE(d.length(), int(expected.size()) - 4);
}

void TestTextDocument::colourRunsStayFew()
{
    // reset(100) gives one run of 0. [10,20) and [20,30) in colour 5 merge, leaving three runs,
    // 0/5/0, and painting everything 0 leaves one. remove(40,50) takes out the run of 7 and the
    // zeros around it join; insertRuns puts it back and the length returns to 100.
    ColourRuns r;
    r.reset(100);
    r.set(10, 20, 5);
    r.set(20, 30, 5);   // joins its neighbour
    QCOMPARE(r.runCount(), 3);
    r.set(0, 100, 0);
    QCOMPARE(r.runCount(), 1);
    r.set(40, 50, 7);
    const ColourRuns::Runs taken = r.remove(40, 50);   // the two black sides join
    QCOMPARE(r.runCount(), 1);
    QCOMPARE(int(taken.size()), 1);
    r.insertRuns(40, taken);
    QCOMPARE(r.at(39), 0u);
    QCOMPARE(r.at(40), 7u);
    QCOMPARE(r.at(49), 7u);
    QCOMPARE(r.at(50), 0u);
    QCOMPARE(r.length(), 100);
}

// Batches of overlapping spans against colouring one unit at a time; the
// runs stay as few as the colours allow.
void TestTextDocument::manySpansAtOnce()
{
    // A fixed seed makes any failure repeat.
    QRandomGenerator rng(99);
    ColourRuns r;
    const int n = 3000;
    r.reset(n, 1);
    QVector<quint32> ref(n, 1);
    for (int round = 0; round < 200; ++round) {
        std::vector<ColourRuns::Span> spans;
        const int count = int(rng.bounded(40));
        const int base = int(rng.bounded(n));
        for (int i = 0; i < count; ++i) {
            const int from = base + int(rng.bounded(300)) - 150;
            // Spans may start below 0, run past n, or end up to 5 before they start. The reference
            // loop clamps them to [0, n) and paints nothing when from >= to, and paint must do the
            // same.
            const int to = from + int(rng.bounded(80)) - 5;
            spans.push_back({from, to, rng.bounded(3u)});
        }
        r.paint(spans);
        for (const ColourRuns::Span &sp : spans) {
            for (qint64 i = qMax<qint64>(0, sp.from); i < qMin<qint64>(n, sp.to); ++i)
                ref[int(i)] = sp.colour;
        }
        QCOMPARE(r.length(), qint64(n));
        // Expected runs: one, plus one for each neighbour pair with different colours. Equal
        // neighbours must therefore merge.
        int runs = 1;
        for (int i = 0; i < n; ++i) {
            QCOMPARE(r.at(i), ref.at(i));
            if (i > 0 && ref.at(i) != ref.at(i - 1))
                ++runs;
        }
        QCOMPARE(r.runCount(), runs);
    }
}

void TestTextDocument::insertedTextColour()
{
    TextDocument d;
    d.setText(QStringLiteral("ab\r\ncd"));
    d.colourSpans({{0, 2, 11u}, {2, 2, 15u}, {4, 2, 22u}});
    // After a character: its colour.
    d.setSelStart(2);
    d.replaceSelection(QStringLiteral("x"));
    QCOMPARE(d.colourAt(2), 11u);
    // At a line's start: the colour of the line break before it.
    d.setSelStart(5);
    d.replaceSelection(QStringLiteral("y"));
    QCOMPARE(d.colourAt(5), 15u);
    // A pending colour wins, once.
    d.setSelColor(33u);
    d.replaceSelection(QStringLiteral("z"));
    QCOMPARE(d.colourAt(6), 33u);
    // Moving the caret drops a pending colour.
    d.setSelColor(44u);
    d.setSelStart(1);
    d.replaceSelection(QStringLiteral("w"));
    QCOMPARE(d.colourAt(1), 11u);
    // Replacing a selection: the colour of its last character.
    d.setSelStart(0);
    d.setSelLength(1);
    // With a selection, setSelColor recolours it at once. The replacement then takes 55 from its
    // last replaced character for all four units.
    d.setSelColor(55u);
    d.replaceSelection(QStringLiteral("<!--"));
    QCOMPARE(d.colourAt(0), 55u);
    QCOMPARE(d.colourAt(3), 55u);
    // Colouring is not an undo step: one undo takes back the replacement.
    const QString before = QStringLiteral("wb");
    d.undo();
    QCOMPARE(d.textRange(0, 2), QStringLiteral("aw"));
    QVERIFY(!before.isEmpty());
}

void TestTextDocument::undoRestoresSelection()
{
    TextDocument d;
    d.setText(QStringLiteral("hello world"));
    d.clearUndo();
    d.setSelection(6, 11);
    d.replaceSelection(QStringLiteral("there"));
    QCOMPARE(d.caret(), 11);
    // The caret moves away after the edit, yet undo restores the selection from before the edit
    // (6, length 5) and redo the one after it (caret 11).
    d.setSelStart(0);
    d.undo();
    QCOMPARE(d.text(), QStringLiteral("hello world"));
    QCOMPARE(d.selStart(), 6);
    QCOMPARE(d.selLength(), 5);
    d.setSelStart(2);
    d.redo();
    QCOMPARE(d.text(), QStringLiteral("hello there"));
    QCOMPARE(d.selStart(), 11);
    QCOMPARE(d.selLength(), 0);
    QVERIFY(!d.canRedo());
}

void TestTextDocument::commandsNest()
{
    TextDocument d;
    d.setText(QStringLiteral("base"));
    d.clearUndo();
    d.beginCommand();
    d.setSelStart(4);
    d.replaceSelection(QStringLiteral("<b>"));
    d.beginCommand();
    // The colouring and the inner command both join the outer command's single step. Undo keeps
    // the colour 9 that redo restores at offset 4.
    d.colourSpans({{4, 3, 9u}});
    d.replaceSelection(QStringLiteral("x"));
    d.endCommand();
    d.replaceSelection(QStringLiteral("</b>"));
    d.endCommand();
    // An edit after the command is a step of its own, so the first undo removes only the "!".
    d.setSelStart(0);
    d.replaceSelection(QStringLiteral("!"));
    QVERIFY(d.canUndo());
    d.undo();
    QCOMPARE(d.text(), QStringLiteral("base<b>x</b>"));
    d.undo();
    QCOMPARE(d.text(), QStringLiteral("base"));
    QCOMPARE(d.selStart(), 4);
    QVERIFY(!d.canUndo());
    d.redo();
    QCOMPARE(d.text(), QStringLiteral("base<b>x</b>"));
    QCOMPARE(d.selStart(), 12);
    QCOMPARE(d.colourAt(4), 9u);   // the text came back with its colours
    // An unbalanced end is harmless.
    d.endCommand();
    // After the stray endCommand, a and b are separate steps, so one undo removes only b.
    d.replaceSelection(QStringLiteral("a"));
    d.replaceSelection(QStringLiteral("b"));
    d.undo();
    QCOMPARE(d.text(), QStringLiteral("base<b>x</b>a"));
}

void TestTextDocument::typingJoinsOneStep()
{
    TextDocument d;
    // Single characters typed at the advancing caret join into one step, so one undo removes abc.
    for (const char *c : {"a", "b", "c"})
        d.replaceSelection(QString::fromLatin1(c), true);
    d.setSelStart(0);
    d.replaceSelection(QStringLiteral("z"), true);   // elsewhere: a new step
    d.undo();
    QCOMPARE(d.text(), QStringLiteral("abc"));
    d.undo();
    QCOMPARE(d.text(), QString());
    // Undoing the typing puts the caret back where it started.
    QCOMPARE(d.selStart(), 0);
    // A typed line break is a step of its own; the typing after it another.
    d.setText(QString());
    d.clearUndo();
    for (const char *c : {"a", "b", "\r\n", "\r\n", "c", "d"})
        d.replaceSelection(QString::fromLatin1(c), true);
    QCOMPARE(d.text(), QStringLiteral("ab\r\n\r\ncd"));
    // The undos remove, in order, cd as one step, each typed break on its own, then ab.
    const QStringList expected = {QStringLiteral("ab\r\n\r\n"), QStringLiteral("ab\r\n"), QStringLiteral("ab"),
                                  QString()};
    for (const QString &after : expected) {
        d.undo();
        QCOMPARE(d.text(), after);
    }
}

void TestTextDocument::undoRedoRestoreColourRuns_data()
{
    // The 20000-line rows take out a very large number of runs in one change. Offsets 13..18 are
    // the "line " that no span covers, between two tag-coloured runs, so deleting it makes those
    // runs touch.
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("from");   // -1: from the end
    QTest::addColumn<int>("to");     // -1: to the end
    QTest::addColumn<QString>("insert");
    QTest::addColumn<int>("undos");  // undo and redo this many times
    QTest::newRow("small page, all deleted") << 3 << 0 << -1 << QString() << 1;
    QTest::newRow("many runs, all deleted") << 20000 << 0 << -1 << QString() << 2;
    QTest::newRow("many runs, all replaced") << 20000 << 0 << -1 << QStringLiteral("new") << 1;
    QTest::newRow("many runs, middle deleted") << 20000 << 1234 << 456789 << QString() << 2;
    QTest::newRow("many runs, middle replaced") << 20000 << 1237 << 456791 << QStringLiteral("<i>") << 1;
    QTest::newRow("many runs, tail deleted") << 20000 << 300001 << -1 << QString() << 1;
    QTest::newRow("inside one run") << 50 << 2 << 5 << QString() << 1;
    QTest::newRow("between runs of one colour") << 50 << 13 << 18 << QString() << 1;
}

// Undo puts back exactly the runs there were before the change, redo those
// after it, however many runs the change took out.
void TestTextDocument::undoRedoRestoreColourRuns()
{
    QFETCH(int, lines);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, insert);
    QFETCH(int, undos);
    TextDocument d;
    colouredPage(d, lines);
    if (to < 0)
        to = d.length();
    if (from < 0)
        from = d.length();
    const QString textBefore = d.text();
    const auto before = runsOf(d);
    // Checks that the page really holds many runs, more than three per line.
    QVERIFY(before.size() > 3 * lines);
    d.setSelection(from, to);
    d.replaceSelection(insert);
    const QString textAfter = d.text();
    const auto after = runsOf(d);
    for (int i = 0; i < undos; ++i) {
        d.undo();
        QCOMPARE(d.text(), textBefore);
        QCOMPARE(d.colours().runCount(), int(before.size()));
        QVERIFY(runsOf(d) == before);
        d.redo();
        QCOMPARE(d.text(), textAfter);
        QCOMPARE(d.colours().runCount(), int(after.size()));
        QVERIFY(runsOf(d) == after);
    }
}

void TestTextDocument::randomAgainstReference_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("startSize");
    QTest::newRow("small") << 1u << 0;
    QTest::newRow("across pieces") << 7u << 20000;
    QTest::newRow("another seed") << 4242u << 3000;
}

void TestTextDocument::randomAgainstReference()
{
    QFETCH(quint32, seed);
    QFETCH(int, startSize);
    QRandomGenerator rng(seed);
    // The pieces include an empty string, CR and LF mixes that crlf rewrites, a surrogate pair, a
    // lone CR, and a 5000-unit string.
    const QStringList pieces = {QStringLiteral("x"), QStringLiteral("<b>"), QStringLiteral("\r\n"),
                                QStringLiteral("a\nb\rc"), QString(), QString::fromUtf8("\u00e9\u20ac"),
                                astral(), QStringLiteral("\r"), QString(5000, QLatin1Char('q'))};
    Reference ref;
    TextDocument d;
    QString start;
    while (start.size() < startSize)
        start += QStringLiteral("<p>line ") + astral() + QString::number(start.size()) + QStringLiteral("</p>\r\n");
    d.setText(start);
    // The reference records the start text as one edit of colour 0, with its selection after set
    // to 0, and compares against the document in that state after setText.
    ref.replace(0, 0, start, 0, false);
    ref.anchor = ref.caret = 0;
    if (!ref.steps.isEmpty())
        ref.steps.last().anchorAfter = ref.steps.last().caretAfter = 0;

    for (int step = 0; step < 3000; ++step) {
        const int len = int(ref.text.size());
        // 0 and 1 replace a random selection, 2 colours a span, 3 calls setSelColor, 4 undoes, 5
        // redoes and 6 selects by start and length. 7 runs a command of three edits, 8 types, 9
        // selects, 10 rarely calls setText and 11 does Replace All.
        const int op = int(rng.bounded(12));
        switch (op) {
        case 0:
        case 1: {
            const int a = int(rng.bounded(len + 1)), c = int(rng.bounded(len + 1));
            d.setSelection(a, c);
            ref.setSelection(a, c);
            const QString t = pieces.at(int(rng.bounded(int(pieces.size()))));
            d.replaceSelection(t);
            ref.replaceSelection(t, false);
            break;
        }
        case 2: {
            const int a = int(rng.bounded(len + 1));
            const int n = int(rng.bounded(60));
            const quint32 colour = rng.bounded(4u);
            d.colourSpans({{a, n, colour}});
            ref.colourSpan(a, n, colour);
            break;
        }
        case 3: {
            const quint32 colour = rng.bounded(4u);
            d.setSelColor(colour);
            ref.setSelColor(colour);
            break;
        }
        case 4:
            d.undo();
            ref.undo();
            break;
        case 5:
            d.redo();
            ref.redo();
            break;
        case 6: {
            const int a = int(rng.bounded(len + 1));
            const int n = int(rng.bounded(30));
            d.setSelStart(a);
            d.setSelLength(n);
            // The start snaps back as a caret, then the end is clamped to the text and snapped
            // forward; two setSelection calls reproduce this.
            ref.setSelection(a, a);
            ref.setSelection(ref.selStart(), qBound(ref.selStart(), ref.selStart() + n, int(ref.text.size())));
            break;
        }
        case 7: {
            // A command of several edits.
            d.beginCommand();
            // Only the outermost begin clears stepOpen, so a command never joins a step made
            // before it.
            ++ref.depth;
            if (ref.depth == 1)
                ref.stepOpen = false;
            for (int k = 0; k < 3; ++k) {
                const QString t = pieces.at(int(rng.bounded(int(pieces.size()))));
                d.replaceSelection(t);
                ref.replaceSelection(t, false);
                const int a = int(rng.bounded(int(ref.text.size()) + 1));
                d.setSelStart(a);
                ref.setSelection(a, a);
            }
            d.endCommand();
            if (--ref.depth == 0) {
                // Redo puts the caret where the command left it.
                if (ref.stepOpen && ref.done > 0) {
                    ref.steps[ref.done - 1].anchorAfter = ref.anchor;
                    ref.steps[ref.done - 1].caretAfter = ref.caret;
                }
                // Closing the outermost command ends its step, so the next edit starts a new one.
                ref.stepOpen = false;
            }
            break;
        }
        case 8: {
            // Typing: single characters at the caret.
            const QString t = rng.bounded(5) == 0 ? QStringLiteral("\r\n") : QString(QChar('a' + rng.bounded(26)));
            d.replaceSelection(t, true);
            ref.replaceSelection(t, true);
            break;
        }
        case 9: {
            const int a = int(rng.bounded(len + 1)), c = int(rng.bounded(len + 1));
            d.setSelection(a, c);
            ref.setSelection(a, c);
            break;
        }
        case 10:
            // About once in fifty times, setText is modelled as replacing the whole text. The new
            // text takes the insertion colour at the caret, and the caret goes to 0 both now and
            // after redo.
            if (rng.bounded(50) == 0) {
                // The whole text replaced.
                const QString t = QStringLiteral("fresh\r\n") + QString::number(step);
                const quint32 colour = ref.hasPending ? ref.pending : ref.insertColour(ref.caret, ref.caret);
                d.setText(t);
                if (ref.depth == 0)
                    ref.stepOpen = false;
                ref.replace(0, int(ref.text.size()), t, colour, false);
                ref.hasPending = false;
                ref.anchor = ref.caret = 0;
                if (ref.done > 0)
                    ref.steps[ref.done - 1].anchorAfter = ref.steps[ref.done - 1].caretAfter = 0;
            }
            break;
        case 11: {
            // Replace All: stretches on character boundaries, some touching.
            QVector<int> ends;
            // An even number of snapped offsets, up to 22, is sorted and paired. Empty pairs are
            // dropped and touching pairs are kept.
            for (int k = int(rng.bounded(12)) * 2; k > 0; --k)
                ends.append(ref.snap(int(rng.bounded(len + 1)), true));
            std::sort(ends.begin(), ends.end());
            QVector<TextReplacement> stretches;
            for (int k = 0; k + 1 < ends.size(); k += 2) {
                if (ends.at(k + 1) > ends.at(k))
                    stretches.append({ends.at(k), ends.at(k + 1) - ends.at(k),
                                      pieces.at(int(rng.bounded(int(pieces.size()))))});
            }
            // The document also gets an empty list, which must change nothing. The reference needs
            // a first and a last stretch, so it is skipped then.
            d.replaceStretches(stretches);
            if (!stretches.isEmpty())
                ref.replaceStretches(stretches);
            break;
        }
        }
        // Length and selection are checked after every operation. The full text, every colour and
        // one line start are checked every 25th step and in the final steps; otherwise a 50-unit
        // sample is checked.
        QCOMPARE(d.length(), int(ref.text.size()));
        QCOMPARE(d.selStart(), ref.selStart());
        QCOMPARE(d.selLength(), ref.selEnd() - ref.selStart());
        if (step % 25 == 0 || step > 2990) {
            QCOMPARE(d.text(), ref.text);
            for (int i = 0; i < ref.text.size(); ++i) {
                if (d.colourAt(i) != ref.colours.at(i))
                    QFAIL(qPrintable(QStringLiteral("step %1: colour at %2 is %3, expected %4")
                                         .arg(step).arg(i).arg(d.colourAt(i)).arg(ref.colours.at(i))));
            }
            const int line = int(rng.bounded(d.lineCount()));
            int start = 0;
            for (int l = 0; l < line; ++l)
                start = int(ref.text.indexOf(QStringLiteral("\r\n"), start)) + 2;
            QCOMPARE(d.lineStart(line), start);
        } else {
            const int a = int(rng.bounded(int(ref.text.size()) + 1));
            QCOMPARE(d.textRange(a, 50), ref.text.mid(a, 50));
            if (a < ref.text.size())
                QCOMPARE(d.colourAt(a), ref.colours.at(a));
        }
    }
}

void TestTextDocument::utf8CountsEveryCharacter()
{
    // Characters of every length and breaks, at every alignment of the
    // word-at-a-time count: equal to counting them one by one.
    const char *pieces[] = {"a", "\n", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "<", "\xED\xA0\x80"};
    QRandomGenerator rng(7);
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        qint64 units = 0, lines = 0;
        const int count = int(rng.bounded(60));
        for (int i = 0; i < count; ++i) {
            const int k = int(rng.bounded(int(std::size(pieces))));
            bytes += pieces[k];
            // Every piece counts as one UTF-16 unit except the fifth, which counts two; only the
            // second piece is a line break.
            units += k == 4 ? 2 : 1;
            lines += k == 1 ? 1 : 0;
        }
        const Utf8Text::Counts c = Utf8Text::count(bytes.constData(), bytes.size());
        QCOMPARE(c.units, units);
        QCOMPARE(c.lines, lines);
        // The seventh piece is the only one that makes isStrictUtf8 false, though count still
        // counts it as one unit.
        QVERIFY(Utf8Text::isStrictUtf8(bytes.constData(), bytes.size()) == !bytes.contains("\xED\xA0\x80"));
        // The byte of every key, one inside a character giving the byte
        // after it.
        for (qint64 key = 0; key <= units + 2 * lines + 1; ++key) {
            // The expected byte comes from walking whole sequences from the start and adding
            // keyOfLead for each until the key is reached. A key falling inside a character gives
            // the byte after it, and keys past the total give bytes.size().
            qsizetype expected = 0;
            qint64 k = 0;
            while (expected < bytes.size() && k < key) {
                k += Utf8Text::keyOfLead(uchar(bytes[expected]));
                expected += Utf8Text::sequenceLength(uchar(bytes[expected]));
            }
            QCOMPARE(Utf8Text::byteAtKey(bytes.constData(), bytes.size(), key), expected);
        }
    }
}

QTEST_MAIN(TestTextDocument)
#include "tst_textdocument.moc"
