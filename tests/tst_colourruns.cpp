// The packed colour runs against a plain array of colours: many colours
// (more than a short run can name), long and short runs, edits that cut
// blocks, and runs that stay as few as the colours allow.
#include <QRandomGenerator>
#include <QTest>

#include "engine/text/ColourRuns.h"

namespace {

// Counts maximal stretches of equal neighbours, the count ColourRuns must keep if it always merges
// neighbours of one colour; for {5,5,7,5} it starts at 1, adds 0, then 1, then 1, giving 3; empty
// gives 0.
int runsOf(const QVector<quint32> &ref)
{
    int runs = ref.isEmpty() ? 0 : 1;
    for (int i = 1; i < ref.size(); ++i)
        runs += ref.at(i) != ref.at(i - 1);
    return runs;
}

} // namespace

class TstColourRuns : public QObject {
    Q_OBJECT
private slots:
    void randomEditsAgainstArray_data();
    void randomEditsAgainstArray();
    void runsOfMarkupTakeAboutAByte();
    void stretchesPutBackAgainstArray_data();
    void stretchesPutBackAgainstArray();
};

void TstColourRuns::randomEditsAgainstArray_data()
{
    QTest::addColumn<int>("colours");
    QTest::addColumn<int>("longest");
    QTest::newRow("few colours, short runs") << 3 << 12;
    QTest::newRow("many colours, short runs") << 40 << 10;
    QTest::newRow("many colours, long runs") << 300 << 5000;
}

// 600 rounds of random paint, insert, remove and set are mirrored on a plain array of 20000 zeros;
// after each round the length and the run count must match the array's.
void TstColourRuns::randomEditsAgainstArray()
{
    QFETCH(int, colours);
    QFETCH(int, longest);
    // A fixed seed makes a failing sequence repeat exactly.
    QRandomGenerator rng(7);
    ColourRuns r;
    QVector<quint32> ref(20000, 0);
    r.reset(ref.size());
    for (int round = 0; round < 600; ++round) {
        const int kind = int(rng.bounded(4));
        const qint64 n = ref.size();
        if (kind == 0) {
            std::vector<ColourRuns::Span> spans;
            const int base = int(rng.bounded(int(n)));
            for (int i = 0; i < 30; ++i) {
                // Spans start up to `longest` before or after base, so they can begin below zero
                // or end past the length; the array copy below clips to 0..n, and paint must clip
                // the same way.
                const qint64 from = base + rng.bounded(2 * longest) - longest;
                // Colours start at 0x10000, so no painted colour equals the zero fill.
                spans.push_back({from, from + 1 + rng.bounded(longest), 0x10000u + rng.bounded(quint32(colours))});
            }
            r.paint(spans);
            // Later spans overwrite earlier ones in the array, so paint is held to the same
            // last-wins order for overlapping spans.
            for (const auto &sp : spans) {
                for (qint64 i = qMax<qint64>(0, sp.from); i < qMin(n, sp.to); ++i)
                    ref[int(i)] = sp.colour;
            }
        } else if (kind == 1) {
            // at may equal n, which is an insert at the very end.
            const qint64 at = rng.bounded(int(n) + 1);
            const qint64 len = 1 + rng.bounded(longest);
            const quint32 c = 0x10000u + rng.bounded(quint32(colours));
            r.insert(at, len, c);
            ref.insert(int(at), int(len), c);
        } else if (kind == 2 && n > 100) {
            const qint64 from = rng.bounded(int(n));
            const qint64 to = qMin(n, from + 1 + rng.bounded(longest));
            // The removed runs are expanded and compared cell by cell with the cut slice, and
            // their lengths must add up to the width removed.
            const ColourRuns::Runs taken = r.remove(from, to);
            QVector<quint32> cut = ref.mid(int(from), int(to - from));
            ref.remove(int(from), int(to - from));
            qint64 total = 0;
            int k = 0;
            for (const auto &run : taken) {
                for (qint64 i = 0; i < run.length; ++i)
                    QCOMPARE(run.colour, cut.at(k++));
                total += run.length;
            }
            QCOMPARE(total, to - from);
            // Half the time the runs go back where they came from, so they must merge again with
            // their neighbours.
            if (rng.bounded(2)) {   // put back, as undo does
                r.insertRuns(from, taken);
                for (int i = 0; i < cut.size(); ++i)
                    ref.insert(int(from) + i, cut.at(i));
            }
        } else {
            const qint64 from = rng.bounded(int(n));
            // bounded can return 0, so to may equal from: an empty set that must change nothing.
            const qint64 to = qMin(n, from + rng.bounded(longest));
            const quint32 c = 0x10000u + rng.bounded(quint32(colours));
            r.set(from, to, c);
            for (qint64 i = from; i < to; ++i)
                ref[int(i)] = c;
        }
        QCOMPARE(r.length(), qint64(ref.size()));
        QCOMPARE(r.runCount(), runsOf(ref));
    }
    for (int i = 0; i < ref.size(); ++i)
        QCOMPARE(r.at(i), ref.at(i));
    // forEachFrom gives the same runs from any place.
    const qint64 from = ref.size() / 3;
    // Walks from a third of the way in: the first run must contain `from`, each later run must
    // start where the last ended, and the walk must end exactly at the length.
    qint64 pos = -1;
    r.forEachFrom(from, [&](qint64 start, qint64 length, quint32 colour) {
        if (pos < 0) {
            // QVERIFY and QCOMPARE return from the enclosing function on failure, so each is
            // wrapped in a lambda called at once; its void return fits inside a callback that must
            // return bool.
            [&] { QVERIFY(start <= from && from < start + length); }();
            pos = start;
        }
        [&] { QCOMPARE(start, pos); }();
        for (qint64 i = qMax(start, from); i < start + length; ++i)
            [&] { QCOMPARE(colour, ref.at(int(i))); }();
        pos = start + length;
        // Returns true on every run so the walk goes on to the end, which the check after the call
        // relies on.
        return true;
    });
    QCOMPARE(pos, qint64(ref.size()));
}

