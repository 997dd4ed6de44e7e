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

int main(int argc, char *argv[])
{
    // The toolkit sees only the options before a "--"; every other argument
    // is the program's own command line, passed on unaltered.
    std::vector<char *> qtArgv;
    QStringList arguments;
    CommandLine::split(argc, argv, qtArgv, arguments);

    const QString commandLine = CommandLine::join(arguments);
    switch (CommandLine::formOf(commandLine)) {
    case CommandLine::Form::Help:
        std::fputs(CommandLine::helpText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Form::Version:
        std::fputs(CommandLine::versionText().toLocal8Bit().constData(), stdout);
        return 0;
    default:
        break;
    }

    int qtArgc = int(qtArgv.size()) - 1;
    QApplication app(qtArgc, qtArgv.data());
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
