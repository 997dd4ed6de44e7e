#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/view/TextEngineView.h"

// The text engine's editing area under the mouse: clicks, selecting,
// dragging text, the X11 selection and lines too long for an int of pixels.
class TestTextEngineMouse : public QObject {
    Q_OBJECT
private slots:
    void mouse_data();
    void mouse();
    void dragSelectScrollsPastTheEdge();
    void dragOutGivesPlainTextAndMovesIt();
    void rightClickLeavesThePopupToTheWindow();
    void middleClickPastesTheX11Selection();
    void clickFarAlongALongLine();
    void lineWiderThanAnIntOfPixels();
};

namespace {

// Takes drops and keeps what it was given.
class DropTarget : public QWidget {
public:
    DropTarget() { setAcceptDrops(true); }
    QStringList formats;
    QString text;

protected:
    void dragEnterEvent(QDragEnterEvent *e) override { e->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent *e) override { e->acceptProposedAction(); }
    void dropEvent(QDropEvent *e) override
    {
        formats = e->mimeData()->formats();
        text = e->mimeData()->text();
        e->acceptProposedAction();
    }
};

// The offscreen platform has neither a drag loop (QDrag::exec returns at
// once) nor a selection clipboard. Tests that need them run once more, in
// a child process on the X display the suite runs under.
const char *const kNoDisplay = "no X display";

QString runOnX11(const QString &test)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QString::fromLatin1(kNoDisplay);
    QProcess self;
    self.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    self.setProcessEnvironment(env);
    self.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-platform"), QStringLiteral("xcb"), test});
    if (!self.waitForFinished(120000))
        return QStringLiteral("the run on X did not finish");
    const QString out = QString::fromLocal8Bit(self.readAll());
    if (self.exitCode() != 0 || !out.contains(QLatin1String(" 0 failed")) || !out.contains(QLatin1String(" 0 skipped")))
        return out;
    return QString();
}

#define RUN_ON_X11(test)                                                            \
    do {                                                                            \
        const QString failure = runOnX11(test);                                     \
        if (failure == QLatin1String(kNoDisplay))                                   \
            QSKIP("needs an X display for the platform's drag loop and selection"); \
        QVERIFY2(failure.isEmpty(), qPrintable(failure));                           \
    } while (false)

bool offscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

QPoint cell(const TextEngineView &v, int offset)
{
    return v.pointOf(offset) + QPoint(1, v.lineHeight() / 2);
}

// A real drag with the platform's drag loop: the press and the first move
// start it (QDrag::exec runs its own loop), timers then move the mouse over
// `to` in `target` and release it there, with `mods` held.
void dragTo(TextEngineView &v, QPoint from, QWidget *target, QPoint to, Qt::KeyboardModifiers mods)
{
    QWindow *window = target->window()->windowHandle();
    const QPoint inWindow = target->mapTo(target->window(), to);
    QTest::mousePress(v.viewport(), Qt::LeftButton, {}, from);
    QTimer::singleShot(20, [=] {
        QTest::mouseMove(window, inWindow - QPoint(1, 0));
        QTimer::singleShot(20, [=] {
            QTest::mouseMove(window, inWindow);
            QTimer::singleShot(20, [=] { QTest::mouseRelease(window, Qt::LeftButton, mods, inWindow); });
        });
    });
    const QPoint start = from + QPoint(QApplication::startDragDistance() + 4, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(start), v.viewport()->mapToGlobal(QPointF(start)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &move);
}

} // namespace

