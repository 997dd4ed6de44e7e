#pragma once
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "shell/frmMain.h"
#include "platform/QSettingsStore.h"
#include "engine/view/TextEngineView.h"
#include "ScriptedPlatform.h"
#include "ScriptedPrompts.h"

// A real main window on the offscreen platform, with scripted prompts and
// desktop services and a settings store in a private temporary folder.
struct MainFixture {
    explicit MainFixture(bool load = true)
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configDir.path());
        settings = std::make_unique<QSettingsStore>();
        form = std::make_unique<frmMain>(prompts, platform, *settings);
        if (load)
            form->Form_Load();
    }

    TextEngineView &editor() { return *form->Text1; }
    DocumentState &doc() { return form->doc(); }
    MainUi &ui() { return form->ui; }

    QTemporaryDir configDir;
    ScriptedPrompts prompts;
    ScriptedPlatform platform;
    std::unique_ptr<QSettingsStore> settings;
    std::unique_ptr<frmMain> form;
};
