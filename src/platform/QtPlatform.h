#pragma once
#include "platform/IPlatform.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <QUrl>

// The desktop services of the running program, through Qt.
class QtPlatform : public IPlatform {
public:
    void beep() override;
    QSize screenSizeTwips() const override;
    QString programFolder() const override;
    bool startProgram(const QString &program, const QStringList &args) override;
    bool openWithDefault(const QString &fileOrUrl) override;
    void endProgram() override;
    int twipsToPixelsX(int twips) const override;
    int twipsToPixelsY(int twips) const override;
    int pixelsToTwipsX(int px) const override;
    int pixelsToTwipsY(int px) const override;
    QString shortDate() const override;
    QString timeText() const override;
    QString findExecutable(const QString &name) const override;
    bool internetConnected() const override;
    QString environmentValue(const QString &name) const override;
    bool driveReady(const QString &root) const override;

    // 15 twips a pixel at 96 dpi; other densities scale with their dpi.
    static int twipsToPixels(int twips, qreal dpi);
    static int pixelsToTwips(int px, qreal dpi);
    // Date and time in the system locale's short date and time formats
    // (the date also in another locale's).
    static QString formatShortDate(const QDate &date);
    static QString formatShortDate(const QDate &date, const QLocale &locale);
    static QString formatTime(const QTime &time);
    // A file name or address as the URL handed to the desktop.
    static QUrl urlFor(const QString &fileOrUrl);
};
