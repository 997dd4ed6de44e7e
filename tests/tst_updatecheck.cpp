/*
 * Tests the update checker against a local HTTP server whose replies each test controls, with
 * scripted prompts and platform objects that record every message asked, every address opened, and
 * whether the program was told to end. Each test writes update.dat, holding a version address and
 * a download page address, into a fresh temporary folder. It sets the server's mode and body, runs
 * checkupdate, and sorts the one message shown into an Outcome by its exact text, style and title.
 * init rebuilds the folder, server, platform and prompts before every test, so only process-wide
 * state such as a loaded network plugin carries from one test to the next.
 */
#include "TestSupport.h"
#include "document/DocumentState.h"
#include "update/UpdateChk.h"
#include "platform/NetworkPlugin.h"
#include "ScriptedPlatform.h"
#include "ScriptedPrompts.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A small HTTP server on 127.0.0.1 that answers every request with one
// body, or never answers, and keeps the last request it received.
class VersionServer : public QObject {
public:
    // Answer replies 200 with body; NotFound replies 404 with the same body; Silent keeps the
    // request but never writes, so the client's own timeout must end the wait.
    enum class Mode { Answer, NotFound, Silent };

    // Listening on port 0 lets the system choose a free port, which port() reports. Every accepted
    // socket is served on each readyRead, because a request may arrive in several chunks.
    VersionServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }

    quint16 port() const { return server.serverPort(); }

    // Tests set mode and body before the check runs; request holds the last complete header block,
    // and connections counts accepted sockets, so zero proves the checker never reached the
    // server.
    Mode mode = Mode::Answer;
    QByteArray body;
    QByteArray request;
    int connections = 0;

private:
    void serve(QTcpSocket *socket)
    {
        // Bytes gather per socket until the blank line that ends the headers arrives; only then is
        // the request kept and answered, and nothing after the headers is waited for.
        QByteArray &buffer = pending[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        request = buffer;
        if (mode == Mode::Silent)
            return;
        const QByteArray status = mode == Mode::NotFound ? "404 Not Found" : "200 OK";
        // Content-Length and Connection: close mark where the reply ends. disconnectFromHost, as
        // Qt defines it, first writes out pending data, so the body is sent before the socket
        // closes.
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> pending;
};

// runCheck compares against these exact texts; any difference, even in spacing or line breaks,
// makes it report Nothing and log a warning.
const QString NoUpdateText = QStringLiteral(
    "There is no updated version of the Voror is avaiblable at this time. ");
const QString QuestionText = QStringLiteral(
    "We have detected a new version of Voror! \n\r\n\rWould you like to visit the program's "
    "website to download the new version now?\n\r");

// Nothing covers both no message at all and a message that matches neither known text.
enum class Outcome { Nothing, NoUpdate, Question };

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    // keep runs before the change, so the value from before the first set survives later sets of
    // the same name; a null value unsets the variable instead of setting it empty.
    void set(const char *name, const QByteArray &value)
    {
        keep(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Each saved name goes back to its value from before the test, or is unset again if it was
    // unset then.
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
    }

private:
    void keep(const char *name)
    {
        if (!m_saved.contains(name))
            m_saved.insert(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
    }
    QMap<QByteArray, QByteArray> m_saved;
};

} // namespace

// Declared so that these types can serve as QTest data columns and be read with QFETCH.
Q_DECLARE_METATYPE(VersionServer::Mode)
Q_DECLARE_METATYPE(Outcome)

class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void init();
    // These two come first: the network plugin, once loaded, stays for the
    // run.
    void missingNetworkPlugin();
    void firstCheckLoadsNetworkPlugin();
    void reply_data();
    void reply();
    void dataFile_data();
    void dataFile();
    void missingDataFile();
    void unreachablePort();
    void silentServerTimesOut();
    void noConnection();
    void requestHeaders();
    void systemProxy_data();
    void systemProxy();
    void menuItem();
    void yesWithUnchangedDocument();
    void yesWithChangedDocument();

private:
    void writeDataFile(const QByteArray &content);
    QString versionUrl() const;
    QString downloadUrl() const;
    // Runs the check with Yes or No queued for its question, and tells what
    // it showed.
    Outcome runCheck(UpdateChk &check, int answer = IPrompts::No);
    // Runs the check with a newer version published and OK queued for a
    // message; what it asked.
    QList<ScriptedPrompts::Question> checkNewerAnsweringOk();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VersionServer> m_server;
    ScriptedPlatform m_platform;
    ScriptedPrompts m_prompts;
};

