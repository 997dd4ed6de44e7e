#pragma once
#include <QString>

// The program's version information, in one place for every window that
// shows it.
class VersionInfo {
public:
    // "1.3.18": major, minor and revision without leading zeros.
    static QString versionNumber();
    static QString legalNotice();
    // The application's organisation name, or the maker's name when unset.
    static QString companyName();
};
