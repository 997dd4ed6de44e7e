#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "CaretKeyRun.h"
#include "CaretModel.h"
#include "TestSupport.h"
#include "WindowManagerRun.h"
#include "shell/FileOpener.h"

// Random keys and clicks through the real main window against a plain model
// of lines (CaretKeyRun): the text, the selection, the caret's line and
// column, the line panel and the caret and lines as painted must equal the
// model's after every key, on files of every line-break style.
// VOROR_CARET_KEYS sets the keys each row types (a long soak); the default
// keeps the suite short.
class tst_CaretModel : public QObject {
    Q_OBJECT
private slots:
    void modelRules_data();
    void modelRules();
    void typedLineThenLinesBelow_data();
    void typedLineThenLinesBelow();
    void randomKeys_data();
    void randomKeys();
    void randomKeysUnderWindowManager();

private:
    QTemporaryDir m_dir;
};

namespace {

QByteArray eightLines(const char *brk)
{
    QByteArray out;
    const char *words[] = {"one", "two", "three", "four", "five", "six", "seven", "eight"};
    for (const char *w : words)
        out += QByteArray("line ") + w + brk;
    return out;
}

QByteArray manyLines(int count, const QList<QByteArray> &breaks)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += "line " + QByteArray::number(i + 1) + " with some text" + breaks.at(i % breaks.size());
    return out;
}

// A shown main window of a fixed size holding the file `bytes`, opened as
// File > Open does, with the focus in the editing area.
struct OpenedFile : MainFixture {
    OpenedFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write the test file");
        f.close();
        form->resize(900, 420);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qFatal("the window was not shown");
        if (!bytes.isEmpty() && !form->fileOpener().LoadDocument(path))
            qFatal("cannot open the test file");
        editor().setFocus();
        QCoreApplication::processEvents();
    }
};

int keysPerRow(int fallback)
{
    const int asked = qEnvironmentVariableIntValue("VOROR_CARET_KEYS");
    if (asked > 0)
        return asked;
    return windowmanager::insideRun() ? fallback / 4 : fallback;
}

} // namespace

// The model's own rules, on a few hand-checked cases, so that a fault the
// random runs report is the view's and not the model's.
void tst_CaretModel::modelRules_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::newRow("typing joins one undo step") << "ab" << "E t x t y u" << "ab" << 2;
    QTest::newRow("redo after undo") << "ab" << "E t x t y u r" << "abxy" << 4;
    QTest::newRow("a break is a step of its own") << "ab" << "E t x n t y u" << "abx\r\n" << 5;
    QTest::newRow("backspace joins lines") << "ab\ncd" << "D b" << "abcd" << 2;
    QTest::newRow("delete at a line's end joins") << "ab\ncd" << "E d" << "abcd" << 2;
    QTest::newRow("backspace takes a pair whole") << QString::fromUtf8("a\xF0\x9F\x98\x80") << "E b" << "a" << 1;
    QTest::newRow("left over a pair") << QString::fromUtf8("a\xF0\x9F\x98\x80") << "E l" << QString::fromUtf8("a\xF0\x9F\x98\x80") << 1;
    QTest::newRow("typing over a selection is not joined")
        << "abc" << "E L t x t y u" << "abx" << 3;
    QTest::newRow("undo of delete puts the caret back") << "abc" << "H d u" << "abc" << 2;
}

void tst_CaretModel::modelRules()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, caret);
    CaretModel m(start);
    const QStringList list = keys.split(QLatin1Char(' '));
    for (int i = 0; i < list.size(); ++i) {
        const QString k = list.at(i);
        if (k == QLatin1String("E")) m.docEnd(false);
        else if (k == QLatin1String("H")) m.docStart(false);
        else if (k == QLatin1String("D")) { m.docStart(false); m.moveTo({1, 0}, false); }
        else if (k == QLatin1String("L")) m.left(true);
        else if (k == QLatin1String("l")) m.left(false);
        else if (k == QLatin1String("b")) m.backspace();
        else if (k == QLatin1String("d")) { m.moveTo({0, 2}, false); m.del(); }
        else if (k == QLatin1String("n")) m.type(QStringLiteral("\n"));
        else if (k == QLatin1String("u")) m.undo();
        else if (k == QLatin1String("r")) m.redo();
        else if (k == QLatin1String("t")) m.type(list.at(++i));
    }
    QCOMPARE(m.text(), text);
    QCOMPARE(m.offsetOf(m.caret), caret);
}

