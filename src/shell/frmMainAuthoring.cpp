#include "frmMain.h"

#include <QAction>
#include <QMenu>

#include "authoring/AuthoringCommands.h"
#include "authoring/TagCommands.h"
#include "authoring/TextToHtml.h"
#include "engine/view/TextEngineView.h"

// Wiring of the Html menu's markup commands and dialogs and of the text to
// HTML conversion.
void frmMain::wireAuthoring()
{
    m_authoring = std::make_unique<AuthoringCommands>(*Text1, *m_doc, ui, m_prompts, m_platform, m_settings, *this);
    auto on = [this](QAction *action, std::function<void()> handler) { onCommand(action, std::move(handler)); };
    for (QMenu *menu : {ui.MMHTML, ui.MM_InsHtml_Pform, ui.MM_InsHtml_HTF, ui.MM_InsHtml_head}) {
        for (QAction *action : menu->actions()) {
            if (const TagCommands::Wrap *wrap = TagCommands::wrapFor(action->objectName()))
                on(action, [this, wrap] { m_authoring->tags().wrapSelection(*wrap); });
        }
    }
    on(ui.MM_InsHtml_Break, [this] { m_authoring->tags().MM_InsHtml_Break_Click(); });
    on(ui.MM_InsHtml_horiz, [this] { m_authoring->tags().MM_InsHtml_horiz_Click(); });
    on(ui.MM_InsHtml_marquee, [this] { m_authoring->tags().MM_InsHtml_marquee_Click(); });
    on(ui.MM_InsHtml_body, [this] { m_authoring->MM_InsHtml_body_Click(); });
    on(ui.MM_InsHtml_hyplink, [this] { m_authoring->MM_InsHtml_hyplink_Click(); });
    on(ui.MM_InsHtml_Image, [this] { m_authoring->MM_InsHtml_Image_Click(); });
    on(ui.makehltml, [this] { m_authoring->textToHtml().makehltml_Click(); });
}
