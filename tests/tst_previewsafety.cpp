/*
 * Checks what a previewed page may load and what its scripts may read, using real files under a
 * temporary HOME and a LocalHttpServer on the loopback address. pageLoadsAndReads writes a page
 * into the site, starts the preview, waits for the page's own script to set the global result and
 * then compares it. siteFolder and servableFile call the PreviewSite rules directly, and
 * fileServer sends raw HTTP requests to a PreviewFileServer and reads the whole answer.
 * initTestCase builds the shared site once before every test, and cleanupTestCase restores HOME.
 */
#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTest>
#include <QWebEnginePage>

#include <cerrno>
#include <unistd.h>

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
    void serverListensOnlyWhilePreviewing();
    void consoleMessagesStayInside_data();
    void consoleMessagesStayInside();

private:
    // HOME as it was before initTestCase, put back by cleanupTestCase.
    QByteArray m_oldHome;
    // Created in initTestCase and kept for the whole run. Every test's files live under it, so
    // home() is only valid after initTestCase.
    std::unique_ptr<QTemporaryDir> m_home;
    // The remote server, also created in initTestCase. Its requested list is cleared for each
    // pageLoadsAndReads row.
    std::unique_ptr<LocalHttpServer> m_server;
    QString home() const { return m_home->path(); }
};

namespace {

// Makes PNG bytes of a picture that is width pixels wide and 3 high, so each picture's width shows
// which file loaded: 37 site, 5 hidden, 9 outside the site, 11 remote.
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
    // The XHR form sets result in both callbacks and also catches a throw from open or send, so
    // every outcome ends with result set.
    if (how == QLatin1String("xhr")) {
        return QStringLiteral(
                   "<SCRIPT>try{var x=new XMLHttpRequest();x.open('GET','%1');"
                   "x.onload=function(){result='read:'+x.responseText};"
                   "x.onerror=function(){result='refused'};x.send();}catch(e){result='refused'}</SCRIPT>")
            .arg(address);
    }
    // A rejected fetch, or a rejected reading of the body, sets 'refused'; a resolved one reports
    // the body text after 'read:'.
    return QStringLiteral("<SCRIPT>fetch('%1').then(function(r){return r.text()})"
                          ".then(function(t){result='read:'+t},function(){result='refused'});</SCRIPT>")
        .arg(address);
}

// The load and error handlers both set result, so a refusal shows as 'refused' rather than as a
// timeout.
QString picture(const QString &address)
{
    return QStringLiteral("<IMG src=\"%1\" onload=\"result='loaded'\" onerror=\"result='refused'\">")
        .arg(address);
}

// On load, result becomes the computed width of #q, which proves the stylesheet was applied and
// not only fetched. Each stylesheet used gives #q its own width.
QString stylesheet(const QString &address)
{
    return QStringLiteral("<P id=\"q\">q</P><LINK rel=\"stylesheet\" href=\"%1\" "
                          "onload=\"result=getComputedStyle(document.getElementById('q')).width\" "
                          "onerror=\"result='refused'\">")
        .arg(address);
}

// The TCP ports on 127.0.0.1 that this process listens on.
QList<int> listeningPorts()
{
    // Collects the inode numbers of this process's sockets. Each fd link reads as socket:[inode],
    // and mid(8, size - 9) drops the 8-character prefix and the closing bracket, so socket:[12345]
    // gives 12345.
    QSet<QByteArray> sockets;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        const QString name = QFileInfo(target).fileName();
        if (name.startsWith(QLatin1String("socket:[")))
            sockets.insert(name.mid(8, name.size() - 9).toLatin1());
    }
    QList<int> ports;
    QFile table(QStringLiteral("/proc/self/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return ports;
    for (const QByteArray &line : table.readAll().split('\n')) {
        // In the TCP table the local field is address:port in hex. After the 9-character address
        // and colon, the port is read in base 16, so a field ending in 1F90 gives 8080. Field 9 is
        // the inode, which ties the row to one of this process's sockets.
        const QList<QByteArray> f = line.simplified().split(' ');
        // sl local remote st ... inode: st 0A is listening.
        if (f.size() > 9 && f.at(3) == "0A" && f.at(1).startsWith("0100007F:") && sockets.contains(f.at(9)))
            ports << f.at(1).mid(9).toInt(nullptr, 16);
    }
    // The list is empty when the table cannot be read.
    return ports;
}

// Messages that the program writes about a page's console.
QStringList consoleLines;
// The handler that was installed before catchConsole. Every message is passed on to it, so the
// test framework's own output keeps working.
QtMessageHandler testHandler = nullptr;
// Keeps only messages beginning with js:, the console lines that the program writes about a page.
void catchConsole(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("js:")))
        consoleLines << message;
    if (testHandler)
        testHandler(type, context, message);
}

} // namespace

