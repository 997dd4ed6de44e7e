#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTcpSocket>
#include <QTest>
#include <QWebEnginePage>

#include "FileBytes.h"
#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "WebWait.h"
#include "preview/PreviewPane.h"
#include "document/DocumentState.h"
#include "webengine/PreviewFileServer.h"
#include "webview/PreviewSite.h"

// What a previewed page may load and what its scripts may read: the rules
// of a page opened from a file, on real files in a temporary home and a
// real server on 127.0.0.1.
class TestPreviewSafety : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageLoadsAndReads_data();
    void pageLoadsAndReads();
    void siteFolder_data();
    void siteFolder();
    void servableFile_data();
    void servableFile();
    void fileServer_data();
    void fileServer();

private:
    QByteArray m_oldHome;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<LocalHttpServer> m_server;
    QString home() const { return m_home->path(); }
};

namespace {

QByteArray png(int width)
{
    QImage picture(width, 3, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// A script that reports the outcome of a read into `result`.
QString readBy(const QString &how, const QString &address)
{
    if (how == QLatin1String("xhr")) {
        return QStringLiteral(
                   "<SCRIPT>try{var x=new XMLHttpRequest();x.open('GET','%1');"
                   "x.onload=function(){result='read:'+x.responseText};"
                   "x.onerror=function(){result='refused'};x.send();}catch(e){result='refused'}</SCRIPT>")
            .arg(address);
    }
    return QStringLiteral("<SCRIPT>fetch('%1').then(function(r){return r.text()})"
                          ".then(function(t){result='read:'+t},function(){result='refused'});</SCRIPT>")
        .arg(address);
}

QString picture(const QString &address)
{
    return QStringLiteral("<IMG src=\"%1\" onload=\"result='loaded'\" onerror=\"result='refused'\">")
        .arg(address);
}

QString stylesheet(const QString &address)
{
    return QStringLiteral("<P id=\"q\">q</P><LINK rel=\"stylesheet\" href=\"%1\" "
                          "onload=\"result=getComputedStyle(document.getElementById('q')).width\" "
                          "onerror=\"result='refused'\">")
        .arg(address);
}

} // namespace

void TestPreviewSafety::initTestCase()
{
    m_oldHome = qgetenv("HOME");
    m_home = std::make_unique<QTemporaryDir>();
    qputenv("HOME", QFile::encodeName(home()));
    QVERIFY(QDir(home()).mkpath(QStringLiteral("site/sub")));
    QVERIFY(QDir(home()).mkpath(QStringLiteral("site/css")));
    const QString site = home() + QStringLiteral("/site");
    writeBytes(site + QStringLiteral("/sub/img.png"), png(37));
    writeBytes(site + QStringLiteral("/sub/s.js"), "result='ran';");
    writeBytes(site + QStringLiteral("/sub/data.txt"), "site data");
    writeBytes(site + QStringLiteral("/sub/frame.html"), "<HTML><BODY>frame text</BODY></HTML>");
    // A frame whose own script tries to read a file of the site and tells
    // the page what it got.
    writeBytes(site + QStringLiteral("/sub/reader.html"),
               "<HTML><BODY><SCRIPT>var x=new XMLHttpRequest();x.open('GET','data.txt');"
               "x.onload=function(){parent.postMessage('read:'+x.responseText,'*')};"
               "x.onerror=function(){parent.postMessage('refused','*')};x.send();</SCRIPT></BODY></HTML>");
    writeBytes(site + QStringLiteral("/css/bg.css"), "#q { width: 66px; background: url(../sub/img.png); }");
    writeBytes(site + QStringLiteral("/css/a.css"), "#q { width: 77px; }");
    writeBytes(site + QStringLiteral("/.hidden.png"), png(5));
    writeBytes(home() + QStringLiteral("/secret.txt"), "home secret");
    writeBytes(home() + QStringLiteral("/outside.png"), png(9));
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->isListening());
    m_server->put("/r.png", "image/png", png(11));
    m_server->put("/r.css", "text/css", "#q { width: 55px; }");
}

void TestPreviewSafety::cleanupTestCase()
{
    qputenv("HOME", m_oldHome);
}

void TestPreviewSafety::pageLoadsAndReads_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("remotePath");   // asked of the server, when not empty

