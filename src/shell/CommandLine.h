#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// The program's command line: which of its forms it takes, and the
// separation of the toolkit's own options from the program's arguments.
class CommandLine {
public:
    enum class Form {
        Empty,      // nothing given: an empty editor
        Folder,     // "/F" alone or "/F folder": the file browser on a folder
        NewHtml,    // "/NHTML" as the whole first word: a new HTML page
        File,       // anything else names a file
        Help,       // "--help": print the forms and exit
        Version     // "--version": print the version and exit
    };

    // The command line as one text: a single argument as given (blanks
    // kept), several joined by one blank.
    static QString join(const QStringList &arguments);
    // An argument as a local name: a "file://" address becomes its path;
    // anything else is returned as given.
    static QString localName(const QString &argument);
    // The documents of a command line of several arguments whose joined
    // text names no existing file: each argument (as a local name) is a
    // document of its own, to open in a window of its own. Empty when the
    // command line is one document (or not a file form at all).
    static QStringList separateDocuments(const QStringList &arguments);
    static Form formOf(const QString &commandLine);
    // The folder named after "/F" (empty when none).
    static QString folderOf(const QString &commandLine);
    // The file name of a File command line; only a name wholly in double
    // quotes has them removed.
    static QString fileNameOf(const QString &commandLine);

    // Splits argv at the first "--": the toolkit is handed argv[0] and
    // everything before it, and takes out the options it knows (-platform,
    // -display, -style, -reverse, -qwindowgeometry and the others), as in
    // every Qt program; everything after the "--" is the program's,
    // unaltered. `qtArgv` points into `argv` and ends with a null pointer,
    // which its count leaves out.
    static void split(int argc, char **argv, std::vector<char *> &qtArgv, QStringList &afterSeparator);
    // The program's own command line once the toolkit has taken its options
    // out of the first `qtArgc` entries of `qtArgv`: what it left there
    // (argv[0] aside), then `afterSeparator`.
    static QStringList programArguments(int qtArgc, char *const *qtArgv, const QStringList &afterSeparator);

    static QString helpText();
    static QString versionText();
};