void TestTextEngineMouse::mouse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("afterUndo");   // empty: no undo tried
    const QString two = QStringLiteral("one <b>word_two</b> x\r\nnext line");
    QTest::newRow("click") << two << "click:9" << two << 9 << 0 << "";
    QTest::newRow("click past a line's end") << two << "clickright:0" << two << 21 << 0 << "";
    QTest::newRow("click below the last line") << two << "clickbelow" << two << 32 << 0 << "";
    QTest::newRow("shift+click extends") << two << "click:4 sclick:25" << two << 4 << 21 << "";
    QTest::newRow("shift+click backwards") << two << "click:25 sclick:4" << two << 4 << 21 << "";
    QTest::newRow("drag selects") << two << "drag:25-9" << two << 9 << 16 << "";
    QTest::newRow("double click a word") << two << "dclick:9" << two << 7 << 8 << "";
    QTest::newRow("double click between words") << two << "dclick:3" << two << 3 << 1 << "";
    QTest::newRow("triple click the line") << two << "tclick:9" << two << 0 << 23 << "";
    QTest::newRow("triple click the last line") << two << "tclick:25" << two << 23 << 9 << "";
    QTest::newRow("click in a selection places the caret") << two << "sel:4-12 click:6" << two << 6 << 0 << "";
    QTest::newRow("drag a selection moves it")
        << two << "sel:0-4 dragsel:28" << "<b>word_two</b> x\r\nnext one line" << 24 << 4 << two;
    QTest::newRow("drag a selection back moves it")
        << two << "sel:27-32 dragsel:0" << " lineone <b>word_two</b> x\r\nnext" << 0 << 5 << two;
    QTest::newRow("Ctrl+drag copies")
        << two << "sel:0-4 ctrldragsel:28" << "one <b>word_two</b> x\r\nnext one line" << 28 << 4 << two;
    QTest::newRow("drop onto itself moves nothing") << two << "sel:4-12 dragsel:10" << two << 4 << 8 << "";
}

void TestTextEngineMouse::mouse()
{
    QFETCH(QString, text);
    QFETCH(QString, script);
    QFETCH(QString, after);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, afterUndo);
    if (script.contains(QLatin1String("dragsel")) && offscreen()) {
        RUN_ON_X11(QStringLiteral("mouse:") + QString::fromUtf8(QTest::currentDataTag()));
        return;
    }
    TextEngineView v;
    v.resize(500, 300);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setText(text);
    v.document()->clearUndo();
    QWidget *vp = v.viewport();
    for (const QString &op : script.split(QLatin1Char(' '))) {
        const QString name = op.section(QLatin1Char(':'), 0, 0);
        const QString arg = op.section(QLatin1Char(':'), 1);
        const int a = arg.section(QLatin1Char('-'), 0, 0).toInt();
        const int b = arg.section(QLatin1Char('-'), 1).toInt();
        // Clicks far enough apart in time not to make a double click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 2 + 10);
        if (name == QLatin1String("click")) {
            QTest::mouseClick(vp, Qt::LeftButton, {}, cell(v, a));
        } else if (name == QLatin1String("clickright")) {
            QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(vp->width() - 5, cell(v, a).y()));
        } else if (name == QLatin1String("clickbelow")) {
            QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(vp->width() - 5, vp->height() - 2));
        } else if (name == QLatin1String("sclick")) {
            QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, cell(v, a));
        } else if (name == QLatin1String("dclick")) {
            QTest::mouseDClick(vp, Qt::LeftButton, {}, cell(v, a));
        } else if (name == QLatin1String("tclick")) {
            QTest::mouseDClick(vp, Qt::LeftButton, {}, cell(v, a));
            QTest::mouseClick(vp, Qt::LeftButton, {}, cell(v, a));
        } else if (name == QLatin1String("drag")) {
            QTest::mousePress(vp, Qt::LeftButton, {}, cell(v, a));
            QMouseEvent move(QEvent::MouseMove, QPointF(cell(v, b)), vp->mapToGlobal(QPointF(cell(v, b))),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &move);
            QTest::mouseRelease(vp, Qt::LeftButton, {}, cell(v, b));
        } else if (name == QLatin1String("sel")) {
            v.setSelStart(a);
            v.setSelLength(b - a);
        } else if (name == QLatin1String("dragsel") || name == QLatin1String("ctrldragsel")) {
            const Qt::KeyboardModifiers mods = name.startsWith(QLatin1String("ctrl")) ? Qt::ControlModifier
                                                                                       : Qt::NoModifier;
            dragTo(v, cell(v, v.selStart() + 1), vp, cell(v, a), mods);
        } else {
            QFAIL(qPrintable(op));
        }
    }
    QCOMPARE(v.text(), after);
    QCOMPARE(v.selStart(), selStart);
    QCOMPARE(v.selLength(), selLength);
    if (!afterUndo.isEmpty()) {
        // Moved or copied text is one undo step.
        v.undo();
        QCOMPARE(v.text(), afterUndo);
        QVERIFY(!v.document()->canUndo());
    }
}

