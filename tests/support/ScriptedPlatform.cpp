/*
 * Implements the scripted platform's answers that need more than a field: recorded starts, opens
 * and lookups, and twip conversions at a fixed dpi.
 */
#include "ScriptedPlatform.h"
#include "platform/QtPlatform.h"

#include <QCoreApplication>

namespace {
// At 96 dpi one pixel is 1440 / 96 = 15 twips, on both axes.
constexpr qreal FixedDpi = 96.0;
}

ScriptedPlatform::ScriptedPlatform() : folder(QCoreApplication::applicationDirPath()) {}

bool ScriptedPlatform::startProgram(const QString &program, const QStringList &args)
{
    started.append({program, args});
    // Queued results are used first, oldest first; for example {false} makes the first start fail
    // and later ones return startSucceeds.
    return startResults.isEmpty() ? startSucceeds : startResults.takeFirst();
}

bool ScriptedPlatform::openWithDefault(const QString &fileOrUrl)
{
    opened.append(fileOrUrl);
    return openSucceeds;
}

int ScriptedPlatform::twipsToPixelsX(int twips) const { return QtPlatform::twipsToPixels(twips, FixedDpi); }
int ScriptedPlatform::twipsToPixelsY(int twips) const { return QtPlatform::twipsToPixels(twips, FixedDpi); }
int ScriptedPlatform::pixelsToTwipsX(int px) const { return QtPlatform::pixelsToTwips(px, FixedDpi); }
int ScriptedPlatform::pixelsToTwipsY(int px) const { return QtPlatform::pixelsToTwips(px, FixedDpi); }

QString ScriptedPlatform::shortDate() const
{
    return QtPlatform::formatShortDate(now.isValid() ? now.date() : QDate::currentDate(), dateLocale);
}

QString ScriptedPlatform::timeText() const
{
    return QtPlatform::formatTime(now.isValid() ? now.time() : QTime::currentTime());
}

QString ScriptedPlatform::findExecutable(const QString &name) const
{
    lookedUp.append(name);
    // An unknown name gives an empty string.
    return executables.value(name);
}
