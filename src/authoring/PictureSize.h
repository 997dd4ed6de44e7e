#pragma once
#include <QByteArray>
#include <QSize>
#include <QString>

// The size in pixels of a picture file, read from its header without
// decoding the picture. GIF, JPEG and PNG (and whatever else the image
// plugins know) through QImageReader; WebP from its RIFF header, so that
// no WebP plugin is needed; SVG from the width, height and viewBox of its
// root element, so that no SVG library is needed. An empty size when the
// file is no picture or its size is not stated.
class PictureSize {
public:
    static QSize of(const QString &path);

    // The WebP canvas size from the file's first 30 bytes (simple lossy,
    // lossless and extended files); an empty size for anything else.
    static QSize ofWebP(const QByteArray &head);
    // The size an SVG document states for itself, in CSS pixels: width and
    // height in absolute units; one of them and the viewBox's proportions;
    // else the viewBox's width and height. Percentages and font-relative
    // units state no size.
    static QSize ofSvg(const QByteArray &document);
    // An absolute SVG length in CSS pixels ("12", "12px", "1in", "2.5cm",
    // "10mm", "9pt", "1pc", "4Q"); negative when it is none.
    static double svgLength(const QString &text);
};
