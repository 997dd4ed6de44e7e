#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <atomic>
#include <sys/resource.h>

#include "FileBytes.h"
#include "TestSupport.h"
#include "document/DocumentState.h"
#include "shell/FileSaver.h"
#include "webengine/PreviewFileServer.h"
#include "webview/PreviewSite.h"

// The preview's loopback file server under load: a file larger than the
// memory it may take, and many idle connections from another process while
// the program saves. (What it serves and refuses: tst_previewsafety.)
class TestPreviewFileServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void largeFileInBoundedMemory();
    void idleConnectionsLeaveSavingAlone();

private:
    QTemporaryDir m_home;
    QString home() const { return m_home.path(); }
};

namespace {

// The process's resident memory, now and at its peak, in kB; resetPeak()
// makes the peak start again from now (where the system allows it).
qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Sends a GET for `url` and reads the answer with blocking reads on this
// thread (which runs no events meanwhile), keeping only its head and
// counting its body's bytes.
struct Answer {
    QByteArray head;
    qint64 bodyBytes = 0;
    QByteArray bodyEnd;   // its last bytes
};

Answer get(const QUrl &url, const QByteArray &headers = QByteArray())
{
    Answer answer;
    QTcpSocket socket;
    socket.setReadBufferSize(1 << 20);
    socket.connectToHost(QHostAddress::LocalHost, url.port());
    if (!socket.waitForConnected(5000))
        return answer;
    socket.write("GET " + url.path(QUrl::FullyEncoded).toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1:"
                 + QByteArray::number(url.port()) + "\r\nUser-Agent: engine\r\n" + headers + "\r\n");
    QByteArray buffer;
    static char piece[256 * 1024];
    while (true) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(30000))
            break;
        const qint64 n = socket.read(piece, sizeof piece);
        if (n <= 0)
            break;
        if (answer.head.isEmpty()) {
            buffer.append(piece, n);
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                continue;
            answer.head = buffer.left(end + 2);
            answer.bodyBytes = buffer.size() - end - 4;
            answer.bodyEnd = buffer.mid(end + 4).right(16);
        } else {
            answer.bodyBytes += n;
            answer.bodyEnd = (answer.bodyEnd + QByteArray(piece + qMax<qint64>(0, n - 16), qMin<qint64>(n, 16))).right(16);
        }
    }
    return answer;
}

} // namespace

void TestPreviewFileServer::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(QDir(home()).mkpath(QStringLiteral("site/sub")));
    writeBytes(home() + QStringLiteral("/site/sub/data.txt"), "site data");
}

void TestPreviewFileServer::largeFileInBoundedMemory()
{
    // A 2 GB file (sparse: it takes no room on the disk) is sent whole,
    // and a range at its far end, while the memory the process holds at
    // its peak grows by little: the server reads it in pieces as the
    // client takes them. The client reads with blocking reads, running no
    // events: the server does its work on a thread of its own.
    const QString site = QFileInfo(home() + QStringLiteral("/site")).canonicalFilePath();
    const QString big = site + QStringLiteral("/sub/big.bin");
    const qint64 size = qint64(2) << 30;
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
        QVERIFY(file.seek(size - 4));
        QCOMPARE(file.write("last"), qint64(4));
    }
    std::atomic<QThread *> servedOn{nullptr};
    PreviewFileServer server([&](const QString &p) {
        servedOn = QThread::currentThread();
        return PreviewSite::servableFile(site, p);
    });
    server.setUserAgent("engine");
    const QUrl url = server.urlOf(big);
    QVERIFY(url.isValid());

    resetPeak();
    const qint64 before = statusKb("VmRSS:");
    const Answer whole = get(url);
    const qint64 peak = statusKb("VmHWM:");
    QVERIFY2(whole.head.startsWith("HTTP/1.1 200 "), whole.head.constData());
    QVERIFY(whole.head.contains("\r\nContent-Length: " + QByteArray::number(size) + "\r\n"));
    QCOMPARE(whole.bodyBytes, size);
    QVERIFY(whole.bodyEnd.endsWith("last"));
    QVERIFY(before > 0 && peak > 0);
    QVERIFY2(peak - before < 64 * 1024,
             qPrintable(QStringLiteral("peak grew by %1 kB").arg(peak - before)));
    QVERIFY(servedOn.load() && servedOn.load() != QThread::currentThread());

    const Answer tail = get(url, "Range: bytes=" + QByteArray::number(size - 6) + "-\r\n");
    QVERIFY2(tail.head.startsWith("HTTP/1.1 206 "), tail.head.constData());
    QVERIFY(tail.head.contains("\r\nContent-Range: bytes " + QByteArray::number(size - 6) + '-'
                               + QByteArray::number(size - 1) + '/' + QByteArray::number(size) + "\r\n"));
    QCOMPARE(tail.bodyEnd, QByteArray("\0\0last", 6));
    QFile::remove(big);
}

void TestPreviewFileServer::idleConnectionsLeaveSavingAlone()
{
    // Another local user opens 1,100 connections to the preview's server
    // and sends nothing, with the program limited to 1,024 descriptors:
    // the program still saves, and the server closes every idle connection
    // after its idle time.
    struct rlimit oldLimit;
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &oldLimit) == 0);
    struct rlimit low = oldLimit;
    low.rlim_cur = qMin<rlim_t>(1024, oldLimit.rlim_max);
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
    const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &oldLimit); });

    MainFixture f;
    const QString path = home() + QStringLiteral("/site/saved.txt");
    writeBytes(path, "before\r\n");
    f.prompts.answerOpenFile({true, path, 0});
    f.ui().MMOpen->trigger();
    QCOMPARE(f.doc().CurrentFile, path);

    const QString site = QFileInfo(home() + QStringLiteral("/site")).canonicalFilePath();
    PreviewFileServer server([&](const QString &p) { return PreviewSite::servableFile(site, p); });
    const QUrl url = server.urlOf(site + QStringLiteral("/sub/data.txt"));
    QVERIFY(url.isValid());

    QProcess hog;
    hog.start(QStringLiteral(VOROR_CONNECTIONHOG), {QString::number(url.port()), QStringLiteral("1100")});
    QVERIFY(hog.waitForStarted());
    // The window's thread runs its events meanwhile, as the program does.
    QVERIFY(QTest::qWaitFor([&] { return hog.canReadLine(); }, 30000));
    const QByteArray connected = hog.readLine().trimmed();
    QVERIFY2(connected.startsWith("connected "), connected.constData());

    f.editor().setSelStart(0);
    f.editor().setSelLength(6);
    f.editor().setSelText(QStringLiteral("after"));
    f.prompts.answerMsgBox(IPrompts::OK);
    QVERIFY(f.form->fileSaver().Save());
    QCOMPARE(f.prompts.last(ScriptedPrompts::Kind::MsgBox).text, QStringLiteral("File Saved ") + path);
    QCOMPARE(readBytes(path), QByteArray("after\r\n"));

    // Each connection that was made is closed by the server: at once when
    // over the limits, else after its idle time.
    QVERIFY(QTest::qWaitFor([&] { return hog.canReadLine(); }, 90000));
    const QByteArray closed = hog.readLine().trimmed();
    QCOMPARE(closed, "closed " + connected.mid(qstrlen("connected ")));
    QVERIFY(hog.state() == QProcess::NotRunning || hog.waitForFinished(5000));
}

QTEST_MAIN(TestPreviewFileServer)
#include "tst_previewfileserver.moc"
