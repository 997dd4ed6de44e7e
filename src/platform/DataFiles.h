#pragma once
#include <QString>
#include <QStringList>

// Finds the program's data files (the help file, "update.dat"): first in
// the program folder, then in the installed data folders.
class DataFiles {
public:
    // The installed data folders for a program in `programFolder`:
    // <prefix>/share/voror next to the program's bin folder (so an
    // installation moved to another prefix still finds its files), then the
    // data folder the build was configured for.
    static QStringList installedFolders(const QString &programFolder);
    // The first existing file `name` in `programFolder`, then in
    // `dataFolders`; when there is none, the program-folder path (so
    // messages name the place where the file belongs).
    static QString locate(const QString &programFolder, const QString &name,
                          const QStringList &dataFolders);
    static QString locate(const QString &programFolder, const QString &name);
};