// Dragging a selection beyond the bottom of the view and holding the mouse
// there keeps scrolling and selecting.
void TestTextEngineMouse::dragSelectScrollsPastTheEdge()
{
    TextEngineView v;
    v.resize(400, 200);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("line %1").arg(i);
    v.setText(lines.join(QStringLiteral("\r\n")));
    QWidget *vp = v.viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, cell(v, 2));
    const QPoint below(20, vp->height() + 3 * v.lineHeight());
    QMouseEvent move(QEvent::MouseMove, QPointF(below), vp->mapToGlobal(QPointF(below)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    const int first = v.firstVisibleLine();
    // No further mouse moves: the view scrolls on its own.
    QTRY_VERIFY(v.firstVisibleLine() >= first + 10);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, below);
    const int scrolled = v.firstVisibleLine();
    QTest::qWait(200);
    QCOMPARE(v.firstVisibleLine(), scrolled);   // stopped with the button
    QCOMPARE(v.selStart(), 2);
    QCOMPARE(v.doc().lineOf(v.doc().caret()), scrolled + v.visibleLines() - 1);   // on the last line shown
    // And back up past the top.
    v.setSelStart(v.doc().caret());
    QTest::mousePress(vp, Qt::LeftButton, {}, cell(v, v.doc().caret()));
    const QPoint above(1, -2 * v.lineHeight());
    QMouseEvent up(QEvent::MouseMove, QPointF(above), vp->mapToGlobal(QPointF(above)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
    QApplication::sendEvent(vp, &up);
    QTRY_COMPARE(v.firstVisibleLine(), 0);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, above);
    QCOMPARE(v.selStart(), 0);
}

// Text dragged to another widget arrives as text/plain, and moving it takes
// it out of the view as one undo step.
void TestTextEngineMouse::dragOutGivesPlainTextAndMovesIt()
{
    if (offscreen()) {
        RUN_ON_X11(QStringLiteral("dragOutGivesPlainTextAndMovesIt"));
        return;
    }
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *v = new TextEngineView;
    auto *target = new DropTarget;
    target->setMinimumHeight(100);
    layout->addWidget(v);
    layout->addWidget(target);
    window.resize(400, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    v->setText(QStringLiteral("take this out"));
    v->document()->clearUndo();
    v->setSelStart(5);
    v->setSelLength(5);
    dragTo(*v, cell(*v, 6), target, QPoint(20, 20), Qt::NoModifier);
    QCOMPARE(target->text, QStringLiteral("this "));
    QVERIFY(target->formats.contains(QStringLiteral("text/plain")));
    QCOMPARE(v->text(), QStringLiteral("take out"));
    v->undo();
    QCOMPARE(v->text(), QStringLiteral("take this out"));
}

// The window's own popup menu opens from the mouse-down event on the right
// button; the view adds no menu of its own and the press goes no further.
void TestTextEngineMouse::rightClickLeavesThePopupToTheWindow()
{
    struct Parent : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent *) override { ++presses; }
    } parent;
    auto *layout = new QVBoxLayout(&parent);
    auto *v = new TextEngineView;
    layout->addWidget(v);
    parent.resize(400, 300);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    v->setText(QStringLiteral("abc def"));
    v->setSelStart(1);
    v->setSelLength(2);
    QMenu popup;
    popup.addAction(QStringLiteral("Copy"));
    QList<int> buttons;
    v->events().mouseDown = [&](int button, int, QPoint global) {
        buttons << button;
        if (button == 2)
            popup.popup(global);
    };
    QTest::mousePress(v->viewport(), Qt::RightButton, {}, cell(*v, 5));
    QVERIFY(popup.isVisible());
    QCOMPARE(QApplication::activePopupWidget(), &popup);
    popup.hide();
    QTest::mouseRelease(v->viewport(), Qt::RightButton, {}, cell(*v, 5));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, cell(*v, 5), v->viewport()->mapToGlobal(cell(*v, 5)));
    QApplication::sendEvent(v->viewport(), &menu);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(buttons, QList<int>{2});
    QCOMPARE(parent.presses, 0);
    QCOMPARE(v->selStart(), 1);   // the popup's commands work on the selection
    QCOMPARE(v->selLength(), 2);
}