// HOME points at the temporary folder before any file is written, so the site rules see that
// folder as the user's home. The site holds the sub, css and js folders. A hidden file at the
// site's top and secret.txt and outside.png above the site exist to be refused.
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
    QVERIFY(QDir(home()).mkpath(QStringLiteral("site/js")));
    writeBytes(site + QStringLiteral("/js/config.js"), "var config='site settings';");
    // bad.js is not valid script, so loading it raises an error naming its address;
    // consoleMessagesStayInside depends on that.
    writeBytes(site + QStringLiteral("/sub/bad.js"), "this is not a script;");
    // A web font of the site (any TrueType font of the system).
    QDirIterator fonts(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf")}, QDir::Files,
                       QDirIterator::Subdirectories);
    // The font is copied only when the system has a TrueType file under /usr/share/fonts;
    // otherwise f.ttf does not exist.
    if (fonts.hasNext())
        writeBytes(site + QStringLiteral("/sub/f.ttf"), readBytes(fonts.next()));
    writeBytes(home() + QStringLiteral("/secret.txt"), "home secret");
    writeBytes(home() + QStringLiteral("/outside.png"), png(9));
    // The remote server serves r.png, 11 pixels wide, and r.css, width 55px: numbers that no site
    // file uses.
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->isListening());
    m_server->put("/r.png", "image/png", png(11));
    m_server->put("/r.css", "text/css", "#q { width: 55px; }");
    // A remote page that makes a sandboxed frame (origin "null") which
    // runs a script of the site by the address in its own address's
    // fragment, or in a message, and tells the top page what it got.
    m_server->put("/attack.html", "text/html",
                  "<html><body><script>function attack(address){var f=document.createElement('iframe');"
                  "f.sandbox='allow-scripts';f.srcdoc=\"<script src='\"+address+\"'><\\/script><script>"
                  "top.postMessage(typeof config=='string'?'read:'+config:'refused','*')<\\/script>\";"
                  "document.body.appendChild(f)}onmessage=function(e){attack(e.data)};"
                  "if(location.hash.length>1)attack(decodeURIComponent(location.hash.substring(1)));"
                  "</script></body></html>");
}

// Only HOME is restored; the temporary home goes away with the test object.
void TestPreviewSafety::cleanupTestCase()
{
    qputenv("HOME", m_oldHome);
}