void TestUpdateCheck::init()
{
    // Replacing the unique_ptrs deletes the previous test's folder and server, so no file or
    // listener carries over.
    m_dir = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<VersionServer>();
    m_platform = ScriptedPlatform();
    // With setDataFolders({}), the tests find update.dat only here.
    m_platform.folder = m_dir->path();
    m_prompts = ScriptedPrompts();
}

QString TestUpdateCheck::versionUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/version.txt").arg(m_server->port());
}

QString TestUpdateCheck::downloadUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/download.html").arg(m_server->port());
}

void TestUpdateCheck::writeDataFile(const QByteArray &content)
{
    // The file closes when this helper returns, so the checker reads the whole content; a failed
    // QVERIFY returns from this helper only, not from the calling test.
    QFile file(m_dir->filePath(QStringLiteral("update.dat")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

Outcome TestUpdateCheck::runCheck(UpdateChk &check, int answer)
{
    // The answer is queued before the check so a question, if one comes, takes it. The default No
    // keeps reply() from opening anything.
    m_prompts.answerMsgBox(answer);
    // asked keeps growing across calls, as in missingDataFile's two checks, so the size before
    // this call shows whether the call asked anything.
    const int before = m_prompts.asked.size();
    check.checkupdate();
    if (m_prompts.asked.size() == before)
        return Outcome::Nothing;
    const ScriptedPrompts::Question q = m_prompts.asked.last();
    if (q.text == NoUpdateText && q.style == 48 && q.title == QLatin1String("Sorry no update avaiblable."))
        return Outcome::NoUpdate;
    if (q.text == QuestionText && q.style == 36 && q.title == QLatin1String("New version avaiblable! "))
        return Outcome::Question;
    qWarning() << "unexpected message" << q.text << q.style << q.title;
    return Outcome::Nothing;
}

QList<ScriptedPrompts::Question> TestUpdateCheck::checkNewerAnsweringOk()
{
    // 1.3.19 is one step above 1.3.18, which reply() treats as the running version.
    m_server->body = "1.3.19";
    writeDataFile((versionUrl() + QLatin1Char(',') + downloadUrl()).toLatin1());
    UpdateChk check(m_prompts, m_platform, [] {});
    check.setDataFolders({});
    // OK answers a plain message; the callers expect the check to stop at an error message before
    // any question.
    m_prompts.answerMsgBox(IPrompts::OK);
    check.checkupdate();
    // This returns every question asked so far, not only those from this call.
    return m_prompts.asked;
}

void TestUpdateCheck::reply_data()
{
    QTest::addColumn<VersionServer::Mode>("mode");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Outcome>("outcome");
    using M = VersionServer::Mode;
    QTest::newRow("newer") << M::Answer << QByteArray("1.3.19") << Outcome::Question;
    QTest::newRow("same") << M::Answer << QByteArray("1.3.18") << Outcome::NoUpdate;
    QTest::newRow("same plus CR LF") << M::Answer << QByteArray("1.3.18\r\n") << Outcome::NoUpdate;
    QTest::newRow("same plus LF") << M::Answer << QByteArray("1.3.18\n") << Outcome::NoUpdate;
    // Parts are compared as numbers: 2 is below 18, so 1.3.2 is older, though it would sort after
    // 1.3.18 as text.
    QTest::newRow("older 1.3.2") << M::Answer << QByteArray("1.3.2") << Outcome::NoUpdate;
    // 10 above 3 in the second part makes 1.10.0 newer.
    QTest::newRow("newer 1.10.0") << M::Answer << QByteArray("1.10.0") << Outcome::Question;
    QTest::newRow("older 1.2.99") << M::Answer << QByteArray("1.2.99") << Outcome::NoUpdate;
    // 6 version bytes and 994 spaces fill exactly 1000 bytes. The x's past that point are ignored
    // and the spaces trimmed, so the reply still reads as 1.3.19.
    QTest::newRow("only the first 1000 bytes")
        << M::Answer << QByteArray("1.3.19") + QByteArray(994, ' ') + QByteArray(1000, 'x')
        << Outcome::Question;
    QTest::newRow("tab before the version") << M::Answer << QByteArray("\t1.3.19\t") << Outcome::Question;
    // Quotes around the version stop it from parsing, which counts as no update rather than an
    // error.
    QTest::newRow("quoted version") << M::Answer << QByteArray("\"1.3.19\"") << Outcome::NoUpdate;
    QTest::newRow("empty reply") << M::Answer << QByteArray() << Outcome::NoUpdate;
    // With a 404 status the body is never taken as a version, whatever it contains.
    QTest::newRow("error page") << M::NotFound << QByteArray("<html>1.3.19 not found</html>")
                                << Outcome::NoUpdate;
    QTest::newRow("404 with a version body") << M::NotFound << QByteArray("9.9.9") << Outcome::NoUpdate;
    QTest::newRow("bytes above 126") << M::Answer << QByteArray("1.3.19\xff\xfe") << Outcome::Question;
}

void TestUpdateCheck::reply()
{
    QFETCH(VersionServer::Mode, mode);
    QFETCH(QByteArray, body);
    QFETCH(Outcome, outcome);
    m_server->mode = mode;
    m_server->body = body;
    // Quoted items and a CRLF line end must both be stripped before the addresses are used.
    writeDataFile("\"" + versionUrl().toLatin1() + "\",\"" + downloadUrl().toLatin1() + "\"\r\n");
    UpdateChk check(m_prompts, m_platform, [] {});
    check.setDataFolders({});
    QCOMPARE(runCheck(check), outcome);
    // One check makes exactly one request.
    QCOMPARE(m_server->connections, 1);
    QCOMPARE(m_prompts.asked.size(), 1);
    QVERIFY(m_platform.opened.isEmpty());   // No to the question opens nothing
}

void TestUpdateCheck::dataFile_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<Outcome>("outcome");
    // An ftp address in either item makes the whole file unusable: no request and no message.
    QTest::newRow("ftp address") << "ftp://127.0.0.1:%1/version.txt,http://127.0.0.1:%1/d.html"
                                 << Outcome::Nothing;
    QTest::newRow("ftp download page") << "http://127.0.0.1:%1/version.txt,ftp://127.0.0.1:%1/d.html"
                                       << Outcome::Nothing;
    QTest::newRow("one item only") << "http://127.0.0.1:%1/version.txt\r\n" << Outcome::Nothing;
    QTest::newRow("empty first item") << "\"\",http://127.0.0.1:%1/d.html" << Outcome::Nothing;
    QTest::newRow("empty second item") << "http://127.0.0.1:%1/version.txt,\r\n" << Outcome::Nothing;
    QTest::newRow("empty file") << "" << Outcome::Nothing;
    // The scheme is matched without regard to case, and in the next row https is accepted for the
    // download page.
    QTest::newRow("upper-case scheme") << "HTTP://127.0.0.1:%1/version.txt,Http://127.0.0.1:%1/d.html"
                                       << Outcome::Question;
    QTest::newRow("one item a line") << "http://127.0.0.1:%1/version.txt\nhttps://127.0.0.1:%1/d.html\n"
                                     << Outcome::Question;
}

void TestUpdateCheck::dataFile()
{
    QFETCH(QString, content);
    QFETCH(Outcome, outcome);
    m_server->body = "1.3.19";
    writeDataFile(content.arg(m_server->port()).toLatin1());
    UpdateChk check(m_prompts, m_platform, [] {});
    check.setDataFolders({});
    QCOMPARE(runCheck(check), outcome);
    // Files rejected by the checker must not touch the network at all.
    QCOMPARE(m_server->connections, outcome == Outcome::Nothing ? 0 : 1);
    QCOMPARE(m_prompts.unexpected(), 0);
}

void TestUpdateCheck::missingDataFile()
{
    m_server->body = "1.3.19";
    UpdateChk check(m_prompts, m_platform, [] {});
    check.setDataFolders({});
    // No data file anywhere ends the check silently.
    QCOMPARE(runCheck(check), Outcome::Nothing);
    QCOMPARE(m_server->connections, 0);

    // The installed data folder is the second place looked at.
    QTemporaryDir installed;
    QFile file(installed.filePath(QStringLiteral("update.dat")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write((versionUrl() + QLatin1Char(',') + downloadUrl()).toLatin1());
    file.close();
    // The same checker object picks up the new folder list without being rebuilt.
    check.setDataFolders({installed.path()});
    QCOMPARE(runCheck(check), Outcome::Question);
}

void TestUpdateCheck::missingNetworkPlugin()
{
    QTemporaryDir empty;
    // An empty plugin folder makes loading fail. The variable is unset straight after the check,
    // before any assertion can return early and leave it set.
    qputenv("VOROR_NETWORK_PLUGIN_DIR", QFile::encodeName(empty.path()));
    const QList<ScriptedPrompts::Question> asked = checkNewerAnsweringOk();
    qunsetenv("VOROR_NETWORK_PLUGIN_DIR");
    QCOMPARE(asked.size(), 1);
    const ScriptedPrompts::Question q = asked.first();
    // The message gives the cause, the library's file name and the folder searched.
    QVERIFY2(q.text.startsWith(QStringLiteral("The update check is not available: ")), qPrintable(q.text));
    QVERIFY2(q.text.contains(QStringLiteral("libvoror_network.so")), qPrintable(q.text));
    QVERIFY2(q.text.contains(empty.path()), qPrintable(q.text));
    QCOMPARE(q.style, 16);
    QCOMPARE(q.title, QStringLiteral("Voror"));
    QCOMPARE(m_server->connections, 0);
    // A failed load leaves the plugin unloaded, so the next test still sees the first real load.
    QVERIFY(!NetworkPlugin::loaded());
}

void TestUpdateCheck::firstCheckLoadsNetworkPlugin()
{
    QVERIFY(!NetworkPlugin::loaded());
    m_server->body = "1.3.19";
    writeDataFile((versionUrl() + QLatin1Char(',') + downloadUrl()).toLatin1());
    UpdateChk check(m_prompts, m_platform, [] {});
    check.setDataFolders({});
    QCOMPARE(runCheck(check), Outcome::Question);
    QVERIFY(NetworkPlugin::loaded());
    // /proc/self/maps lists what is mapped into this process, which shows the library really is in
    // memory; this check works only on Linux.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY(maps.readAll().contains("/libvoror_network.so"));
}

void TestUpdateCheck::unreachablePort()
{
    // The server closes as the block ends, leaving a port that was free a moment ago with no
    // listener, so the connection is refused.
    quint16 port = 0;
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    writeDataFile(QStringLiteral("http://127.0.0.1:%1/version.txt,http://127.0.0.1:%1/d.html")
                      .arg(port).toLatin1());
    UpdateChk check(m_prompts, m_platform, [] {});
    check.setDataFolders({});
    // A refused connection is reported as no update, not as an error.
    QCOMPARE(runCheck(check), Outcome::NoUpdate);
}

void TestUpdateCheck::silentServerTimesOut()
{
    m_server->mode = VersionServer::Mode::Silent;
    writeDataFile((versionUrl() + QLatin1Char(',') + downloadUrl()).toLatin1());
    UpdateChk check(m_prompts, m_platform, [] {});
    check.setDataFolders({});
    // With a 300 ms limit, the 5000 ms bound on elapsed time shows the wait ended by timeout and
    // not by a much longer default.
    check.setTimeout(300);

    // The window keeps processing events while the check waits.
    bool eventsRan = false;
    // These timers fire only if the checker runs an event loop while it waits; at 100 ms, well
    // inside the timeout, the second finds the wait cursor set.
    QTimer::singleShot(50, [&] { eventsRan = true; });
    bool busyWhileWaiting = false;
    QTimer::singleShot(100, [&] {
        busyWhileWaiting = QGuiApplication::overrideCursor()
            && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(runCheck(check), Outcome::NoUpdate);
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(eventsRan);
    QVERIFY(busyWhileWaiting);
    // The override cursor is removed once the check ends.
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(m_server->connections, 1);
}

void TestUpdateCheck::noConnection()
{
    // With the platform reporting no connection, the checker stops before it reads the data file
    // or connects.
    m_platform.connected = false;
    checkNewerAnsweringOk();
    QCOMPARE(m_prompts.asked.size(), 1);
    QCOMPARE(m_prompts.asked.first().text, QStringLiteral("You are not connected to internet"));
    QCOMPARE(m_prompts.asked.first().style, 64);
    QCOMPARE(m_prompts.asked.first().title, QStringLiteral("Voror"));
    QCOMPARE(m_server->connections, 0);
}

void TestUpdateCheck::requestHeaders()
{
    m_server->body = "1.3.18";
    writeDataFile((versionUrl() + QLatin1Char(',') + downloadUrl()).toLatin1());
    UpdateChk check(m_prompts, m_platform, [] {});
    check.setDataFolders({});
    QCOMPARE(runCheck(check), Outcome::NoUpdate);
    const QByteArray request = m_server->request;
    // A request line with only the path shows the request went straight to the server.
    QVERIFY2(request.startsWith("GET /version.txt HTTP/1.1\r\n"), request.constData());
    QVERIFY2(request.contains("\r\nUser-Agent: Rired Update checker\r\n"), request.constData());
    QVERIFY2(request.contains("\r\nCache-Control: no-cache\r\n"), request.constData());
}

void TestUpdateCheck::systemProxy_data()
{
    QTest::addColumn<bool>("excluded");   // the server's host listed in no_proxy
    QTest::newRow("through the proxy") << false;
    QTest::newRow("host in no_proxy: direct") << true;
}

void TestUpdateCheck::systemProxy()
{
    QFETCH(bool, excluded);
    // A port where nothing listens.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 deadPort = closed.serverPort();
    closed.close();

    ScopedEnvironment env;
    // Clearing every other proxy variable leaves http_proxy and no_proxy to decide the route;
    // ScopedEnvironment puts all of them back when the test ends.
    for (const char *name : {"https_proxy", "HTTPS_PROXY", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "NO_PROXY"})
        env.set(name, QByteArray());
    QString address;
    if (excluded) {
        // The proxy is dead; only a direct request reaches the server.
        env.set("http_proxy", "http://127.0.0.1:" + QByteArray::number(deadPort));
        env.set("no_proxy", "127.0.0.1,localhost");
        address = versionUrl();
    } else {
        // The test server is the proxy: a request through a proxy names the
        // whole address, whose host does not even exist.
        env.set("http_proxy", "http://127.0.0.1:" + QByteArray::number(m_server->port()));
        env.set("no_proxy", QByteArray());
        // A host under .invalid cannot resolve, so reaching Question proves the request went
        // through the proxy.
        address = QStringLiteral("http://voror-update.invalid/version.txt");
    }
    m_server->body = "9.9.9";
    writeDataFile((address + QLatin1Char(',') + downloadUrl()).toLatin1());
    UpdateChk check(m_prompts, m_platform, [] {});
    check.setDataFolders({});
    QCOMPARE(runCheck(check), Outcome::Question);
    // A direct request names only the path; a request through a proxy names the full address.
    const QByteArray expected = excluded ? QByteArray("GET /version.txt HTTP/1.1\r\n")
                                         : QByteArray("GET http://voror-update.invalid/version.txt HTTP/1.1\r\n");
    QVERIFY2(m_server->request.startsWith(expected), m_server->request.constData());
}

void TestUpdateCheck::menuItem()
{
    // Built with the update check (the default), Help > Online offers it.
    MainFixture f;
    // MainFixture builds the full main window, so this checks the action as the menu shows it.
    QAction *item = f.ui().Chk4update;
    QVERIFY(item);
    QVERIFY(f.ui().helpMenu_Online->actions().contains(item));
    QCOMPARE(item->text(), QStringLiteral("Check for updates"));
    QVERIFY(item->isEnabled());
}

void TestUpdateCheck::yesWithUnchangedDocument()
{
    MainFixture f;
    f.platform.folder = m_dir->path();
    m_server->body = "1.3.19";
    writeDataFile((versionUrl() + QLatin1Char(',') + downloadUrl()).toLatin1());
    // The window's own checker is used, limited to the fixture's folder.
    f.form->updateCheck().setDataFolders({});
    f.prompts.answerMsgBox(IPrompts::Yes);
    f.ui().Chk4update->trigger();
    QCOMPARE(f.prompts.asked.size(), 1);
    QCOMPARE(f.prompts.asked.first().text, QuestionText);
    // Yes to the question opens the download page and then ends the program.
    QCOMPARE(f.platform.opened, QStringList{downloadUrl()});
    QVERIFY(f.platform.endProgramCalled);
}

void TestUpdateCheck::yesWithChangedDocument()
{
    MainFixture f;
    f.platform.folder = m_dir->path();
    m_server->body = "1.3.19";
    writeDataFile((versionUrl() + QLatin1Char(',') + downloadUrl()).toLatin1());
    f.form->updateCheck().setDataFolders({});
    f.editor().setText(QStringLiteral("changed"));
    // The document's state records the edit before the check runs, so ending the program first
    // asks about saving.
    QCOMPARE(f.doc().TextChanged, qint16(-1));
    f.prompts.answerMsgBox(IPrompts::Yes);   // download
    // No to the save question drops the change, and the program still ends after the page opens.
    f.prompts.answerMsgBox(IPrompts::No);    // do not save
    f.ui().Chk4update->trigger();
    QCOMPARE(f.prompts.asked.size(), 2);
    QCOMPARE(f.platform.opened, QStringList{downloadUrl()});
    const ScriptedPrompts::Question save = f.prompts.asked.at(1);
    QCOMPARE(save.style, 36);   // Yes and No only
    QCOMPARE(save.title, QStringLiteral("Quit?"));
    QVERIFY(f.platform.endProgramCalled);
    QCOMPARE(f.prompts.unexpected(), 0);
}

QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
