#pragma once
#include <QString>

// The program's version information, in one place for every window that
// shows it.
class VersionInfo {
public:
    // The project's version (CMake's project(VERSION)): major, minor and
    // revision without leading zeros, joined by dots.
    static QString versionNumber();
    static QString legalNotice();
    // The application's organisation name, or the maker's name when unset.
    static QString companyName();
};
