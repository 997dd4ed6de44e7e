#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "EditSequence.h"
#include "FileBytes.h"
#include "TestSupport.h"
#include "document/DocumentState.h"

// Random edit sequences in HTML documents through the real main window:
// typing (astral characters included), line breaks, the HTML shortcuts,
// pastes, input-method commits, wheel scrolling, caret moves, undo and
// redo. After each sequence the text holds no half of a surrogate pair,
// equals what the widget holds, and saves to exactly its own bytes.
class TestRandomEdits : public QObject {
    Q_OBJECT
private slots:
    void randomSequences_data();
    void randomSequences();
};

void TestRandomEdits::randomSequences_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 4u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestRandomEdits::randomSequences()
{
    QFETCH(quint32, seed);
    QTemporaryDir dir;
    MainFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.editor().setFocus();
    QRandomGenerator rng(seed);
    EditSequence::Runner r{f.editor(), [&rng](int n) { return int(rng.bounded(n)); }, {}};
    const QString start = EditSequence::startPage();
    const QString path = dir.filePath(QStringLiteral("page.htm"));

    for (int sequence = 0; sequence < 20; ++sequence) {
        f.editor().setText(start);
        f.editor().setSelStart(r.pick(f.editor().length() + 1));
        r.log.clear();
        for (int i = 0; i < 60; ++i)
            r.step();
        const QString text = f.editor().text();
        const QByteArray what = r.log.join(QStringLiteral("; ")).toUtf8();
        QVERIFY2(f.doc().HtmlOn == -1 || !text.startsWith(QLatin1String("<HTML>")), what.constData());
        QVERIFY2(!EditSequence::hasLoneSurrogate(text), what.constData());
        QVERIFY2(text == EditSequence::widgetText(f.editor()), what.constData());
        QVERIFY2(f.editor().saveFile(path).ok(), what.constData());
        const QByteArray bytes = readBytes(path);
        QVERIFY2(bytes == text.toUtf8(), what.constData());
        QVERIFY2(QString::fromUtf8(bytes) == text, what.constData());
    }
}

QTEST_MAIN(TestRandomEdits)
#include "tst_randomedits.moc"
