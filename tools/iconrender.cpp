// Build-time tool: renders a drawing of the program (its icon, a toolbar
// picture) to PNGs of the given sizes with Qt's SVG renderer (the "svg"
// image format plugin).
//
//   voror_iconrender <icon.svg> <size> <output.png> [<size> <output.png>...]
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char *argv[])
{
    // No display is needed, nor wanted, at build time.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4 || args.size() % 2 != 0) {
        std::fputs("usage: voror_iconrender <icon.svg> <size> <output.png> [<size> <output.png>...]\n", stderr);
        return 2;
    }
    if (!QImageReader::supportedImageFormats().contains("svg")) {
        std::fputs("voror_iconrender: Qt's SVG image format plugin is missing (Debian: libqt6svg6)\n", stderr);
        return 1;
    }
    const QString svg = args.at(1);
    for (int i = 2; i + 1 < args.size(); i += 2) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        const QString png = args.at(i + 1);
        if (!ok || size < 1 || size > 4096) {
            std::fprintf(stderr, "voror_iconrender: not a size: %s\n", qPrintable(args.at(i)));
            return 2;
        }
        QImageReader reader(svg, "svg");
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "voror_iconrender: cannot render %s: %s\n", qPrintable(svg),
                         qPrintable(reader.errorString()));
            return 1;
        }
        if (!QDir().mkpath(QFileInfo(png).absolutePath())
            || !image.convertToFormat(QImage::Format_ARGB32).save(png, "PNG")) {
            std::fprintf(stderr, "voror_iconrender: cannot write %s\n", qPrintable(png));
            return 1;
        }
    }
    return 0;
}
