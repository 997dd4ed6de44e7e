#pragma once
#include <QString>

// Cleans a text received from outside before it is compared or shown.
// S is Text without leading and trailing spaces (only the space character).
// With Strip: CR LF pairs become one space unless KeepLines, double quotes
// become apostrophes, tabs spaces, and every character with a code from 0 to
// 31 (but 10 and 13 when KeepLines) or from 127 to 255 a space. Then, in
// every case, runs of spaces shrink to one. The result is not trimmed again.
QString StripText(const QString &Text, bool Strip, bool KeepLines);
