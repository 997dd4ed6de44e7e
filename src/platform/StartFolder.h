#pragma once
#include <QString>

// The folder the program starts in when the command line names none: one
// where the user can keep files.
class StartFolder {
public:
    // Linux and others: the user's home folder. Windows: the root of the
    // current drive.
    static QString path();
};
