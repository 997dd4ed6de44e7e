// A large file's first page on screen while the rest is read on a worker:
// painted as the loaded document paints it, only when no later byte can
// change it, with the document before the load kept (and input refused)
// until the load ends, and dropped when the load fails.
#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include "AddressSpaceLimit.h"
#include "FileBytes.h"
#include "TestSupport.h"
#include "TooLarge.h"
#include "document/DocumentState.h"
#include "engine/view/EarlyPage.h"
#include "engine/view/FileJob.h"
#include "engine/view/TextEngineView.h"
#include "shell/FileOpener.h"
#include "shell/StartUp.h"

namespace {

void noPause(int) {}

constexpr qint64 kFileBytes = qint64(64) << 20;

// `bytes` bytes of numbered log lines ending in `breakStyle`, the first
// line `first` (when given).
QByteArray makeLog(qint64 bytes, const QByteArray &breakStyle, const QByteArray &first = QByteArray())
{
    QByteArray out;
    out.reserve(bytes + 128);
    if (!first.isEmpty())
        out += first + breakStyle;
    for (qint64 line = 0; out.size() < bytes; ++line)
        out += "2026-12-13 10:00:00 INFO\tworker request " + QByteArray::number(line) + " served" + breakStyle;
    return out;
}

// What the view draws now.
// A large ASCII log whose one byte beyond ASCII, near its end, is not
// UTF-8 (so it reads as Windows-1252); the bytes are not kept in memory.
void writeLogNotUtf8AtItsEnd(const QString &path)
{
    QByteArray bytes = makeLog(kFileBytes, "\n");
    bytes[bytes.size() - 3] = char(0xE9);
    writeBytes(path, bytes);
}

QImage shown(TextEngineView &view)
{
    return view.viewport()->grab().toImage();
}

// Runs `action` on the view's early page from within the load's event loop,
// as soon as it shows.
struct EarlyPageWatch {
    EarlyPageWatch(TextEngineView &view, std::function<void()> action)
    {
        connection = QObject::connect(&view, &TextEngineView::earlyPageShown, &view, [this, action] {
            ++shownCount;
            runningThen = FileJob::running();
            action();
        });
    }
    ~EarlyPageWatch() { QObject::disconnect(connection); }
    QMetaObject::Connection connection;
    int shownCount = 0;
    bool runningThen = false;
};

// A view on screen holding a document with an edit to undo.
struct ShownView {
    ShownView()
    {
        view.resize(640, 480);
        view.setPlainText(QStringLiteral("the document before\r\nsecond line"));
        view.setSelStart(view.length());
        view.setSelText(QStringLiteral(" typed"));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        before = view.text();
    }
    TextEngineView view;
    QString before;
};

} // namespace

class tst_EarlyPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pageFromHead_data();
    void pageFromHead();
    void earlyPageShowsTopOfFile_data();
    void earlyPageShowsTopOfFile();
    void editsRefusedUntilLoadEnds();
    void failedLoadKeepsDocument();
    void failedOpenKeepsDocumentAndSaysWhy();
    void startUpShowsWindowWithEarlyPage();

private:
    QTemporaryDir m_home;
};

void tst_EarlyPage::initTestCase()
{
    // A profile of its own: no other run's unsaved work to offer back.
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, QFile::encodeName(m_home.path() + QLatin1Char('/') + QLatin1String(name)));
}

void tst_EarlyPage::pageFromHead_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("wholeFile");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<QStringList>("lines");   // empty: no page
    const QStringList none;
    QTest::newRow("a page of three") << QByteArray("a\nb\nc\nd") << false << 3 << QStringList{"a", "b", "c"};
    QTest::newRow("every break style") << QByteArray("a\r\nb\rc\nd") << false << 3 << QStringList{"a", "b", "c"};
    QTest::newRow("CR ending what is read") << QByteArray("a\r") << false << 1 << QStringList{"a"};
    QTest::newRow("last line not read to its end") << QByteArray("a\nb") << false << 2 << none;
    QTest::newRow("short file") << QByteArray("a\nb") << true << 5 << QStringList{"a", "b"};
    QTest::newRow("short file ending in a break") << QByteArray("a\nb\n") << true << 5 << QStringList{"a", "b"};
    QTest::newRow("not ASCII on the page") << QByteArray("a\nb\xC3\xA9\nc\n") << false << 2 << none;
    QTest::newRow("not ASCII below the page") << QByteArray("a\nb\n\xC3\xA9\n") << false << 2 << QStringList{"a", "b"};
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF" "a\n") << false << 1 << none;
    QTest::newRow("UTF-16 byte-order mark") << QByteArray("\xFF\xFE" "a\0\n\0") << false << 1 << none;
    QTest::newRow("long line not read to its end") << QByteArray(5000, 'x') << false << 1 << QStringList{QString(5000, 'x')};
    QTest::newRow("nothing") << QByteArray() << true << 3 << none;
}

