#include "frmMain.h"

#include <QElapsedTimer>
#include <QStatusBar>
#include <QWindow>

#include "document/DocumentModes.h"
#include "document/DocumentState.h"
#include "platform/TimedWait.h"
#include "recovery/JournalKeeper.h"
#include "recovery/RecoveryFolder.h"
#include "recovery/RecoveryJournal.h"
#include "recovery/RecoveryOffer.h"
#include "engine/view/TextEngineView.h"

// Wiring of the recovery journal: it follows the document's clean points,
// reports a failing journal in the status bar, and start-up offers back
// what a crash left.
void frmMain::wireRecovery()
{
    m_recovery = std::make_unique<RecoveryJournal>(*Text1, m_settings, *ui.MMView,
                                                   [this] { return m_doc->CurrentFile; });
    m_doc->cleaned = [this] { m_recovery->keeper().markClean(); };
    m_recovery->keeper().reportProblem = [this](const QString &message) {
        statusBar()->showMessage(message, 15000);
    };
}

void frmMain::offerRecovery()
{
    // Its questions belong to this window and stand in its middle: when
    // there is something to offer, the window is first let to come up in
    // its place (a second at most), so that its place and frame are known.
    if (!RecoveryFolder::journals().isEmpty() || !RecoveryFolder::saveRecords().isEmpty()) {
        QElapsedTimer waited;
        waited.start();
        while (isVisible() && windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 1000)
            TimedWait::pause(10);
    }
    RecoveryOffer offer(m_prompts, m_recovery->keeper());
    offer.open = [this](const TextDocument &built, const JournalFormat::Header &header, const FileStamp &stamp) {
        if (!m_modes->AskSaveChanges())
            return false;
        TextFileFormat format;
        format.encoding = header.encoding;
        format.lineBreak = header.lineBreak;
        Text1->adoptText(built, format, header.encodingSettled, header.path, stamp);
        m_doc->CurrentFile = header.path;
        m_modes->ShowCurrentFile();
        m_modes->setSaveExistingEnabled(!header.path.isEmpty());
        m_doc->TextChanged = -1;
        return true;
    };
    offer.run();
}
