/*
 * Cleans a text with ReplaceAll passes over the TrimSpaces result: optional stripping first, then
 * shrinking of space runs.
 */
#include "StripTrim.h"

#include "editing/ReplaceAll.h"
#include "editing/TrimSpaces.h"

QString StripText(const QString &Text, bool Strip, bool KeepLines)
{
    const QString space(QLatin1Char(' '));
    QString s = TrimSpaces(Text);
    if (Strip) {
        if (!KeepLines)
            s = ReplaceAll(s, QStringLiteral("\r\n"), space);
        s = ReplaceAll(s, QStringLiteral("\""), QStringLiteral("'"));
        s = ReplaceAll(s, QStringLiteral("\t"), space);
        for (ushort code = 0; code <= 31; ++code) {
            if (KeepLines && (code == 10 || code == 13))
                continue;
            s = ReplaceAll(s, QString(QChar(code)), space);
        }
        // Codes 128 to 255 include Latin-1 letters, so accented ones such as é also become spaces.
        for (ushort code = 127; code <= 255; ++code)
            s = ReplaceAll(s, QString(QChar(code)), space);
    }
    const QString twoSpaces(2, QLatin1Char(' '));
    // Repeats until no pair remains, so a run of any length ends as one space.
    while (s.contains(twoSpaces))
        s = ReplaceAll(s, twoSpaces, space);
    return s;
}