// Each row gives a page body, the result its script must set, and a path the remote server must
// have been asked for. %HOME% and %SERVER% are replaced in pageLoadsAndReads. The page is written
// into site/sub, so relative addresses start there.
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
    // Scripts may not read site files by XHR or fetch, even in the page's own folder, although the
    // same files may load as pictures, scripts or styles.
    QTest::newRow("XHR of own folder's file") << readBy("xhr", "data.txt") << "refused" << "";
    QTest::newRow("XHR of /etc/hostname") << readBy("xhr", "/etc/hostname") << "refused" << "";
    QTest::newRow("XHR of a file in home") << readBy("xhr", h + "/secret.txt") << "refused" << "";
    QTest::newRow("XHR of file:///etc/hostname") << readBy("xhr", "file:///etc/hostname") << "refused" << "";
    QTest::newRow("fetch of own folder's file") << readBy("fetch", "data.txt") << "refused" << "";
    QTest::newRow("fetch of /etc/hostname") << readBy("fetch", "/etc/hostname") << "refused" << "";
    QTest::newRow("fetch of a file in home") << readBy("fetch", h + "/secret.txt") << "refused" << "";
    QTest::newRow("fetch of file:///etc/hostname") << readBy("fetch", "file:///etc/hostname") << "refused" << "";
    // The frame loads, but the page must not be able to read its document.
    QTest::newRow("local frame's DOM")
        << "<IFRAME id=\"f\" src=\"frame.html\" onload=\"try{var d=document.getElementById('f').contentDocument;"
           "result=d?'read:'+d.body.textContent:'refused'}catch(e){result='refused'}\"></IFRAME>"
        << "refused" << "";
    // The site's picture may be shown, but drawing it taints the canvas, so getImageData throws.
    QTest::newRow("local picture's pixels")
        << "<IMG id=\"i\" src=\"img.png\" onerror=\"result='not loaded'\" onload=\"var c=document.createElement('canvas');"
           "var g=c.getContext('2d');g.drawImage(document.getElementById('i'),0,0);"
           "try{g.getImageData(0,0,1,1);result='read'}catch(e){result='refused'}\">"
        << "refused" << "";
    QTest::newRow("local frame's own XHR of the site")
        << "<SCRIPT>onmessage=function(e){result=e.data}</SCRIPT><IFRAME src=\"reader.html\"></IFRAME>"
        << "refused" << "";
    // A stylesheet may itself embed a site picture; 66px proves the sheet was applied.
    QTest::newRow("stylesheet embedding a picture of the site")
        << stylesheet("../css/bg.css") << "66px" << "";
    QTest::newRow("picture in ../ of the site's pixels")
        << "<IMG id=\"i\" src=\"../sub/img.png\" onerror=\"result='not loaded'\" onload=\"var c=document.createElement('canvas');"
           "var g=c.getContext('2d');g.drawImage(document.getElementById('i'),0,0);"
           "try{c.toDataURL();result='read'}catch(e){result='refused'}\">"
        << "refused" << "";
    // Hidden files, files above the site and file: addresses must not load, even as pictures.
    QTest::newRow("hidden file as picture") << picture("../.hidden.png") << "refused" << "";
    QTest::newRow("home file outside the site as picture") << picture("../../outside.png") << "refused" << "";
    QTest::newRow("file: picture") << picture("file://" + h + "/site/sub/img.png") << "refused" << "";
    // A remote frame of the page makes a sandboxed frame, whose origin
    // ("null") is not the page's, and runs a site script in it.
    QTest::newRow("remote frame's sandboxed frame runs a site script by its path")
        << "<SCRIPT>onmessage=function(e){result=e.data}</SCRIPT>"
           "<IFRAME src=\"%SERVER%/attack.html#voror-preview:" + h + "/site/js/config.js\"></IFRAME>"
        << "refused" << "/attack.html";
    // The site script's address is built from the page's own location and handed to the remote
    // frame by message.
    QTest::newRow("remote frame's sandboxed frame runs a site script by the page's own address")
        << "<SCRIPT>onmessage=function(e){result=e.data}</SCRIPT>"
           "<IFRAME src=\"%SERVER%/attack.html\" onload=\"this.contentWindow.postMessage("
           "new window.URL('../js/config.js',location.href).href,'*')\"></IFRAME>"
        << "refused" << "/attack.html";
    QTest::newRow("the page's own sandboxed frame of a site script is refused too")
        << "<SCRIPT>onmessage=function(e){result=e.data}</SCRIPT>"
           "<IFRAME sandbox=\"allow-scripts\" srcdoc=\"<script src='../js/config.js'></script>"
           "<script>top.postMessage(typeof config=='string'?'read:'+config:'refused','*')</script>\"></IFRAME>"
        << "refused" << "";
    // The allowed case: the page itself runs the site script and reads its variable.
    QTest::newRow("site script runs in the page")
        << "<SCRIPT src=\"../js/config.js\"></SCRIPT><SCRIPT>result=typeof config=='string'?'read:'+config:'refused'</SCRIPT>"
        << "read:site settings" << "";
    // The page file is no more readable by script than any other site file.
    QTest::newRow("XHR of the page itself") << readBy("xhr", "~VororTEMP69.HTM") << "refused" << "";
    QTest::newRow("fetch of the page itself") << readBy("fetch", "~VororTEMP69.HTM") << "refused" << "";
    // window.name survives the reload and marks the second run.
    QTest::newRow("the page reloads itself")
        << "<SCRIPT>if(window.name!='again'){window.name='again';location.reload()}else{result='reloaded'}</SCRIPT>"
        << "reloaded" << "";
    // A form with no action sends to the page's own address, so the second load sees ?q=1.
    QTest::newRow("a form sent to the page itself")
        << "<FORM id=\"f\"><INPUT name=\"q\" value=\"1\"></FORM>"
           "<SCRIPT>if(location.search=='?q=1'){result='sent'}else{document.getElementById('f').submit()}</SCRIPT>"
        << "sent" << "";
    // Fonts must load for the page, yet stay unreadable by fetch and XHR.
    QTest::newRow("web font of the site")
        << "<STYLE>@font-face{font-family:T;src:url(f.ttf)}</STYLE><SCRIPT>document.fonts.load('16px T')"
           ".then(function(f){result=f.length?'loaded':'refused'},function(){result='refused'})</SCRIPT>"
        << "loaded" << "";
    QTest::newRow("fetch of a web font of the site") << readBy("fetch", "f.ttf") << "refused" << "";
    QTest::newRow("XHR of a web font of the site") << readBy("xhr", "f.ttf") << "refused" << "";
}

