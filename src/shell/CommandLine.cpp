#include "CommandLine.h"

#include <QFileInfo>
#include <QUrl>

#include <cstring>

#include "platform/VersionInfo.h"

QString CommandLine::join(const QStringList &arguments)
{
    // A single argument is the name exactly as the shell handed it over;
    // blanks at either end belong to it.
    if (arguments.size() == 1)
        return arguments.first();
    return arguments.join(QLatin1Char(' '));
}

QString CommandLine::localName(const QString &argument)
{
    if (!argument.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        return argument;
    const QUrl url(argument);
    // A remote host (file://server/...) is not a local file: keep the text.
    if (!url.isValid() || !url.isLocalFile())
        return argument;
    return url.toLocalFile();
}

QStringList CommandLine::separateDocuments(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return {};
    const QString joined = join(arguments);
    if (formOf(joined) != Form::File || QFileInfo::exists(joined))
        return {};
    // A name wholly in double quotes, split by the shell at its blanks, is
    // still one name.
    if (fileNameOf(joined) != joined)
        return {};
    QStringList names;
    for (const QString &argument : arguments)
        names << localName(argument);
    return names;
}

CommandLine::Form CommandLine::formOf(const QString &commandLine)
{
    if (commandLine.isEmpty())
        return Form::Empty;
    if (commandLine == QLatin1String("--help"))
        return Form::Help;
    if (commandLine == QLatin1String("--version"))
        return Form::Version;
    const QString upper = commandLine.toUpper();
    // "/F" is the switch alone or followed by one blank and a folder; a path
    // such as "/foo/new.txt" is a file name.
    if (upper == QLatin1String("/F") || upper.startsWith(QLatin1String("/F ")))
        return Form::Folder;
    // "/NHTML" only as the whole first word.
    if (upper == QLatin1String("/NHTML") || upper.startsWith(QLatin1String("/NHTML ")))
        return Form::NewHtml;
    return Form::File;
}

QString CommandLine::folderOf(const QString &commandLine)
{
    return commandLine.mid(3);
}

QString CommandLine::fileNameOf(const QString &commandLine)
{
    if (commandLine.size() >= 2 && commandLine.startsWith(QLatin1Char('"'))
        && commandLine.endsWith(QLatin1Char('"')))
        return commandLine.mid(1, commandLine.size() - 2);
    return commandLine;
}

void CommandLine::split(int argc, char **argv, std::vector<char *> &qtArgv, QStringList &afterSeparator)
{
    qtArgv.clear();
    afterSeparator.clear();
    int i = 0;
    for (; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--") == 0)
            break;
        qtArgv.push_back(argv[i]);
    }
    for (++i; i < argc; ++i)
        afterSeparator << QString::fromLocal8Bit(argv[i]);
    qtArgv.push_back(nullptr);   // argv[argc] is a null pointer, as the toolkit expects
}

QStringList CommandLine::programArguments(int qtArgc, char *const *qtArgv, const QStringList &afterSeparator)
{
    QStringList arguments;
    for (int i = 1; i < qtArgc; ++i)
        arguments << QString::fromLocal8Bit(qtArgv[i]);
    return arguments + afterSeparator;
}

QString CommandLine::helpText()
{
    return QStringLiteral(
        "Usage: voror [Qt options] [--] [command line]\n"
        "\n"
        "The command line is one of:\n"
        "  (nothing)        start with an empty document\n"
        "  FILE             open FILE (a name wholly in double quotes loses them;\n"
        "                   a file:// address is its local path)\n"
        "  FILE FILE...     several names that do not together name a file:\n"
        "                   each opens in a window of its own\n"
        "  /F FOLDER        start with the file browser on FOLDER\n"
        "  /NHTML           start a new HTML page\n"
        "  --help           print this text and exit\n"
        "  --version        print the version and exit\n"
        "\n"
        "Options of the Qt toolkit (such as -platform, -display, -style, -reverse,\n"
        "-qwindowgeometry) are the toolkit's wherever they stand. A \"--\" ends them:\n"
        "everything after it is the command line as given, so a file named like\n"
        "one of them is opened as \"-- -reverse\" or \"./-reverse\".\n");
}

QString CommandLine::versionText()
{
    return QStringLiteral("Voror ") + VersionInfo::versionNumber() + QLatin1Char('\n');
}