    const QString h = QStringLiteral("%HOME%");
    QTest::newRow("own picture") << picture("img.png") << "loaded" << "";
    QTest::newRow("own script") << "<SCRIPT src=\"s.js\" onerror=\"result='refused'\"></SCRIPT>" << "ran" << "";
    QTest::newRow("stylesheet in ../css") << stylesheet("../css/a.css") << "77px" << "";
    QTest::newRow("remote picture") << picture("%SERVER%/r.png") << "loaded" << "/r.png";
    QTest::newRow("remote stylesheet") << stylesheet("%SERVER%/r.css") << "55px" << "/r.css";
    QTest::newRow("XHR of own folder's file") << readBy("xhr", "data.txt") << "refused" << "";
    QTest::newRow("XHR of /etc/hostname") << readBy("xhr", "/etc/hostname") << "refused" << "";
    QTest::newRow("XHR of a file in home") << readBy("xhr", h + "/secret.txt") << "refused" << "";
    QTest::newRow("XHR of file:///etc/hostname") << readBy("xhr", "file:///etc/hostname") << "refused" << "";
    QTest::newRow("fetch of own folder's file") << readBy("fetch", "data.txt") << "refused" << "";
    QTest::newRow("fetch of /etc/hostname") << readBy("fetch", "/etc/hostname") << "refused" << "";
    QTest::newRow("fetch of a file in home") << readBy("fetch", h + "/secret.txt") << "refused" << "";
    QTest::newRow("fetch of file:///etc/hostname") << readBy("fetch", "file:///etc/hostname") << "refused" << "";
    QTest::newRow("local frame's DOM")
        << "<IFRAME id=\"f\" src=\"frame.html\" onload=\"try{var d=document.getElementById('f').contentDocument;"
           "result=d?'read:'+d.body.textContent:'refused'}catch(e){result='refused'}\"></IFRAME>"
        << "refused" << "";
    QTest::newRow("local picture's pixels")
        << "<IMG id=\"i\" src=\"img.png\" onerror=\"result='not loaded'\" onload=\"var c=document.createElement('canvas');"
           "var g=c.getContext('2d');g.drawImage(document.getElementById('i'),0,0);"
           "try{g.getImageData(0,0,1,1);result='read'}catch(e){result='refused'}\">"
        << "refused" << "";
    QTest::newRow("local frame's own XHR of the site")
        << "<SCRIPT>onmessage=function(e){result=e.data}</SCRIPT><IFRAME src=\"reader.html\"></IFRAME>"
        << "refused" << "";
    QTest::newRow("stylesheet embedding a picture of the site")
        << stylesheet("../css/bg.css") << "66px" << "";
    QTest::newRow("picture in ../ of the site's pixels")
        << "<IMG id=\"i\" src=\"../sub/img.png\" onerror=\"result='not loaded'\" onload=\"var c=document.createElement('canvas');"
           "var g=c.getContext('2d');g.drawImage(document.getElementById('i'),0,0);"
           "try{c.toDataURL();result='read'}catch(e){result='refused'}\">"
        << "refused" << "";
    QTest::newRow("hidden file as picture") << picture("../.hidden.png") << "refused" << "";
    QTest::newRow("home file outside the site as picture") << picture("../../outside.png") << "refused" << "";
    QTest::newRow("file: picture") << picture("file://" + h + "/site/sub/img.png") << "refused" << "";
}

void TestPreviewSafety::pageLoadsAndReads()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    QFETCH(QString, remotePath);
    body.replace(QStringLiteral("%HOME%"), home()).replace(QStringLiteral("%SERVER%"), m_server->base());
    m_server->requested.clear();

    MainFixture f;
    QTemporaryDir program, runtime;
    f.platform.folder = program.path();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    f.form->resize(800, 600);
    f.form->show();
    const QString path = home() + QStringLiteral("/site/sub/page.html");
    writeBytes(path, (QStringLiteral("<HTML><HEAD><SCRIPT>var result;</SCRIPT></HEAD><BODY>") + body
                      + QStringLiteral("</BODY></HTML>")).toUtf8());
    QVERIFY(f.editor().loadFile(path).ok());
    f.doc().CurrentFile = path;
    f.ui().MM_Comple->trigger();
    QWebEngineView *view = webViewOf(f.form->previewPane().existingBrowser());
    QVERIFY(view);
    QVERIFY(QTest::qWaitFor([&] {
        return evalJs(view->page(), QStringLiteral("typeof result === 'string'"), 2000).toBool();
    }, 20000));
    QCOMPARE(evalJs(view->page(), QStringLiteral("result")).toString(), expected);
    if (!remotePath.isEmpty())
        QVERIFY(m_server->requested.contains(remotePath));
    f.ui().MM_Comple->trigger();
}

void TestPreviewSafety::siteFolder_data()
{
    QTest::addColumn<QString>("folder");   // under the temporary home
    QTest::addColumn<QString>("site");
    QTest::newRow("page in a site's subfolder") << "site/sub" << "site";
    QTest::newRow("page at the top of a site") << "site" << "site";
    QTest::newRow("page in home itself") << "" << "";
    QTest::newRow("never widened into a hidden folder") << ".config/web/pages" << ".config/web";
}

