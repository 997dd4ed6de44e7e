#pragma once
#include <QString>

// The folder the open and save dialogs start in: the open document's
// folder, else the folder last used, else the home folder; never the
// process's working folder, which a desktop launcher sets to anything.
class DialogFolder {
public:
    static QString initial(const QString &currentFile, const QString &lastFolder);
};
