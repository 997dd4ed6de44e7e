#pragma once
#include "platform/IPlatform.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QList>
#include <QMap>
#include <QPair>

// IPlatform for tests: records what the program asked of the desktop and
// answers from settable values. Twips use a fixed 96 dpi (15 twips a pixel).
class ScriptedPlatform : public IPlatform {
public:
    ScriptedPlatform();

    void beep() override { ++beeps; }
    QSize screenSizeTwips() const override { return screenTwips; }
    QString programFolder() const override { return folder; }
    bool startProgram(const QString &program, const QStringList &args) override;
    bool openWithDefault(const QString &fileOrUrl) override;
    void endProgram() override { endProgramCalled = true; }
    int twipsToPixelsX(int twips) const override;
    int twipsToPixelsY(int twips) const override;
    int pixelsToTwipsX(int px) const override;
    int pixelsToTwipsY(int px) const override;
    // The set moment when there is one, else now; the date in the short
    // form of `dateLocale`, the time in the system's format.
    QString shortDate() const override;
    QString timeText() const override;
    // Answers from `executables` (name -> full path) and records the names
    // asked for.
    QString findExecutable(const QString &name) const override;
    bool internetConnected() const override { return connected; }
    // Programs and environment variables come from the maps below only.
    QString environmentValue(const QString &name) const override { return environment.value(name); }
    bool driveReady(const QString &root) const override { return !drivesNotReady.contains(root); }

    int beeps = 0;
    QList<QPair<QString, QStringList>> started;
    QStringList opened;
    bool endProgramCalled = false;

    QSize screenTwips{28800, 16200};   // 1920 x 1080 pixels
    QString folder;                    // default: the test executable's folder
    bool startSucceeds = true;
    QList<bool> startResults;          // answers for the next starts, then startSucceeds
    bool openSucceeds = true;
    QDateTime now;                     // invalid: the real date and time
    QLocale dateLocale = QLocale::system();
    QMap<QString, QString> executables;
    mutable QStringList lookedUp;
    bool connected = true;
    QHash<QString, QString> environment;  // variable -> value
    QStringList drivesNotReady;
};