void tst_EarlyPage::pageFromHead()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, wholeFile);
    QFETCH(int, maxLines);
    QFETCH(QStringList, lines);
    const auto page = EarlyPage::fromHead(head, wholeFile, maxLines, TextEngineView::WholeLineUnits,
                                          TextEngineView::SegmentUnits);
    QStringList got;
    for (int i = 0; page && i < page->lineCount(); ++i)
        got << page->line(i);
    QCOMPARE(page != nullptr, !lines.isEmpty());
    QCOMPARE(got, lines);
}

void tst_EarlyPage::earlyPageShowsTopOfFile_data()
{
    QTest::addColumn<QByteArray>("start");       // bytes before the first line
    QTest::addColumn<QByteArray>("firstLine");   // empty: none of its own
    QTest::addColumn<QByteArray>("breakStyle");
    QTest::addColumn<bool>("lateByte");          // one byte near the end is not UTF-8
    QTest::addColumn<bool>("early");             // whether the first page may show before the end
    QTest::addColumn<int>("encoding");
    const int utf8 = int(TextFileFormat::Encoding::Utf8);
    QTest::newRow("LF") << QByteArray() << QByteArray() << QByteArray("\n") << false << true << utf8;
    QTest::newRow("CR LF") << QByteArray() << QByteArray() << QByteArray("\r\n") << false << true << utf8;
    QTest::newRow("CR") << QByteArray() << QByteArray() << QByteArray("\r") << false << true << utf8;
    QTest::newRow("first line cut in segments")
        << QByteArray() << QByteArray(20000, 'w') + "x" << QByteArray("\n") << false << true << utf8;
    // ASCII reads the same in both: the page stands when a byte at the end
    // makes the whole file Windows-1252.
    QTest::newRow("not UTF-8 at the end") << QByteArray() << QByteArray() << QByteArray("\n") << true << true
                                          << int(TextFileFormat::Encoding::Windows1252);
    // A byte beyond ASCII on the page: what it reads as waits for the end.
    QTest::newRow("UTF-8 on the page")
        << QByteArray() << QByteArray("caf\xC3\xA9") << QByteArray("\n") << false << false << utf8;
    QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF") << QByteArray() << QByteArray("\n")
                                                << false << false << int(TextFileFormat::Encoding::Utf8Bom);
}

void tst_EarlyPage::earlyPageShowsTopOfFile()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, firstLine);
    QFETCH(QByteArray, breakStyle);
    QFETCH(bool, lateByte);
    QFETCH(bool, early);
    QFETCH(int, encoding);
    QByteArray bytes = start + makeLog(kFileBytes, breakStyle, firstLine);
    if (lateByte)
        bytes[bytes.size() - 3] = char(0xE9);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.log"));
    writeBytes(path, bytes);

    ShownView v;
    TextEngineView &view = v.view;
    QImage earlyImage;
    QString textThen;
    EarlyPageWatch watch(view, [&] {
        QVERIFY(view.showingEarlyPage());
        earlyImage = shown(view);
        textThen = view.text();
    });
    QVERIFY(view.loadFile(path).ok());

    QCOMPARE(watch.shownCount, early ? 1 : 0);
    QVERIFY(!view.showingEarlyPage());
    // The whole file, byte for byte, and editable from its start.
    QCOMPARE(int(view.fileFormat().encoding), encoding);
    const QString copy = dir.filePath(QStringLiteral("copy.log"));
    QVERIFY(view.saveFile(copy).ok());
    QVERIFY(readBytes(copy) == bytes);
    QCOMPARE(view.selStart(), 0);
    QCOMPARE(view.selLength(), 0);
    if (!early)
        return;
    // While the load ran the document was the one before it, and the page
    // drawn was the top of the file exactly as the loaded document draws it.
    QVERIFY(watch.runningThen);
    QCOMPARE(textThen, v.before);
    view.clearFocus();   // no caret in either picture
    const QImage loadedImage = shown(view);
    QVERIFY(!earlyImage.isNull());
    // (A scroll bar may come with the whole text: the common part counts.)
    QCOMPARE(earlyImage.copy(loadedImage.rect()), loadedImage);
    // Not a blank page.
    QImage blank(earlyImage.size(), earlyImage.format());
    blank.fill(Qt::white);
    QVERIFY(earlyImage != blank);
}

void tst_EarlyPage::editsRefusedUntilLoadEnds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.log"));
    const QByteArray bytes = makeLog(kFileBytes, "\n");
    writeBytes(path, bytes);

    ShownView v;
    TextEngineView &view = v.view;
    view.setFocus();
    QString afterKeys, afterAccessible;
    EarlyPageWatch watch(view, [&] {
        QTest::keyClicks(&view, QStringLiteral("typed"));
        QTest::keyClick(&view, Qt::Key_Delete);
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(30, 30));
        afterKeys = view.text();
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(a && a->editableTextInterface());
        a->editableTextInterface()->insertText(0, QStringLiteral("spoken"));
        a->editableTextInterface()->deleteText(0, 3);
        afterAccessible = view.text();
    });
    QVERIFY(view.loadFile(path).ok());

    QCOMPARE(watch.shownCount, 1);
    QCOMPARE(afterKeys, v.before);
    QCOMPARE(afterAccessible, v.before);
    // Nothing of it landed in the loaded text either.
    QCOMPARE(view.doc().buffer().byteCount(), qint64(bytes.size()));
    QCOMPARE(view.textRange(0, 10), QString::fromLatin1(bytes.left(10)));
    // Editable once in, from the start.
    QTest::keyClicks(&view, QStringLiteral("ok "));
    QCOMPARE(view.textRange(0, 13), QStringLiteral("ok ") + QString::fromLatin1(bytes.left(10)));
}