void TstColourRuns::stretchesPutBackAgainstArray_data()
{
    QTest::addColumn<int>("colours");
    QTest::addColumn<int>("longest");
    QTest::newRow("few colours, short stretches") << 3 << 40;
    QTest::newRow("many colours, long stretches") << 300 << 8000;
}

// Stretches taken out whole and put back (where they were, elsewhere, and
// into runs whose colours are numbered differently) against an array.
void TstColourRuns::stretchesPutBackAgainstArray()
{
    QFETCH(int, colours);
    QFETCH(int, longest);
    QRandomGenerator rng(11);
    ColourRuns r;
    QVector<quint32> ref(30000, 0);
    r.reset(ref.size());
    // Fills the array with 3000 short random runs first, so the stretches cut out cross many run
    // edges.
    for (int i = 0; i < 3000; ++i) {
        const qint64 from = rng.bounded(ref.size());
        const qint64 to = qMin<qint64>(ref.size(), from + 1 + rng.bounded(30));
        const quint32 c = 0x10000u + rng.bounded(quint32(colours));
        r.set(from, to, c);
        for (qint64 k = from; k < to; ++k)
            ref[int(k)] = c;
    }
    ColourRuns other;   // its colours are numbered in another order
    // other starts as 100 cells of the single colour 0xABCDEF, matching its array.
    other.reset(100, 0xABCDEFu);
    QVector<quint32> otherRef(100, 0xABCDEFu);
    for (int round = 0; round < 400; ++round) {
        const qint64 n = ref.size();
        const qint64 from = rng.bounded(int(n));
        const qint64 to = qMin(n, from + 1 + rng.bounded(longest));
        // The returned stretch must be exactly the cut width, and what is left in r must already
        // be merged, checked right after.
        const ColourRuns::Stretch taken = r.removeStretch(from, to);
        QCOMPARE(taken.length(), to - from);
        const QVector<quint32> cut = ref.mid(int(from), int(to - from));
        ref.remove(int(from), int(to - from));
        QCOMPARE(r.runCount(), runsOf(ref));
        // Chooses the destination: 0 puts the stretch back where it was, 1 at a random place in r,
        // 2 into other.
        const int where = int(rng.bounded(3));
        if (where == 2) {
            const qint64 at = rng.bounded(int(otherRef.size()) + 1);
            other.insertStretch(at, taken);
            for (int i = 0; i < cut.size(); ++i)
                otherRef.insert(int(at) + i, cut.at(i));
            QCOMPARE(other.runCount(), runsOf(otherRef));
            // A stretch moved into other is not given back, so r stays shorter; r's checks resume
            // on the next round.
            continue;
        }
        const qint64 at = where == 0 ? from : rng.bounded(int(ref.size()) + 1);
        r.insertStretch(at, taken);
        for (int i = 0; i < cut.size(); ++i)
            ref.insert(int(at) + i, cut.at(i));
        QCOMPARE(r.length(), qint64(ref.size()));
        QCOMPARE(r.runCount(), runsOf(ref));
    }
    for (int i = 0; i < ref.size(); ++i)
        QCOMPARE(r.at(i), ref.at(i));
    QCOMPARE(other.length(), qint64(otherRef.size()));
    for (int i = 0; i < otherRef.size(); ++i)
        QCOMPARE(other.at(i), otherRef.at(i));
}

void TstColourRuns::runsOfMarkupTakeAboutAByte()
{
    // A million short runs in five colours, as a page of markup gives.
    ColourRuns r;
    const int count = 1000000;
    // Spans sit 8 cells apart with lengths 1 to 13; those of 9 to 13 (i%13 from 8 to 12) reach
    // into the next span's start and are cut by it, while shorter ones leave gaps of colour 0.
    r.reset(qint64(count) * 8);
    std::vector<ColourRuns::Span> spans;
    for (int i = 0; i < count; ++i)
        spans.push_back({qint64(i) * 8, qint64(i) * 8 + 1 + i % 13, quint32(1 + i % 5)});
    r.paint(spans);
    QVector<quint32> ref(count * 8, 0);
    for (const auto &sp : spans) {
        for (qint64 i = sp.from; i < sp.to; ++i)
            ref[int(i)] = sp.colour;
    }
    QCOMPARE(r.runCount(), runsOf(ref));
    // Samples every seventh cell to keep the million-run check short.
    for (int i = 0; i < ref.size(); i += 7)
        QCOMPARE(r.at(i), ref.at(i));
    // Under two bytes per run on average, the size bound this test asserts for markup-like
    // colouring.
    QVERIFY2(r.bytesUsed() < qint64(r.runCount()) * 2, qPrintable(QString::number(r.bytesUsed())));
}

QTEST_MAIN(TstColourRuns)
#include "tst_colourruns.moc"
