// Where typed text sits while the background colouring runs, against a
// plain array that marks each character of the editor's text typed or not.
#include <QRandomGenerator>
#include <QTest>

#include "colouring/TypedStretches.h"

class TstTypedStretches : public QObject {
    Q_OBJECT
private slots:
    void randomEditsAgainstArray_data();
    void randomEditsAgainstArray();
};

void TstTypedStretches::randomEditsAgainstArray_data()
{
    QTest::addColumn<int>("typedPercent");
    QTest::addColumn<int>("longest");
    QTest::newRow("mostly typing, short edits") << 80 << 4;
    QTest::newRow("half typing, long edits") << 50 << 60;
    QTest::newRow("rare typing") << 10 << 20;
}

void TstTypedStretches::randomEditsAgainstArray()
{
    QFETCH(int, typedPercent);
    QFETCH(int, longest);
    QRandomGenerator rng(5);
    TypedStretches t;
    QVector<bool> typed(500, false);
    auto scanOf = [&typed](int offset) {   // untyped characters before offset
        int n = 0;
        for (int i = 0; i < offset; ++i)
            n += !typed.at(i);
        return n;
    };
    for (int round = 0; round < 1500; ++round) {
        const int n = int(typed.size());
        const int at = int(rng.bounded(n + 1));
        const int removed = qMin(n - at, int(rng.bounded(longest + 1)) * int(rng.bounded(2)));
        // The text stays about the same size.
        const int added = n > 1000 ? 0 : int(rng.bounded(longest + 1));
        const bool isTyped = int(rng.bounded(100)) < typedPercent;
        const TypedStretches::ScanEdit scan = t.edit(at, removed, added, isTyped);
        QCOMPARE(scan.at, scanOf(at));
        QCOMPARE(scan.removed, scanOf(at + removed) - scanOf(at));
        QCOMPARE(scan.added, isTyped ? 0 : added);
        typed.remove(at, removed);
        typed.insert(at, added, isTyped);

        QCOMPARE(t.total(), int(typed.count(true)));
        // Scan offsets and editor offsets map onto each other.
        QVector<int> editorOfScan;
        for (int i = 0; i < typed.size(); ++i) {
            if (!typed.at(i))
                editorOfScan.append(i);
        }
        int untypedBefore = 0;
        for (int i = 0; i <= typed.size(); ++i) {
            if (i % 7 == round % 7)
                QCOMPARE(t.toScan(i), untypedBefore);
            if (i < typed.size())
                untypedBefore += !typed.at(i);
        }
        for (int s = round % 5; s < editorOfScan.size(); s += 5)
            QCOMPARE(t.toEditor(s), editorOfScan.at(s));
        // The pieces of a scanned stretch are its untyped characters.
        const int from = int(rng.bounded(editorOfScan.size() + 1));
        const int to = from + int(rng.bounded(editorOfScan.size() - from + 1));
        QVector<int> pieces;
        t.forEachPiece(from, to, [&pieces](int start, int length) {
            for (int i = 0; i < length; ++i)
                pieces.append(start + i);
        });
        QCOMPARE(pieces, editorOfScan.mid(from, to - from));
    }
}

QTEST_MAIN(TstTypedStretches)
#include "tst_typedstretches.moc"