void tst_EarlyPage::failedLoadKeepsDocument()
{
    if (sanitized())
        QSKIP("a sanitized build reserves too much address space for a limit");
    // The page is ASCII and shows; a byte near the end is not UTF-8, and
    // the Windows-1252 copy of the text finds no room next to the bytes read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.log"));
    writeLogNotUtf8AtItsEnd(path);

    ShownView v;
    TextEngineView &view = v.view;
    const QImage beforeImage = shown(view);
    EarlyPageWatch watch(view, [] {});
    FileError err;
    {
        AddressSpaceLimit limit(qint64(200) << 20);
        QVERIFY(limit.active);
        err = view.loadFile(path);
    }
    QCOMPARE(watch.shownCount, 1);
    QVERIFY(!err.ok());
    QCOMPARE(err.number, 7);   // out of memory
    QVERIFY(!view.showingEarlyPage());
    QCOMPARE(view.text(), v.before);
    QVERIFY(view.fileFormat().encoding == TextFileFormat::Encoding::Utf8);
    QCOMPARE(shown(view), beforeImage);
    // Its undo is still there.
    view.undo();
    QCOMPARE(view.text(), QStringLiteral("the document before\r\nsecond line"));
}

void tst_EarlyPage::failedOpenKeepsDocumentAndSaysWhy()
{
    if (sanitized())
        QSKIP("a sanitized build reserves too much address space for a limit");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.log"));
    writeLogNotUtf8AtItsEnd(path);

    MainFixture fx;
    fx.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(fx.form.get()));
    const QString before = dir.filePath(QStringLiteral("before.txt"));
    writeBytes(before, "first line\r\n");
    QVERIFY(fx.form->fileOpener().LoadDocument(before));
    fx.doc().markClean();
    fx.editor().setSelStart(fx.editor().length());
    fx.editor().setSelText(QStringLiteral("typed, not saved"));
    const QString text = fx.editor().text();
    const int changed = int(fx.doc().TextChanged);

    EarlyPageWatch watch(fx.editor(), [] {});
    fx.prompts.answerMsgBox(IPrompts::OK);   // the failure message
    {
        AddressSpaceLimit limit(qint64(200) << 20);
        QVERIFY(limit.active);
        QVERIFY(!fx.form->fileOpener().LoadDocument(path));
    }
    QCOMPARE(watch.shownCount, 1);
    QCOMPARE(fx.prompts.unexpected(), 0);
    const ScriptedPrompts::Question shown = fx.prompts.last(ScriptedPrompts::Kind::MsgBox);
    QVERIFY2(saysTooLarge(shown.text, path, QStringLiteral("The open document is kept as it was.")),
             qPrintable(shown.text));
    QVERIFY(!fx.editor().showingEarlyPage());
    QCOMPARE(fx.editor().text(), text);
    QCOMPARE(fx.doc().CurrentFile, before);
    QCOMPARE(int(fx.doc().TextChanged), changed);
    QCOMPARE(readBytes(before), QByteArray("first line\r\n"));
}

void tst_EarlyPage::startUpShowsWindowWithEarlyPage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("server.log"));
    const QByteArray bytes = makeLog(kFileBytes, "\n");
    writeBytes(path, bytes);

    MainFixture fx(false);
    bool visibleThen = false, splashThen = true;
    // Queued: after start-up's own handling of the signal.
    QObject::connect(&fx.editor(), &TextEngineView::earlyPageShown, &fx.editor(), [&] {
        visibleThen = fx.form->isVisible() && fx.editor().showingEarlyPage() && FileJob::running();
        splashThen = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            splashThen = splashThen || (w->objectName() == QLatin1String("frmSplash") && w->isVisible());
    }, Qt::QueuedConnection);
    StartUp startUp(*fx.form);
    startUp.setPause(&noPause);
    startUp.run({path});

    QVERIFY(visibleThen);
    QVERIFY(!splashThen);
    QCOMPARE(fx.prompts.unexpected(), 0);
    QCOMPARE(fx.doc().CurrentFile, path);
    QCOMPARE(fx.editor().doc().buffer().byteCount(), qint64(bytes.size()));
    QVERIFY(fx.form->isVisible());
}

QTEST_MAIN(tst_EarlyPage)
#include "tst_earlypage.moc"
