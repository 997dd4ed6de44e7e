/*
 * Fills the five role colours with the decimal text of colour numbers: the HTML set for flag -1
 * and "0" for every role otherwise.
 */
#include "ColorScheme.h"

ColorScheme::ColorScheme()
{
    // The program starts with the plain scheme.
    SetColorScheme(0);
}

void ColorScheme::SetColorScheme(qint16 flag)
{
    // Any flag other than -1, other negatives included, falls to the plain branch.
    if (flag == -1) {
        ColorNormal = QStringLiteral("0");           // black
        ColorTag = QStringLiteral("10485760");       // #0000A0
        ColorAttrib = QStringLiteral("8388736");     // #800080
        ColorComment = QStringLiteral("8421440");    // #408080
        ColorScript = QStringLiteral("128");         // #800000
    } else {
        ColorNormal = QStringLiteral("0");
        ColorTag = QStringLiteral("0");
        ColorAttrib = QStringLiteral("0");
        ColorComment = QStringLiteral("0");
        ColorScript = QStringLiteral("0");
    }
}
