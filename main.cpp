#include <QApplication>

#include "shell/StartUp.h"
#include "shell/frmMain.h"
#include "ui/QSettingsStore.h"
#include "ui/QtPlatform.h"
#include "ui/QtPrompts.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Voror"));
    QApplication::setOrganizationName(QStringLiteral("Rired Software"));
    QApplication::setApplicationVersion(QStringLiteral("1.3.18"));
    QApplication::setDesktopFileName(QStringLiteral("voror"));

    QtPlatform platform;
    QSettingsStore settings;
    QtPrompts prompts(nullptr);
    frmMain form(prompts, platform, settings);
    prompts.setParentWidget(&form);

    StartUp startUp(form);
    startUp.run(QApplication::arguments().mid(1));
    return QApplication::exec();
}
