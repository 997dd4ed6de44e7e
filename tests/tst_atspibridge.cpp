#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/view/AtSpiTextGuard.h"
#include "engine/view/FileJob.h"
#include "engine/view/IFileJobObserver.h"
#include "engine/view/TextEngineAccessible.h"
#include "engine/view/TextEngineView.h"

// The editing area as an assistive technology reaches it: through Qt's
// AT-SPI bridge on an accessibility bus, from a second connection to that
// bus. Needs an X display (the bridge runs on the xcb platform) and a
// session bus that can start the accessibility bus (at-spi2-core); CTest
// runs it under dbus-run-session, the suite under xvfb-run.
class TestAtSpiBridge : public QObject {
    Q_OBJECT
public:
    explicit TestAtSpiBridge(bool usable) : m_usable(usable) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rangeExtents_data();
    void rangeExtents();
    void editsDuringJob_data();
    void editsDuringJob();

private:
    QDBusMessage call(const QString &interface, const QString &member, const QList<QVariant> &args);
    QString objectPath() const;

    bool m_usable;
    QDBusConnection m_client{QString()};
    std::unique_ptr<TextEngineView> m_view;
};

namespace {

const QString kClient = QStringLiteral("tst_atspibridge client");

QString alphabet() { return QStringLiteral("abcdefghijklmnopqrstuvwxyz"); }

// About 30 MB of lines of markup.
QString largeText()
{
    const QString line = QStringLiteral("<p class=\"x\">Lorem ipsum <b>dolor</b> sit amet</p>\r\n");
    QString text;
    text.reserve(30 * 1024 * 1024 + line.size());
    while (text.size() < 30 * 1024 * 1024)
        text += line;
    return text;
}

class CountingObserver : public IFileJobObserver {
public:
    void jobStarted(Kind, const QString &) override {}
    void jobProgress(qint64, qint64) override {}
    void jobFinished() override {}
    void editRefused() override { ++refused; }
    int refused = 0;
};

QList<int> ints(const QDBusMessage &reply)
{
    QList<int> out;
    for (const QVariant &v : reply.arguments())
        out << v.toInt();
    return out;
}

} // namespace

void TestAtSpiBridge::initTestCase()
{
    if (!m_usable)
        QSKIP("needs an X display and a session bus (xvfb-run, dbus-run-session)");
    m_view = std::make_unique<TextEngineView>();
    m_view->resize(500, 300);
    m_view->move(40, 60);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // The bridge comes up once it has found the bus; the guard goes in
    // front of its adaptor then, without being asked.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<AtSpiTextGuard *>(
                                 QDBusConnection(QStringLiteral("a11y")).objectRegisteredAt(AtSpiTextGuard::ObjectPath)),
                             20000);
    const QDBusReply<QString> address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress")));
    QVERIFY(address.isValid());
    m_client = QDBusConnection::connectToBus(address.value(), kClient);
    QVERIFY(m_client.isConnected());
}

void TestAtSpiBridge::cleanupTestCase()
{
    m_view.reset();
    QDBusConnection::disconnectFromBus(kClient);
}

QString TestAtSpiBridge::objectPath() const
{
    QAccessibleInterface *acc = QAccessible::queryAccessibleInterface(m_view.get());
    return AtSpiTextGuard::ObjectPath + QLatin1Char('/') + QString::number(QAccessible::uniqueId(acc));
}

// Calls the program from the client connection without blocking this
// thread, which answers the call.
QDBusMessage TestAtSpiBridge::call(const QString &interface, const QString &member, const QList<QVariant> &args)
{
    QDBusMessage m = QDBusMessage::createMethodCall(QDBusConnection(QStringLiteral("a11y")).baseService(),
                                                    objectPath(), interface, member);
    m.setArguments(args);
    QDBusPendingCall pending = m_client.asyncCall(m, 60000);
    // Without the guard a large range (or an end of INT_MAX) never comes
    // back: the suite's time limit ends the run.
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 60000))
        return QDBusMessage();
    return pending.reply();
}

void TestAtSpiBridge::rangeExtents_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<uint>("coordType");
    for (uint coord : {0u, 1u, 2u}) {
        const QByteArray c = QByteArray::number(coord);
        QTest::newRow("26 letters, 0..INT_MAX, coords " + c) << false << 0 << INT_MAX << coord;
        QTest::newRow("26 letters, 0..-1, coords " + c) << false << 0 << -1 << coord;
        QTest::newRow("26 letters, INT_MIN..INT_MAX, coords " + c) << false << INT_MIN << INT_MAX << coord;
        QTest::newRow("26 letters, 3..10, coords " + c) << false << 3 << 10 << coord;
        QTest::newRow("26 letters, 10..3, coords " + c) << false << 10 << 3 << coord;
        QTest::newRow("30 MB, 0..-1, coords " + c) << true << 0 << -1 << coord;
        QTest::newRow("30 MB, 0..INT_MAX, coords " + c) << true << 0 << INT_MAX << coord;
    }
    QTest::newRow("30 MB, 1000..2000000") << true << 1000 << 2000000 << 0u;
}