// Typing two characters at the end of a line, then moving down through the
// lines below it: every Down reaches the next line, and a character typed
// there lands in it.
void tst_CaretModel::typedLineThenLinesBelow_data()
{
    QTest::addColumn<QByteArray>("breakStyle");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("CR") << QByteArray("\r");
}

void tst_CaretModel::typedLineThenLinesBelow()
{
    QFETCH(QByteArray, breakStyle);
    OpenedFile fx(m_dir.filePath(QStringLiteral("eight-%1.txt").arg(QString::fromLatin1(breakStyle.toHex()))),
                  eightLines(breakStyle.constData()));
    TextEngineView &v = fx.editor();
    QTest::keyClick(&v, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&v, Qt::Key_Down);
    QTest::keyClick(&v, Qt::Key_End);
    QTest::keyClicks(&v, QStringLiteral("abc"));
    QTest::keyClick(&v, Qt::Key_Home, Qt::ControlModifier);
    for (int line = 2; line <= 8; ++line) {
        QTest::keyClick(&v, Qt::Key_Down);
        QCOMPARE(fx.ui().panel[3]->text(), QStringLiteral("Line: %1").arg(line));
        QCOMPARE(v.lineFromChar(-1), line - 1);
    }
    QTest::keyClick(&v, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&v, Qt::Key_Down);
    QTest::keyClick(&v, Qt::Key_X, Qt::NoModifier);
    QVERIFY2(v.text().contains(QStringLiteral("\r\nxline six")), qPrintable(v.text()));
    QVERIFY(v.text().contains(QStringLiteral("\r\nline twoabc\r\n")));
    // A click at the start of a lower line puts the caret there.
    const QPoint start = v.pointOf(v.text().indexOf(QStringLiteral("line seven")));
    QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(1, v.lineHeight() / 2));
    QTest::keyClick(&v, Qt::Key_Y, Qt::NoModifier);
    QVERIFY2(v.text().contains(QStringLiteral("\r\nyline seven")), qPrintable(v.text()));
}

void tst_CaretModel::randomKeys_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("paintEvery");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("keys");
    QTest::newRow("LF, ASCII") << manyLines(40, {"\n"}) << "txt" << false << 20 << 1u << 900;
    QTest::newRow("CR LF, wide") << manyLines(40, {"\r\n"}) << "txt" << true << 20 << 2u << 900;
    QTest::newRow("CR, wide") << manyLines(30, {"\r"}) << "txt" << true << 20 << 3u << 700;
    QTest::newRow("mixed breaks, wide") << manyLines(30, {"\n", "\r\n", "\r", "\r\n"}) << "txt" << true << 20
                                        << 4u << 700;
    QTest::newRow("new empty document") << QByteArray() << "txt" << true << 20 << 5u << 700;
    QTest::newRow("HTML page, coloured while typed")
        << QByteArray("<HTML>\r\n<BODY>\r\n") + manyLines(20, {"\r\n"}) + "</BODY>\r\n</HTML>\r\n" << "html"
        << true << 0 << 6u << 700;
}

void tst_CaretModel::randomKeys()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, suffix);
    QFETCH(bool, wide);
    QFETCH(int, paintEvery);
    QFETCH(quint32, seed);
    QFETCH(int, keys);
    OpenedFile fx(m_dir.filePath(QStringLiteral("random-%1.%2").arg(seed).arg(suffix)), file);
    CaretKeyRun run(fx, seed + quint32(qEnvironmentVariableIntValue("VOROR_CARET_SEED")));
    run.wide = wide;
    run.start();
    QVERIFY2(run.run(keysPerRow(keys), paintEvery), qPrintable(run.failure()));
    QCOMPARE(run.steps(), qint64(keysPerRow(keys)));
}

// The same runs on a real X display under a window manager, where the
// window is really shown, focused and painted.
void tst_CaretModel::randomKeysUnderWindowManager()
{
    if (windowmanager::insideRun())
        QSKIP("this is the run under the window manager");
    const QString failure = windowmanager::run(QStringLiteral("randomKeys"));
    if (failure == QLatin1String(windowmanager::kUnavailable))
        QSKIP(windowmanager::kUnavailable);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_MAIN(tst_CaretModel)
#include "tst_caretmodel.moc"