void TestPreviewSafety::siteFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, site);
    QVERIFY(QDir(home()).mkpath(folder.isEmpty() ? QStringLiteral(".") : folder));
    const QString canonicalHome = QFileInfo(home()).canonicalFilePath();
    const auto under = [&](const QString &rel) {
        return rel.isEmpty() ? canonicalHome : canonicalHome + QLatin1Char('/') + rel;
    };
    QCOMPARE(PreviewSite::siteFolder(under(folder), home()), under(site));
    // A page in the root folder is given no site at all.
    QCOMPARE(PreviewSite::siteFolder(QStringLiteral("/"), home()), QString());
    QCOMPARE(PreviewSite::servableFile(QString(), QStringLiteral("/etc/hostname")), QString());
}

void TestPreviewSafety::servableFile_data()
{
    QTest::addColumn<QString>("path");   // relative to the site folder "site"
    QTest::addColumn<bool>("served");
    QTest::newRow("a file of the site") << "sub/img.png" << true;
    QTest::newRow("up and down inside the site") << "sub/../css/a.css" << true;
    QTest::newRow("a hidden file") << ".hidden.png" << false;
    QTest::newRow("out of the site") << "../secret.txt" << false;
    QTest::newRow("a folder") << "sub" << false;
    QTest::newRow("a missing file") << "sub/none.png" << false;
    QTest::newRow("a link out of the site") << "sub/link.txt" << false;
}

void TestPreviewSafety::servableFile()
{
    QFETCH(QString, path);
    QFETCH(bool, served);
    const QString site = QFileInfo(home() + QStringLiteral("/site")).canonicalFilePath();
    QFile::link(home() + QStringLiteral("/secret.txt"), site + QStringLiteral("/sub/link.txt"));
    const QString file = PreviewSite::servableFile(site, site + QLatin1Char('/') + path);
    QCOMPARE(!file.isEmpty(), served);
    if (served)
        QCOMPARE(file, QFileInfo(site + QLatin1Char('/') + path).canonicalFilePath());
}

void TestPreviewSafety::fileServer_data()
{
    QTest::addColumn<QString>("path");         // under the site, or absolute
    QTest::addColumn<QByteArray>("request");   // %PATH% is the server's path of `path`
    QTest::addColumn<QByteArray>("status");
    const QByteArray get = "GET %PATH% HTTP/1.1\r\nHost: %HOST%\r\nUser-Agent: engine\r\n\r\n";
    QTest::newRow("a file of the site") << "sub/data.txt" << get << QByteArray("200");
    QTest::newRow("without the token")
        << "sub/data.txt" << QByteArray(get).replace("%PATH%", "%BARE%") << QByteArray("404");
    QTest::newRow("another host name (rebinding)")
        << "sub/data.txt" << QByteArray(get).replace("%HOST%", "evil.example:80") << QByteArray("403");
    QTest::newRow("another program's agent")
        << "sub/data.txt" << QByteArray(get).replace("engine", "Mozilla/5.0") << QByteArray("403");
    QTest::newRow("not GET") << "sub/data.txt" << QByteArray(get).replace("GET", "POST") << QByteArray("405");
    QTest::newRow("a hidden file") << ".hidden.png" << get << QByteArray("404");
    QTest::newRow("out of the site") << "../secret.txt" << get << QByteArray("404");
    QTest::newRow("escaped way out of the site")
        << "sub/%2e%2e/%2e%2e/secret.txt" << get << QByteArray("404");
    QTest::newRow("a system file") << "/etc/hostname" << get << QByteArray("404");
}

void TestPreviewSafety::fileServer()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, status);
    const QString site = QFileInfo(home() + QStringLiteral("/site")).canonicalFilePath();
    PreviewFileServer server([&](const QString &p) { return PreviewSite::servableFile(site, p); });
    server.setUserAgent("engine");
    const QString absolute = path.startsWith(QLatin1Char('/')) ? path : site + QLatin1Char('/') + path;
    const QUrl url = server.urlOf(absolute);
    QVERIFY(url.isValid());
    QByteArray serverPath = url.path(QUrl::FullyEncoded).toUtf8();
    if (path.contains(QLatin1Char('%')))   // sent as written, escapes and all
        serverPath = '/' + serverPath.split('/').value(1) + absolute.toUtf8();
    request.replace("%PATH%", serverPath)
        .replace("%BARE%", QFile::encodeName(absolute))
        .replace("%HOST%", QByteArray("127.0.0.1:") + QByteArray::number(url.port()));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, url.port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(request);
    QByteArray reply;
    QVERIFY(QTest::qWaitFor([&] {
        reply += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState || reply.contains("\r\n\r\nsite data");
    }, 5000));
    reply += socket.readAll();
    QCOMPARE(reply.split(' ').value(1), status);
    if (status == "200") {
        QVERIFY(reply.contains("\r\nContent-Security-Policy: sandbox "));
        QVERIFY(!reply.contains("allow-same-origin"));
        QVERIFY(!reply.contains("Access-Control-Allow-Origin"));
        QVERIFY(reply.endsWith("\r\n\r\nsite data"));
    }
}

QTEST_MAIN(TestPreviewSafety)
#include "tst_previewsafety.moc"