// GetRangeExtents answers at once for any range: the rectangle made from
// the range's lines, in the coordinates asked for; an empty range gives
// the bridge's empty answer.
void TestAtSpiBridge::rangeExtents()
{
    QFETCH(bool, large);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(uint, coordType);
    static QString big;
    if (large && big.isEmpty())
        big = largeText();
    const QString text = large ? big : alphabet();
    if (m_view->length() != text.size())
        m_view->setText(text);
    m_view->setSelStart(0);

    const QDBusMessage reply = call(QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetRangeExtents"),
                                    {start, end, coordType});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(reply.signature(), QStringLiteral("iiii"));

    QAccessibleInterface *acc = QAccessible::queryAccessibleInterface(m_view.get());
    auto *ours = dynamic_cast<TextEngineAccessible *>(acc);
    QVERIFY(ours);
    QRect expected = ours->rangeRect(start, end);
    if (expected.isNull()) {
        QCOMPARE(ints(reply), QList<int>({-1, -1, 0, 0}));
        return;
    }
    // The whole of a range from 0 covers every line that holds a character.
    const int n = int(text.size());
    const qint64 lines = text.count(QLatin1String("\r\n")) + (text.endsWith(QLatin1Char('\n')) ? 0 : 1);
    if (start <= 0 && (end == -1 || end >= n))
        QCOMPARE(qint64(expected.height()), lines * m_view->lineHeight());
    if (coordType == 1)
        expected.translate(-m_view->window()->geometry().topLeft());
    else if (coordType == 2)
        expected.translate(-acc->parent()->rect().topLeft());
    QCOMPARE(ints(reply), QList<int>({expected.x(), expected.y(), expected.width(), expected.height()}));
}

void TestAtSpiBridge::editsDuringJob_data()
{
    QTest::addColumn<bool>("duringJob");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QList<QVariant>>("args");
    QTest::addColumn<QString>("after");   // the text afterwards when the edit is done
    const QString t = alphabet();
    for (bool job : {false, true}) {
        const char *when = job ? "during a save" : "outside a save";
        QTest::addRow("InsertText %s", when)
            << job << QStringLiteral("InsertText") << QList<QVariant>{2, QStringLiteral("XY"), 2}
            << t.left(2) + QStringLiteral("XY") + t.mid(2);
        QTest::addRow("DeleteText %s", when)
            << job << QStringLiteral("DeleteText") << QList<QVariant>{0, 5} << t.mid(5);
        QTest::addRow("CutText %s", when) << job << QStringLiteral("CutText") << QList<QVariant>{20, 26} << t.left(20);
        QTest::addRow("PasteText %s", when)
            << job << QStringLiteral("PasteText") << QList<QVariant>{1} << t.left(1) + QStringLiteral("clip") + t.mid(1);
        QTest::addRow("SetTextContents %s", when)
            << job << QStringLiteral("SetTextContents") << QList<QVariant>{QStringLiteral("new")} << QStringLiteral("new");
    }
}

// An edit asked for while a file is written is refused, and the answer
// says so (the bridge alone answers true); the observer hears of it (the
// main window says so in its status bar). Otherwise the edit is done and
// answered true.
void TestAtSpiBridge::editsDuringJob()
{
    QFETCH(bool, duringJob);
    QFETCH(QString, member);
    QFETCH(QList<QVariant>, args);
    QFETCH(QString, after);
    m_view->setText(alphabet());
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    QDBusMessage reply;
    std::atomic<bool> answered{false};
    CountingObserver observer;
    const auto edit = [&] {
        reply = call(QStringLiteral("org.a11y.atspi.EditableText"), member, args);
        answered = true;
    };
    if (duringJob) {
        const qint64 limit = FileJob::inlineLimit();
        FileJob::setInlineLimit(0);
        bool ran = false;
        // The worker stands for the writing of a file until the answer is
        // in; this thread answers the call meanwhile.
        QTimer::singleShot(0, [&] { edit(); });
        FileJob::run(IFileJobObserver::Kind::Saving, QStringLiteral("page.html"), 1, &observer,
                     [&](FileJob::Progress *) {
                         const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                         while (!answered && std::chrono::steady_clock::now() < deadline)
                             std::this_thread::sleep_for(std::chrono::milliseconds(5));
                         ran = true;
                     });
        FileJob::setInlineLimit(limit);
        QVERIFY(ran);
    } else {
        edit();
    }
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(reply.arguments().value(0).toBool(), !duringJob);
    QCOMPARE(m_view->text(), duringJob ? alphabet() : after);
    QCOMPARE(observer.refused, duringJob ? 1 : 0);
    if (member == QLatin1String("CutText"))
        QCOMPARE(QGuiApplication::clipboard()->text(), duringJob ? QStringLiteral("clip") : alphabet().mid(20));
}

int main(int argc, char **argv)
{
    // Qt's bridge runs on the xcb platform, once the session bus names an
    // accessibility bus; it is started here (the bridge waits for it) and
    // accessibility turned on as a screen reader would.
    const bool usable = !qEnvironmentVariableIsEmpty("DISPLAY")
        && !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
        && std::system("dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "
                       "org.a11y.Bus.GetAddress >/dev/null 2>&1")
            == 0;
    qputenv("QT_QPA_PLATFORM", usable ? "xcb" : "offscreen");
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    TestAtSpiBridge test(usable);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_atspibridge.moc"
