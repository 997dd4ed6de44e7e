#include "webengine/PreviewFileConnection.h"

#include <QMimeDatabase>
#include <QTcpSocket>
#include <QUrl>

#include "webengine/PreviewCharset.h"

namespace {

// A request's head larger than this is refused (no real request needs it).
constexpr qsizetype HeadLimit = 32 * 1024;
// The file is read in pieces of this size, and the next piece is read when
// less than WriteAhead bytes wait to be sent.
constexpr qint64 Piece = 64 * 1024;
constexpr qint64 WriteAhead = 256 * 1024;

// Everything a page opened from a file may do, except being of one origin
// with its files.
const QByteArray Sandbox = QByteArrayLiteral(
    "sandbox allow-scripts allow-forms allow-popups allow-popups-to-escape-sandbox allow-modals "
    "allow-pointer-lock allow-presentation allow-downloads allow-top-navigation "
    "allow-top-navigation-by-user-activation");

QByteArray headerValue(const QList<QByteArray> &lines, const QByteArray &name)
{
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

// A byte range asked for by a Range header, within a file of `size` bytes.
struct ByteRange {
    enum class Kind {
        Whole,           // no range, or one this server ignores (another unit, several ranges)
        Part,            // bytes [first, last]
        Unsatisfiable,   // malformed, or outside the file: 416
    };
    Kind kind = Kind::Whole;
    qint64 first = 0;
    qint64 last = -1;
};

bool parseCount(const QByteArray &digits, qint64 &value)
{
    if (digits.isEmpty() || digits.size() > 18)
        return false;
    value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

ByteRange rangeOf(const QByteArray &header, qint64 size)
{
    ByteRange range;
    if (header.isEmpty())
        return range;
    const qsizetype equals = header.indexOf('=');
    if (equals < 0 || header.left(equals).trimmed().toLower() != "bytes")
        return range;
    const QByteArray spec = header.mid(equals + 1).trimmed();
    if (spec.contains(','))
        return range;
    range.kind = ByteRange::Kind::Unsatisfiable;
    const qsizetype dash = spec.indexOf('-');
    if (dash < 0)
        return range;
    const QByteArray from = spec.left(dash).trimmed();
    const QByteArray to = spec.mid(dash + 1).trimmed();
    qint64 first = 0;
    qint64 last = 0;
    if (from.isEmpty()) {
        // The last `to` bytes.
        if (!parseCount(to, last) || last == 0 || size == 0)
            return range;
        range.first = qMax<qint64>(0, size - last);
        range.last = size - 1;
    } else {
        if (!parseCount(from, first) || first >= size)
            return range;
        if (to.isEmpty())
            last = size - 1;
        else if (!parseCount(to, last) || last < first)
            return range;
        range.first = first;
        range.last = qMin(last, size - 1);
    }
    range.kind = ByteRange::Kind::Part;
    return range;
}

} // namespace

PreviewFileConnection::PreviewFileConnection(QTcpSocket *socket,
                                             std::shared_ptr<const PreviewFileRules> rules,
                                             QObject *parent)
    : QObject(parent), m_socket(socket), m_rules(std::move(rules))
{
    m_socket->setParent(this);
    // What a client sends beyond the head stays in the system's buffers.
    m_socket->setReadBufferSize(HeadLimit + 1);
    m_idle.setSingleShot(true);
    m_idle.setInterval(m_rules->limits.idleMs);
    connect(&m_idle, &QTimer::timeout, this, &PreviewFileConnection::end);
    connect(m_socket, &QTcpSocket::readyRead, this, &PreviewFileConnection::onReadable);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        m_idle.start();
        sendMore();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, &PreviewFileConnection::end);
    m_idle.start();
}

void PreviewFileConnection::end()
{
    m_idle.stop();
    disconnect(m_socket, nullptr, this, nullptr);
    m_socket->abort();
    deleteLater();
}

void PreviewFileConnection::close()
{
    // Closes once what waits is sent; the idle time still ends a client
    // that stops taking it.
    m_closing = true;
    m_file.close();
    m_socket->disconnectFromHost();
}

void PreviewFileConnection::onReadable()
{
    // One request a connection: the head is gathered, answered, and the
    // connection closed.
    m_idle.start();
    m_head += m_socket->readAll();
    const qsizetype end = m_head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_head.size() > HeadLimit) {
            disconnect(m_socket, &QTcpSocket::readyRead, this, nullptr);
            sendStatus(QByteArrayLiteral("400 Bad Request"));
        }
        return;
    }
    disconnect(m_socket, &QTcpSocket::readyRead, this, nullptr);
    const QByteArray head = m_head.left(end);
    m_head.clear();
    answer(head);
}