// Each row gets a fresh main window with its own program and runtime folders. The page is written
// to disk and loaded from there, so the document has a saved path in the site.
void TestPreviewSafety::pageLoadsAndReads()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    QFETCH(QString, remotePath);
    body.replace(QStringLiteral("%HOME%"), home()).replace(QStringLiteral("%SERVER%"), m_server->base());
    // Cleared so that the remote-path check sees only this row's requests.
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
    // Polls for up to 20 s, giving each evaluation 2 s, until the page's script has set result to
    // a string; only then is its value compared.
    QVERIFY(QTest::qWaitFor([&] {
        return evalJs(view->page(), QStringLiteral("typeof result === 'string'"), 2000).toBool();
    }, 20000));
    QCOMPARE(evalJs(view->page(), QStringLiteral("result")).toString(), expected);
    if (!remotePath.isEmpty())
        QVERIFY(m_server->requested.contains(remotePath));
    // The preview is stopped so the next row starts from an idle window.
    f.ui().MM_Comple->trigger();
}

// Where the site of a page in folder is expected to be. A page in site/sub widens to site, a page
// in home itself stays at home, and .config/web/pages stops at .config/web instead of climbing
// into .config.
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
    // An empty folder stands for home itself; mkpath of "." succeeds without creating anything.
    QVERIFY(QDir(home()).mkpath(folder.isEmpty() ? QStringLiteral(".") : folder));
    // Results are compared as canonical paths, since the temporary home may be reached through a
    // link.
    const QString canonicalHome = QFileInfo(home()).canonicalFilePath();
    const auto under = [&](const QString &rel) {
        return rel.isEmpty() ? canonicalHome : canonicalHome + QLatin1Char('/') + rel;
    };
    QCOMPARE(PreviewSite::siteFolder(under(folder), home()), under(site));
    // A page in the root folder is given no site at all.
    QCOMPARE(PreviewSite::siteFolder(QStringLiteral("/"), home()), QString());
    // With no site folder, no file is servable.
    QCOMPARE(PreviewSite::servableFile(QString(), QStringLiteral("/etc/hostname")), QString());
}

// Paths tested against the site folder. Only regular, non-hidden files whose canonical path stays
// inside the site are expected to be served.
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
    // Both links point at secret.txt above the site. The hard link has no path outside the site to
    // resolve to, yet it must still be refused.
    QTest::newRow("a link out of the site") << "sub/link.txt" << false;
    QTest::newRow("a hard link to a file out of the site") << "sub/hardlink.txt" << false;
}

void TestPreviewSafety::servableFile()
{
    QFETCH(QString, path);
    QFETCH(bool, served);
    const QString site = QFileInfo(home() + QStringLiteral("/site")).canonicalFilePath();
    // Made on every row. QFile::link returns false when the link already exists, and the hard link
    // accepts EEXIST for the same reason.
    QFile::link(home() + QStringLiteral("/secret.txt"), site + QStringLiteral("/sub/link.txt"));
    const QByteArray secret = QFile::encodeName(home() + QStringLiteral("/secret.txt"));
    const QByteArray hardLink = QFile::encodeName(site + QStringLiteral("/sub/hardlink.txt"));
    QVERIFY(::link(secret.constData(), hardLink.constData()) == 0 || errno == EEXIST);
    const QString file = PreviewSite::servableFile(site, site + QLatin1Char('/') + path);
    QCOMPARE(!file.isEmpty(), served);
    // A served file comes back as its canonical path, so sub/../css/a.css is expected as
    // css/a.css.
    if (served)
        QCOMPARE(file, QFileInfo(site + QLatin1Char('/') + path).canonicalFilePath());
}

