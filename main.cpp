#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <vector>

#include "shell/CommandLine.h"
#include "shell/StartUp.h"
#include "shell/Translations.h"
#include "shell/WindowCascade.h"
#include "shell/frmMain.h"
#include "platform/QSettingsStore.h"
#include "platform/QtPlatform.h"
#include "platform/QtPrompts.h"

namespace {
// Prints the help or the version text when the command line asks for it;
// returns whether it did.
bool printedInformation(const QStringList &arguments)
{
    switch (CommandLine::formOf(CommandLine::join(arguments))) {
    case CommandLine::Form::Help:
        std::fputs(CommandLine::helpText().toLocal8Bit().constData(), stdout);
        return true;
    case CommandLine::Form::Version:
        std::fputs(CommandLine::versionText().toLocal8Bit().constData(), stdout);
        return true;
    default:
        return false;
    }
}
} // namespace

int main(int argc, char *argv[])
{
    // The toolkit is handed everything before a "--" and takes out its own
    // options; what it leaves, and everything after the "--", is the
    // program's own command line.
    std::vector<char *> qtArgv;
    QStringList afterSeparator;
    CommandLine::split(argc, argv, qtArgv, afterSeparator);
    int qtArgc = int(qtArgv.size()) - 1;

    // "--help" and "--version" alone hold no toolkit option: they are
    // answered before the toolkit starts, so they need no display.
    if (printedInformation(CommandLine::programArguments(qtArgc, qtArgv.data(), afterSeparator)))
        return 0;

    QApplication app(qtArgc, qtArgv.data());
    const QStringList arguments = CommandLine::programArguments(qtArgc, qtArgv.data(), afterSeparator);
    if (printedInformation(arguments))
        return 0;
    StartUp::nameApplication();
    Translations::install(app, QLocale::system());

    QtPlatform platform;
    QSettingsStore settings;
    QtPrompts prompts(nullptr);
    frmMain form(prompts, platform, settings);
    prompts.setParentWidget(&form);
    QApplication::setWindowIcon(form.windowIcon());

    WindowCascade cascade;
    StartUp startUp(form);
    startUp.setCascade(&cascade);
    startUp.run(arguments);
    return QApplication::exec();
}
