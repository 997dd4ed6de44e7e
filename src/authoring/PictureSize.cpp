#include "PictureSize.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <cmath>

namespace {

// More than any picture a page shows: such a stated size is taken for a
// mistake, not copied into the tag.
constexpr double kLargest = 1000000.0;

// The root element of an SVG file stands near its start; a prolog longer
// than this is not read on.
constexpr qint64 kSvgHead = 1 << 20;

quint32 littleEndian(const QByteArray &b, int at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

QSize sizeOf(double width, double height)
{
    if (!(width > 0) || !(height > 0) || width > kLargest || height > kLargest)
        return {};
    return {qMax(1, int(std::lround(width))), qMax(1, int(std::lround(height)))};
}

// The first characters of an XML document, after a byte-order mark and
// blanks.
bool looksLikeXml(const QByteArray &head)
{
    QByteArray rest = head.startsWith("\xEF\xBB\xBF") ? head.mid(3) : head;
    rest = rest.trimmed();
    return rest.startsWith('<');
}

} // namespace

QSize PictureSize::of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.peek(30);
    if (const QSize webp = ofWebP(head); webp.isValid())
        return webp;
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0 || looksLikeXml(head))
        return ofSvg(file.read(kSvgHead));
    file.close();
    QImageReader reader(path);
    const QSize size = reader.size();
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

QSize PictureSize::ofWebP(const QByteArray &head)
{
    if (head.size() < 30 || !head.startsWith("RIFF") || head.mid(8, 4) != "WEBP")
        return {};
    const QByteArray chunk = head.mid(12, 4);
    if (chunk == "VP8 ") {
        // A key frame: 3 bytes of frame tag, the start code, then 14-bit
        // width and height (the top two bits are the scaling).
        if (quint8(head.at(23)) != 0x9d || quint8(head.at(24)) != 0x01 || quint8(head.at(25)) != 0x2a)
            return {};
        return sizeOf(littleEndian(head, 26, 2) & 0x3fff, littleEndian(head, 28, 2) & 0x3fff);
    }
    if (chunk == "VP8L") {
        // The signature byte, then width - 1 and height - 1 in 14 bits each.
        if (quint8(head.at(20)) != 0x2f)
            return {};
        const quint32 bits = littleEndian(head, 21, 4);
        return sizeOf((bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1);
    }
    if (chunk == "VP8X") {
        // Flags and reserved bytes, then the canvas's width - 1 and
        // height - 1 in 24 bits each.
        return sizeOf(littleEndian(head, 24, 3) + 1, littleEndian(head, 27, 3) + 1);
    }
    return {};
}

double PictureSize::svgLength(const QString &text)
{
    static const QRegularExpression length(
        QStringLiteral("^\\s*([+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)\\s*(px|in|cm|mm|q|pt|pc)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = length.match(text);
    if (!m.hasMatch())
        return -1;
    const double value = m.captured(1).toDouble();
    const QString unit = m.captured(2).toLower();
    double perUnit = 1;
    if (unit == QLatin1String("in"))
        perUnit = 96;
    else if (unit == QLatin1String("cm"))
        perUnit = 96 / 2.54;
    else if (unit == QLatin1String("mm"))
        perUnit = 96 / 25.4;
    else if (unit == QLatin1String("q"))
        perUnit = 96 / 101.6;
    else if (unit == QLatin1String("pt"))
        perUnit = 96.0 / 72;
    else if (unit == QLatin1String("pc"))
        perUnit = 16;
    const double px = value * perUnit;
    return std::isfinite(px) && px > 0 ? px : -1;
}

QSize PictureSize::ofSvg(const QByteArray &document)
{
    QXmlStreamReader xml(document);
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
    }
    if (!xml.isStartElement() || xml.name() != QLatin1String("svg"))
        return {};
    const QXmlStreamAttributes attributes = xml.attributes();
    const double width = svgLength(attributes.value(QLatin1String("width")).toString());
    const double height = svgLength(attributes.value(QLatin1String("height")).toString());
    if (width > 0 && height > 0)
        return sizeOf(width, height);

    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    const QStringList box = attributes.value(QLatin1String("viewBox")).toString().trimmed().split(separators);
    double boxWidth = -1;
    double boxHeight = -1;
    if (box.size() == 4) {
        bool wOk = false;
        bool hOk = false;
        boxWidth = box.at(2).toDouble(&wOk);
        boxHeight = box.at(3).toDouble(&hOk);
        if (!wOk || !hOk || !(boxWidth > 0) || !(boxHeight > 0))
            boxWidth = boxHeight = -1;
    }
    if (boxWidth <= 0)
        return {};
    if (width > 0)
        return sizeOf(width, width * boxHeight / boxWidth);
    if (height > 0)
        return sizeOf(height * boxWidth / boxHeight, height);
    return sizeOf(boxWidth, boxHeight);
}
