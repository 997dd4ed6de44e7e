/*
 * Implements the platform services through Qt: beeps, screen size, programs, opening files or
 * addresses, ending the run, twip and pixel conversion, dates and times in the system locale,
 * executables, network state, environment values and drives. Conversions use the primary screen's
 * logical dpi for each axis, or 96 when there is no screen.
 */
#include "platform/QtPlatform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>
#include <QWidget>

#include <cmath>

#include "platform/INetworkAccess.h"
#include "platform/NetworkPlugin.h"

namespace {

// A twip is 1/1440 inch; 96 dpi stands in when no primary screen exists.
constexpr qreal TwipsPerInch = 1440.0;
constexpr qreal DefaultDpi = 96.0;

qreal screenDpiX()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : DefaultDpi;
}

qreal screenDpiY()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : DefaultDpi;
}

// The system's long time format names the time zone; the time text shows
// hours, minutes and seconds only, so the zone field is dropped.
QString timeFormatWithoutZone()
{
    const QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        // Quote marks are kept and toggle a literal section, so a t inside quotes stays.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    // Example: "HH:mm:ss t" loses its t, and simplified() drops the space left behind, giving
    // "HH:mm:ss".
    return out.simplified();
}

} // namespace

void QtPlatform::beep()
{
    QApplication::beep();
}

QSize QtPlatform::screenSizeTwips() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen the result is an invalid QSize.
    if (!screen)
        return QSize();
    const QSize px = screen->availableGeometry().size();
    return QSize(pixelsToTwipsX(px.width()), pixelsToTwipsY(px.height()));
}

QString QtPlatform::programFolder() const
{
    return QCoreApplication::applicationDirPath();
}

bool QtPlatform::startProgram(const QString &program, const QStringList &args)
{
    return QProcess::startDetached(program, args);
}

QUrl QtPlatform::urlFor(const QString &fileOrUrl)
{
    const QUrl url(fileOrUrl);
    // A scheme of one letter is a Windows drive ("c:\..."), not an address.
    if (url.isValid() && url.scheme().size() > 1 && !QFileInfo::exists(fileOrUrl))
        return url;
    // A drive path such as "c:\data\a.txt" has a one-letter scheme and ends here, as does any name
    // that exists as a file, made absolute.
    return QUrl::fromLocalFile(QFileInfo(fileOrUrl).absoluteFilePath());
}

bool QtPlatform::openWithDefault(const QString &fileOrUrl)
{
    return QDesktopServices::openUrl(urlFor(fileOrUrl));
}

void QtPlatform::endProgram()
{
    // QPointer turns null if a window is deleted while others close, so such a window is skipped.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows << w;
    for (const QPointer<QWidget> &w : windows) {
        if (w)
            w->close();
    }
    QCoreApplication::exit(0);
}

int QtPlatform::twipsToPixels(int twips, qreal dpi)
{
    // Example: 1440 twips at 96 dpi give 96 pixels, and 15 twips give 1.
    return int(std::lround(twips * dpi / TwipsPerInch));
}

int QtPlatform::pixelsToTwips(int px, qreal dpi)
{
    // Example: 10 pixels at 120 dpi give 120 twips; a dpi of zero or less falls back to 15 twips a
    // pixel, the 96 dpi ratio.
    return dpi > 0 ? int(std::lround(px * TwipsPerInch / dpi)) : px * 15;
}

int QtPlatform::twipsToPixelsX(int twips) const { return twipsToPixels(twips, screenDpiX()); }
int QtPlatform::twipsToPixelsY(int twips) const { return twipsToPixels(twips, screenDpiY()); }
int QtPlatform::pixelsToTwipsX(int px) const { return pixelsToTwips(px, screenDpiX()); }
int QtPlatform::pixelsToTwipsY(int px) const { return pixelsToTwips(px, screenDpiY()); }

QString QtPlatform::formatShortDate(const QDate &date)
{
    return formatShortDate(date, QLocale::system());
}

QString QtPlatform::formatShortDate(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, locale.dateFormat(QLocale::ShortFormat));
}

QString QtPlatform::formatTime(const QTime &time)
{
    return QLocale::system().toString(time, timeFormatWithoutZone());
}

QString QtPlatform::shortDate() const
{
    return formatShortDate(QDate::currentDate());
}

QString QtPlatform::timeText() const
{
    return formatTime(QTime::currentTime());
}

QString QtPlatform::findExecutable(const QString &name) const
{
    // An empty name returns empty without searching.
    return name.isEmpty() ? QString() : QStandardPaths::findExecutable(name);
}

bool QtPlatform::internetConnected() const
{
    // A local network counts as a connection (the update server may stand
    // on it); only a system that reports no connection at all says no.
    // Without the network plugin the state is unknown: the request that
    // follows reports why it cannot be made.
    INetworkAccess *network = NetworkPlugin::access();
    return !network || network->connected();
}

QString QtPlatform::environmentValue(const QString &name) const
{
    // An unset variable gives an empty string.
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

bool QtPlatform::driveReady(const QString &root) const
{
    const QStorageInfo volume(root);
    // A root is ready only when it names a valid, ready volume that can also be read.
    return volume.isValid() && volume.isReady() && QFileInfo(root).isReadable();
}
