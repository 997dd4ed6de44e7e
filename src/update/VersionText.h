#pragma once
#include <QString>

// Version numbers written as decimal components joined by dots ("1.3.18").
class VersionText {
public:
    // True when `text`, without surrounding white space, is such a version.
    static bool isVersion(const QString &text);
    // True when `published` is a version greater than `own`, comparing the
    // components as numbers from the left (a missing component counts as 0):
    // 1.3.18 < 1.3.19 < 1.10.0, and 1.3.2 < 1.3.18. A text that is not a
    // version is never newer.
    static bool isNewer(const QString &published, const QString &own);
};