void PreviewFileConnection::sendStatus(const QByteArray &status, const QByteArray &headers)
{
    m_socket->write("HTTP/1.1 " + status + "\r\n" + headers
                    + "Content-Length: 0\r\nConnection: close\r\n\r\n");
    close();
}

void PreviewFileConnection::answer(const QByteArray &request)
{
    const QList<QByteArray> lines = request.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3 || first.at(0) != "GET") {
        sendStatus(QByteArrayLiteral("405 Method Not Allowed"));
        return;
    }
    if (headerValue(lines, "Host") != m_rules->host
        || (!m_rules->userAgent.isEmpty() && headerValue(lines, "User-Agent") != m_rules->userAgent)) {
        sendStatus(QByteArrayLiteral("403 Forbidden"));
        return;
    }
    QByteArray target = first.at(1);
    const qsizetype query = target.indexOf('?');
    if (query >= 0)
        target.truncate(query);
    const QByteArray prefix = '/' + m_rules->token + '/';
    QString file;
    if (target.startsWith(prefix)) {
        const QString path = QUrl::fromPercentEncoding(target.mid(prefix.size() - 1));
        if (!path.contains(QChar(0)))
            file = m_rules->resolve(path);
    }
    m_file.setFileName(file);
    if (file.isEmpty() || !m_file.open(QIODevice::ReadOnly)) {
        sendStatus(QByteArrayLiteral("404 Not Found"));
        return;
    }
    const qint64 size = m_file.size();
    const ByteRange range = rangeOf(headerValue(lines, "Range"), size);
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        sendStatus(QByteArrayLiteral("416 Range Not Satisfiable"),
                   "Content-Range: bytes */" + QByteArray::number(size) + "\r\n");
        return;
    }
    QByteArray type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toLatin1();
    if (type == "text/html" || type == "text/plain") {
        // The encoding the editor would read the file in; none when the
        // page declares its own, which then decides, as it does for a file
        // opened in a browser.
        const QByteArray charset = PreviewCharset::of(m_file);
        if (!charset.isEmpty())
            type += "; charset=" + charset;
    }
    QByteArray head;
    if (range.kind == ByteRange::Kind::Part) {
        head = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(range.first)
               + '-' + QByteArray::number(range.last) + '/' + QByteArray::number(size) + "\r\n";
        m_left = range.last - range.first + 1;
    } else {
        head = "HTTP/1.1 200 OK\r\n";
        m_left = size;
    }
    if (!m_file.seek(range.kind == ByteRange::Kind::Part ? range.first : 0)) {
        sendStatus(QByteArrayLiteral("500 Internal Server Error"));
        return;
    }
    head += "Content-Type: " + type + "\r\nContent-Length: " + QByteArray::number(m_left)
            + "\r\nAccept-Ranges: bytes\r\nContent-Security-Policy: " + Sandbox
            + "\r\nReferrer-Policy: no-referrer\r\nCache-Control: no-store\r\n";
    // A page's web fonts are fetched with CORS; scripts cannot send this
    // header, so their reads of the site stay refused.
    if (headerValue(lines, "Sec-Fetch-Dest") == "font")
        head += "Access-Control-Allow-Origin: *\r\n";
    m_socket->write(head + "Connection: close\r\n\r\n");
    sendMore();
}

void PreviewFileConnection::sendMore()
{
    if (m_closing)
        return;
    while (m_left > 0 && m_socket->bytesToWrite() < WriteAhead) {
        const QByteArray piece = m_file.read(qMin(m_left, Piece));
        if (piece.isEmpty()) {
            // The file shrank or cannot be read: the client sees a short
            // answer, never made-up bytes.
            end();
            return;
        }
        m_socket->write(piece);
        m_left -= piece.size();
    }
    if (m_left == 0)
        close();
}
