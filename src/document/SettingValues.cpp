/*
 * Parses settings text into flags, 16-bit integers and doubles within float range, giving nothing
 * for text that does not fit.
 */
#include "SettingValues.h"

#include <cmath>

const QString SettingValues::App = QStringLiteral("Voror");
const QString SettingValues::Section = QStringLiteral("startup");

std::optional<qint16> SettingValues::toFlag(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return qint16(-1);
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return qint16(0);
    // A number converts as well: 0 is false, anything else true.
    if (const auto n = toSingle(t))
        return qint16(*n == 0 ? 0 : -1);
    return std::nullopt;
}

std::optional<qint16> SettingValues::toInt16(const QString &text)
{
    const auto n = toSingle(text);
    if (!n)
        return std::nullopt;
    // Rounds to the nearest integer before the range check: "32767.4" gives 32767, while "32767.6"
    // is refused.
    const double r = std::nearbyint(*n);
    if (r < -32768 || r > 32767)
        return std::nullopt;
    return qint16(r);
}

std::optional<double> SettingValues::toSingle(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Infinities, NaN and magnitudes beyond about 3.4e38 are refused, so toInt16 and toFlag refuse
    // them too.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 3.4e38)
        return std::nullopt;
    return v;
}
