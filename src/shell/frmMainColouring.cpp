#include "frmMain.h"

#include "FileOpener.h"
#include "colouring/BackgroundColourer.h"
#include "document/DocumentState.h"
#include "engine/view/TextEngineView.h"

// Wiring of the colouring of opened documents: the screen at once, the rest
// of the text in the background, following the view and the edits.
void frmMain::wireColouring()
{
    m_background = std::make_unique<BackgroundColourer>(*Text1, *m_scheme, m_doc->LoadedFile);
    m_background->visibleRange = [this] { return Text1->visibleOffsets(); };
    connect(Text1, &TextEngineView::textEdited, m_background.get(),
            [this](int at, int removed, int added) {
                m_background->textEdited(at, removed, added, Text1->typing());
            });
    connect(Text1, &TextEngineView::coloursChanged, m_background.get(),
            [this](int from, int to) { m_background->coloursChanged(from, to); });
    connect(Text1, &TextEngineView::viewMoved, m_background.get(), [this] { m_background->viewMoved(); });
    m_opener->opened = [this] { m_background->start(); };
}