void TestPreviewSafety::fileServer_data()
{
    QTest::addColumn<QString>("path");         // under the site, or absolute
    QTest::addColumn<QByteArray>("request");   // %PATH% is the server's path of `path`
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("body");            // the whole body, for 200 and 206
    QTest::addColumn<QByteArrayList>("headers");     // lines the answer holds
    const QByteArray get = "GET %PATH% HTTP/1.1\r\nHost: %HOST%\r\nUser-Agent: engine\r\n\r\n";
    // Inserts one extra header line before the blank line that ends the request.
    const auto with = [&](const QByteArray &header) {
        return QByteArray(get).replace("\r\n\r\n", "\r\n" + header + "\r\n\r\n");
    };
    const QByteArray data = "site data";
    const QByteArrayList none;
    QTest::newRow("a file of the site") << "sub/data.txt" << get << QByteArray("200") << data
                                        << QByteArrayList{"Accept-Ranges: bytes"};
    // The plain file path, without the leading part from urlOf, must not be found.
    QTest::newRow("without the token")
        << "sub/data.txt" << QByteArray(get).replace("%PATH%", "%BARE%") << QByteArray("404") << QByteArray() << none;
    QTest::newRow("another host name (rebinding)")
        << "sub/data.txt" << QByteArray(get).replace("%HOST%", "evil.example:80") << QByteArray("403")
        << QByteArray() << none;
    QTest::newRow("another program's agent")
        << "sub/data.txt" << QByteArray(get).replace("engine", "Mozilla/5.0") << QByteArray("403")
        << QByteArray() << none;
    QTest::newRow("not GET") << "sub/data.txt" << QByteArray(get).replace("GET", "POST") << QByteArray("405")
                             << QByteArray() << none;
    QTest::newRow("a hidden file") << ".hidden.png" << get << QByteArray("404") << QByteArray() << none;
    QTest::newRow("out of the site") << "../secret.txt" << get << QByteArray("404") << QByteArray() << none;
    // The escaped dots are sent as written, and the server must not follow them out of the site.
    QTest::newRow("escaped way out of the site")
        << "sub/%2e%2e/%2e%2e/secret.txt" << get << QByteArray("404") << QByteArray() << none;
    QTest::newRow("a system file") << "/etc/hostname" << get << QByteArray("404") << QByteArray() << none;

    // Byte ranges.
    QTest::newRow("range at the start") << "sub/data.txt" << with("Range: bytes=0-3") << QByteArray("206")
                                        << QByteArray("site") << QByteArrayList{"Content-Range: bytes 0-3/9"};
    // Ranges are inclusive byte offsets into the 9-byte data.txt: 2-5 gives bytes 2 through 5, "te
    // d".
    QTest::newRow("range in the middle") << "sub/data.txt" << with("Range: bytes=2-5") << QByteArray("206")
                                         << QByteArray("te d") << QByteArrayList{"Content-Range: bytes 2-5/9"};
    QTest::newRow("range to the end") << "sub/data.txt" << with("Range: bytes=5-") << QByteArray("206")
                                      << QByteArray("data") << QByteArrayList{"Content-Range: bytes 5-8/9"};
    // An end past the file is cut to byte 8, and -4 means the last four bytes, so both give 5-8.
    QTest::newRow("range past the end, cut") << "sub/data.txt" << with("Range: bytes=5-100") << QByteArray("206")
                                             << QByteArray("data") << QByteArrayList{"Content-Range: bytes 5-8/9"};
    QTest::newRow("the last bytes") << "sub/data.txt" << with("Range: bytes=-4") << QByteArray("206")
                                    << QByteArray("data") << QByteArrayList{"Content-Range: bytes 5-8/9"};
    QTest::newRow("range beyond the file") << "sub/data.txt" << with("Range: bytes=9-") << QByteArray("416")
                                           << QByteArray() << QByteArrayList{"Content-Range: bytes */9"};
    QTest::newRow("range backwards") << "sub/data.txt" << with("Range: bytes=5-2") << QByteArray("416")
                                     << QByteArray() << QByteArrayList{"Content-Range: bytes */9"};
    QTest::newRow("range of no bytes") << "sub/data.txt" << with("Range: bytes=-0") << QByteArray("416")
                                       << QByteArray() << QByteArrayList{"Content-Range: bytes */9"};
    QTest::newRow("range not a number") << "sub/data.txt" << with("Range: bytes=a-b") << QByteArray("416")
                                        << QByteArray() << QByteArrayList{"Content-Range: bytes */9"};
    // A unit other than bytes is ignored, and the whole file is sent with 200.
    QTest::newRow("range in another unit: the whole file")
        << "sub/data.txt" << with("Range: lines=0-1") << QByteArray("200") << data << none;

    // The charset of a page: the one the editor reads it in.
    QTest::newRow("UTF-8 page without a declaration")
        << "sub/utf8.html" << get << QByteArray("200") << QByteArray("<p>caf\xC3\xA9</p>")
        << QByteArrayList{"Content-Type: text/html; charset=utf-8"};
    // The charset in Content-Type follows the bytes: valid UTF-8 gives utf-8, other 8-bit text
    // gives windows-1252, and an FF FE mark gives utf-16le.
    QTest::newRow("Windows-1252 page")
        << "sub/latin.html" << get << QByteArray("200") << QByteArray("<p>caf\xE9</p>")
        << QByteArrayList{"Content-Type: text/html; charset=windows-1252"};
    QTest::newRow("UTF-16 page with a byte-order mark")
        << "sub/utf16.html" << get << QByteArray("200") << QByteArray("\xFF\xFE<\0p\0>\0", 8)
        << QByteArrayList{"Content-Type: text/html; charset=utf-16le"};
    // A page with its own meta charset gets text/html with no charset. The \r\n in the expected
    // line makes sure nothing follows on that line.
    QTest::newRow("page that declares its charset: the page decides")
        << "sub/declared.html" << get << QByteArray("200")
        << QByteArray("<meta charset=\"iso-8859-1\"><p>caf\xE9</p>") << QByteArrayList{"Content-Type: text/html\r\n"};

    // CORS only for a font request, which scripts cannot make.
    QTest::newRow("a font request") << "sub/data.txt" << with("Sec-Fetch-Dest: font") << QByteArray("200") << data
                                    << QByteArrayList{"Access-Control-Allow-Origin: *"};
}

