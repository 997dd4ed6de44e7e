// The colours of a colouring slice handed over as runs: checked against a
// plain reference that paints every span unit by unit, on random spans.
#include <QRandomGenerator>
#include <QTest>

#include "colouring/SliceRuns.h"

#include <vector>

namespace {

// Paints spans over `background` in order, a later span winning, and
// returns the colour of each unit of [from, to).
std::vector<quint32> painted(int from, int to, quint32 background, const std::vector<QVector<ColourSpan>> &lists)
{
    std::vector<quint32> out(size_t(to - from), background);
    for (const QVector<ColourSpan> &list : lists) {
        for (const ColourSpan &sp : list) {
            for (int i = qMax(sp.start, from); i < qMin(sp.start + sp.length, to); ++i)
                out[size_t(i - from)] = sp.colour;
        }
    }
    return out;
}

// One pass's spans as a tag pass makes them: in order, each tag's value
// spans inside the tag's own.
QVector<ColourSpan> orderedSpans(QRandomGenerator &rng, int from, int to)
{
    QVector<ColourSpan> out;
    int at = from + int(rng.bounded(5));
    while (at < to) {
        const int length = 1 + int(rng.bounded(30));
        out.append(ColourSpan{at, length, 1});
        for (int v = at + 1 + int(rng.bounded(4)); v < at + length; v += 2 + int(rng.bounded(6))) {
            const int valueLength = 1 + int(rng.bounded(qMax(1, at + length - v + 3)));
            out.append(ColourSpan{v, valueLength, 2 + rng.bounded(2u)});
        }
        at += length + int(rng.bounded(20));
    }
    return out;
}

QVector<ColourSpan> scatteredSpans(QRandomGenerator &rng, int from, int to)
{
    QVector<ColourSpan> out;
    for (int i = 0; i < 40; ++i) {
        const int start = from - 10 + int(rng.bounded(to - from + 20));
        out.append(ColourSpan{start, 1 + int(rng.bounded(50)), 4 + rng.bounded(2u)});
    }
    return out;
}

} // namespace

class TstSliceRuns : public QObject {
    Q_OBJECT
private slots:
    void matchesUnitByUnitPainting_data();
    void matchesUnitByUnitPainting();
};

void TstSliceRuns::matchesUnitByUnitPainting_data()
{
    QTest::addColumn<int>("passes");
    QTest::addColumn<bool>("scattered");
    QTest::addColumn<int>("width");
    QTest::newRow("one pass in order") << 1 << false << 2000;
    QTest::newRow("one pass reaching outside the stretch") << 1 << true << 300;
    QTest::newRow("three passes") << 3 << false << 2000;
    QTest::newRow("three passes, scattered") << 3 << true << 2000;
    QTest::newRow("wider than a layout, out of order") << 2 << true << SliceRuns::FlatUnits + 100;
}

void TstSliceRuns::matchesUnitByUnitPainting()
{
    QFETCH(int, passes);
    QFETCH(bool, scattered);
    QFETCH(int, width);
    QRandomGenerator rng(7);
    SliceRuns runs;
    for (int round = 0; round < 40; ++round) {
        const int from = int(rng.bounded(1000));
        const int to = from + width;
        std::vector<QVector<ColourSpan>> lists;
        for (int p = 0; p < passes; ++p)
            lists.push_back(scattered && p > 0 ? scatteredSpans(rng, from, to) : orderedSpans(rng, from, to));
        if (scattered && passes == 1)
            lists[0] += ColourSpan{to - 5, 40, 6};   // past the end of the stretch
        std::vector<const QVector<ColourSpan> *> pointers;
        for (const auto &list : lists)
            pointers.push_back(&list);
        QVector<ColourSpan> out;
        runs.build(from, to, 0, pointers.data(), int(pointers.size()), out);

        const std::vector<quint32> expected = painted(from, to, 0, lists);
        QCOMPARE(painted(from, to, 99, {out}), expected);
        if (width <= SliceRuns::FlatUnits) {
            // Tiles the stretch in order, no two neighbours of one colour.
            QVERIFY(!out.isEmpty());
            QCOMPARE(out.first().start, from);
            QCOMPARE(out.last().start + out.last().length, to);
            for (qsizetype i = 1; i < out.size(); ++i) {
                QCOMPARE(out[i].start, out[i - 1].start + out[i - 1].length);
                QVERIFY(out[i].colour != out[i - 1].colour);
            }
        }
        if (width > SliceRuns::FlatUnits)
            break;   // one round is enough for the wide stretch
    }
}

QTEST_MAIN(TstSliceRuns)
#include "tst_sliceruns.moc"
