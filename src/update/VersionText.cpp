/*
 * Checks version texts against a digits-and-dots pattern and compares them component by component
 * as decimal strings, so no component has to fit an integer.
 */
#include "VersionText.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Compares two decimal digit strings of any length by their value.
int compareNumbers(QString a, QString b)
{
    while (a.size() > 1 && a.startsWith(QLatin1Char('0')))
        a.remove(0, 1);
    while (b.size() > 1 && b.startsWith(QLatin1Char('0')))
        b.remove(0, 1);
    // Without leading zeros the longer string is larger; equal lengths compare digit by digit.
    // E.g. "007" and "10" become "7" and "10": -1.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

bool VersionText::isVersion(const QString &text)
{
    static const QRegularExpression version(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    return version.match(text.trimmed()).hasMatch();
}

bool VersionText::isNewer(const QString &published, const QString &own)
{
    if (!isVersion(published) || !isVersion(own))
        return false;
    const QStringList a = published.trimmed().split(QLatin1Char('.'));
    const QStringList b = own.trimmed().split(QLatin1Char('.'));
    const qsizetype n = qMax(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // So 1.3 and 1.3.0 tie and neither is newer.
        const QString x = i < a.size() ? a.at(i) : QStringLiteral("0");
        const QString y = i < b.size() ? b.at(i) : QStringLiteral("0");
        const int c = compareNumbers(x, y);
        if (c != 0)
            return c > 0;
    }
    return false;
}