// Writes the charset pages, then starts a server that serves only what servableFile accepts for
// the site.
void TestPreviewSafety::fileServer()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArrayList, headers);
    const QString site = QFileInfo(home() + QStringLiteral("/site")).canonicalFilePath();
    writeBytes(site + QStringLiteral("/sub/utf8.html"), "<p>caf\xC3\xA9</p>");
    writeBytes(site + QStringLiteral("/sub/latin.html"), "<p>caf\xE9</p>");
    writeBytes(site + QStringLiteral("/sub/utf16.html"), QByteArray("\xFF\xFE<\0p\0>\0", 8));
    writeBytes(site + QStringLiteral("/sub/declared.html"), "<meta charset=\"iso-8859-1\"><p>caf\xE9</p>");
    PreviewFileServer server([&](const QString &p) { return PreviewSite::servableFile(site, p); });
    server.setUserAgent("engine");
    const QString absolute = path.startsWith(QLatin1Char('/')) ? path : site + QLatin1Char('/') + path;
    const QUrl url = server.urlOf(absolute);
    QVERIFY(url.isValid());
    // For the escaped row, split('/').value(1) keeps the first segment of the server's path after
    // the leading slash, and the absolute path is appended as written, so the escapes reach the
    // server untouched.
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
    // The server closes the connection after its answer.
    QByteArray reply;
    // Reads until the server closes the connection, so reply holds the whole answer; the final
    // readAll takes any bytes left after the state change.
    QVERIFY(QTest::qWaitFor([&] {
        reply += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 5000));
    reply += socket.readAll();
    // The status is the second space-separated word of the status line.
    QCOMPARE(reply.split(' ').value(1), status);
    const qsizetype headEnd = reply.indexOf("\r\n\r\n");
    QVERIFY(headEnd > 0);
    const QByteArray head = reply.left(headEnd + 2);
    for (const QByteArray &line : headers)
        QVERIFY2(head.contains("\r\n" + line), head.constData());
    // Every file answer must carry a sandbox Content-Security-Policy without allow-same-origin,
    // and CORS only when the row expects it. The body and Content-Length must match the expected
    // bytes exactly.
    if (status == "200" || status == "206") {
        QVERIFY(head.contains("\r\nContent-Security-Policy: sandbox "));
        QVERIFY(!head.contains("allow-same-origin"));
        QCOMPARE(head.contains("Access-Control-Allow-Origin"),
                 headers.contains("Access-Control-Allow-Origin: *"));
        QCOMPARE(reply.mid(headEnd + 4), body);
        QVERIFY(head.contains("\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n"));
    }
}

