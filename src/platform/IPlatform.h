#pragma once
#include <QSize>
#include <QString>
#include <QStringList>

// Services of the desktop that the program uses besides prompts.
class IPlatform {
public:
    virtual ~IPlatform() = default;
    virtual void beep() = 0;
    virtual QSize screenSizeTwips() const = 0;
    virtual QString programFolder() const = 0;
    // Starts a program in its own window; false when it could not start.
    virtual bool startProgram(const QString &program, const QStringList &args) = 0;
    // Opens a file or address with its default program.
    virtual bool openWithDefault(const QString &fileOrUrl) = 0;
    // Ends the program at once.
    virtual void endProgram() = 0;
    // Twips <-> pixels of the screen (15 twips a pixel at 96 dpi).
    virtual int twipsToPixelsX(int twips) const = 0;
    virtual int twipsToPixelsY(int twips) const = 0;
    virtual int pixelsToTwipsX(int px) const = 0;
    virtual int pixelsToTwipsY(int px) const = 0;
    // Short date and time in the system's formats.
    virtual QString shortDate() const = 0;
    virtual QString timeText() const = 0;
    // Full path of a program found on the search path; empty when none.
    virtual QString findExecutable(const QString &name) const = 0;
    // False only when the system knows it has no network connection; true
    // where it cannot tell.
    virtual bool internetConnected() const = 0;
    // An environment variable of the process; empty when unset.
    virtual QString environmentValue(const QString &name) const = 0;
    // Whether a drive (a file system root) can be read now.
    virtual bool driveReady(const QString &root) const = 0;
};