// Selecting sets the X11 selection; a middle click pastes it where it
// clicks.
void TestTextEngineMouse::middleClickPastesTheX11Selection()
{
    QClipboard *cb = QGuiApplication::clipboard();
    if (!cb->supportsSelection()) {
        RUN_ON_X11(QStringLiteral("middleClickPastesTheX11Selection"));
        return;
    }
    TextEngineView v;
    v.resize(400, 300);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setText(QStringLiteral("alpha beta\r\ngamma"));
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, cell(v, 7));
    QCOMPARE(v.selText(), QStringLiteral("beta"));
    QTRY_COMPARE(cb->text(QClipboard::Selection), QStringLiteral("beta"));
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 10);
    QTest::mouseClick(v.viewport(), Qt::MiddleButton, {}, cell(v, 14));
    QCOMPARE(v.text(), QStringLiteral("alpha beta\r\ngabetamma"));
    QCOMPARE(v.selStart(), 18);
    // Keys select as well.
    v.setSelStart(0);
    QTest::keyClick(&v, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&v, Qt::Key_Right, Qt::ShiftModifier);
    QTRY_COMPARE(cb->text(QClipboard::Selection), QStringLiteral("al"));
    // And the ordinary clipboard is left alone by selecting.
    cb->setText(QStringLiteral("kept"));
    QTest::keyClick(&v, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(cb->text(), QStringLiteral("kept"));
}

// A click 2 million characters into one line lands exactly there, and the
// scroll bar reaches the end of that line.
void TestTextEngineMouse::clickFarAlongALongLine()
{
    TextEngineView v;
    v.resize(600, 300);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QString line;
    line.reserve(2100000);
    for (int i = 0; line.size() < 2100000; ++i)
        line += QStringLiteral("ab%1 ").arg(i % 1000, 3, 10, QLatin1Char('0'));
    v.setText(line);
    const int target = 2000000;
    v.horizontalScrollBar()->setValue(v.horizontalScrollBar()->maximum());
    QVERIFY(v.pointOf(int(line.size())).x() < v.viewport()->width());   // the scroll bar reaches the end
    v.setSelStart(target - 20);
    const QPoint p = cell(v, target);
    QVERIFY(v.viewport()->rect().contains(p));
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, p);
    QCOMPARE(v.selStart(), target);
    QCOMPARE(v.caretRect().left(), v.pointOf(target).x());
    // Drawn there: the characters in the view come from that stretch.
    const QImage shot = v.viewport()->grab().toImage();
    int ink = 0;
    for (int x = 0; x < shot.width(); ++x)
        ink += qGray(shot.pixel(x, p.y())) < 128;
    QVERIFY(ink > 20);
}

// A line wider than an int of pixels: the scroll bar counts in larger steps
// and a click at its end still lands on the character clicked.
void TestTextEngineMouse::lineWiderThanAnIntOfPixels()
{
    TextEngineView v;
    v.resize(600, 400);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setFont(QStringLiteral("Courier New"), 400);
    QString line(7500000, QLatin1Char('m'));
    for (int i = 0; i < line.size(); i += 7)
        line[i] = QLatin1Char('x');
    v.setText(line);
    const qint64 width = qint64(line.size()) * QFontMetrics(v.font()).horizontalAdvance(QLatin1Char('m'));
    QVERIFY2(width > qint64(INT_MAX), qPrintable(QString::number(width)));
    const int target = int(line.size()) - 3;
    v.setSelStart(target);
    QVERIFY(v.hScale() > 1);
    QVERIFY(v.hOffset() > qint64(INT_MAX));
    const QPoint p = cell(v, target);
    QVERIFY2(v.viewport()->rect().contains(p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    v.setSelStart(0);
    v.setSelStart(target);
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, cell(v, target - 1));
    QCOMPARE(v.selStart(), target - 1);
    QTest::keyClick(&v, Qt::Key_End);
    QCOMPARE(v.selStart(), int(line.size()));
    QVERIFY(v.viewport()->rect().contains(v.caretRect().topLeft()));
    QTest::keyClick(&v, Qt::Key_Home);
    QCOMPARE(v.hOffset(), qint64(0));
}

QTEST_MAIN(TestTextEngineMouse)
#include "tst_textenginemouse.moc"