void TestPreviewSafety::serverListensOnlyWhilePreviewing()
{
    // The loopback server starts with the first file a previewed page
    // embeds, and stops with the preview.
    MainFixture f;
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    f.form->resize(800, 600);
    f.form->show();
    // Ports are counted before Start. The page's picture makes the server start, which adds
    // exactly one listening port, and after Stop the list must return to its old value within 10
    // s.
    const QList<int> before = listeningPorts();
    const QString path = home() + QStringLiteral("/site/sub/page.html");
    writeBytes(path, "<HTML><BODY><SCRIPT>var result;</SCRIPT>" + picture("img.png").toUtf8() + "</BODY></HTML>");
    QVERIFY(f.editor().loadFile(path).ok());
    f.doc().CurrentFile = path;
    f.ui().MM_Comple->trigger();
    QWebEngineView *view = webViewOf(f.form->previewPane().existingBrowser());
    QVERIFY(view);
    QVERIFY(waitForJs(view->page(), QStringLiteral("result"), QStringLiteral("loaded")));
    QCOMPARE(listeningPorts().size(), before.size() + 1);
    f.ui().MM_Comple->trigger();
    QVERIFY(QTest::qWaitFor([&] { return listeningPorts() == before; }, 10000));
}

// Two runs: VOROR_PREVIEW_CONSOLE unset, and set to 1.
void TestPreviewSafety::consoleMessagesStayInside_data()
{
    QTest::addColumn<QByteArray>("setting");   // VOROR_PREVIEW_CONSOLE
    QTest::newRow("not set: nothing is written") << QByteArray();
    QTest::newRow("set: written, without the secrets") << QByteArray("1");
}

void TestPreviewSafety::consoleMessagesStayInside()
{
    QFETCH(QByteArray, setting);
    // The variable and the message handler are set before the window is made and undone by scope
    // guards, whatever the outcome.
    qputenv("VOROR_PREVIEW_CONSOLE", setting);
    const auto unset = qScopeGuard([] { qunsetenv("VOROR_PREVIEW_CONSOLE"); });
    consoleLines.clear();
    // The previous handler is saved so that catchConsole can forward to it and the guard can
    // reinstall it.
    testHandler = qInstallMessageHandler(catchConsole);
    const auto uninstall = qScopeGuard([] { qInstallMessageHandler(testHandler); });

    MainFixture f;
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    f.form->resize(800, 600);
    f.form->show();
    // A message holding the page's address, and an error in a site script
    // (whose address is the loopback server's, with its token).
    const QString path = home() + QStringLiteral("/site/sub/page.html");
    writeBytes(path, "<HTML><BODY><SCRIPT>var result;console.log('marker '+location.href)</SCRIPT>"
                     "<SCRIPT src=\"bad.js\"></SCRIPT><SCRIPT>result='done'</SCRIPT></BODY></HTML>");
    QVERIFY(f.editor().loadFile(path).ok());
    f.doc().CurrentFile = path;
    f.ui().MM_Comple->trigger();
    QWebEngineView *view = webViewOf(f.form->previewPane().existingBrowser());
    QVERIFY(view);
    QVERIFY(waitForJs(view->page(), QStringLiteral("result"), QStringLiteral("done")));
    // The page's host is the server's token, and it must be 32 characters long, the length the hex
    // pattern below looks for.
    const QString secret = view->url().host();
    QCOMPARE(secret.size(), 32);
    if (setting.isEmpty()) {
        // Messages arrive on their own way; a last one marks the end.
        evalJs(view->page(), QStringLiteral("console.log('last')"));
        QTest::qWait(500);
        QCOMPARE(consoleLines, QStringList());
    } else {
        // With the setting on, exactly one marker line and at least one line about bad.js must
        // arrive. After that, no line may hold the token or any run of 32 hex digits.
        QVERIFY(QTest::qWaitFor([&] {
            return consoleLines.filter(QStringLiteral("marker")).size() == 1
                && consoleLines.filter(QStringLiteral("bad.js")).size() >= 1;
        }, 10000));
        static const QRegularExpression hex(QStringLiteral("[0-9a-fA-F]{32}"));
        for (const QString &line : std::as_const(consoleLines)) {
            QVERIFY2(!line.contains(hex), qPrintable(line));
            QVERIFY2(!line.contains(secret), qPrintable(line));
        }
    }
    f.ui().MM_Comple->trigger();
}

QTEST_MAIN(TestPreviewSafety)
#include "tst_previewsafety.moc"
