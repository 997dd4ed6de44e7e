#include "frmMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <memory>

#include "StartUp.h"
#include "document/DocumentModes.h"
#include "document/DocumentState.h"
#include "platform/IPrompts.h"
#include "platform/TimedWait.h"
#include "recovery/JournalKeeper.h"
#include "recovery/RecoveryFolder.h"
#include "recovery/RecoveryJournal.h"
#include "recovery/RecoveryOffer.h"
#include "engine/view/TextEngineView.h"

// Wiring of the recovery journal: it follows the document's clean points,
// reports a failing journal in the status bar (and once a run in a
// message), and start-up offers back what a crash left.
void frmMain::wireRecovery()
{
    m_recovery = std::make_unique<RecoveryJournal>(*Text1, m_settings, *ui.MMView,
                                                   [this] { return m_doc->CurrentFile; });
    m_doc->cleaned = [this] { m_recovery->keeper().markClean(); };
    // The status bar cuts a long message off: the first failure of a run is
    // also shown whole, in a message, once no file job or question is
    // under way.
    auto told = std::make_shared<bool>(false);
    auto tell = std::make_shared<std::function<void(QString)>>();
    *tell = [this, weak = std::weak_ptr<std::function<void(QString)>>(tell)](const QString &message) {
        if (commandsRefused()) {
            QTimer::singleShot(500, this, [weak, message] {
                if (const auto again = weak.lock())
                    (*again)(message);
            });
            return;
        }
        m_prompts.msgBox(message, 48, QCoreApplication::translate("RecoveryOffer", "Recovery"));
    };
    m_recovery->keeper().reportProblem = [this, told, tell](const QString &message) {
        statusBar()->showMessage(message, 15000);
        if (*told)
            return;
        *told = true;
        (*tell)(message);
    };
}

void frmMain::offerRecovery(const QString &handedJournal)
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
    offer.windowFree = [this] {
        return m_doc->CurrentFile.isEmpty() && Text1->length() == 0 && m_doc->TextChanged != -1;
    };
    offer.open = [this](const TextDocument &built, const JournalFormat::Header &header, const FileStamp &stamp) {
        TextFileFormat format;
        format.encoding = header.encoding;
        format.lineBreak = header.lineBreak;
        Text1->adoptText(built, format, header.encodingSettled, header.path, stamp);
        m_doc->CurrentFile = header.path;
        m_modes->ShowCurrentFile();
        m_modes->setSaveExistingEnabled(!header.path.isEmpty());
        m_doc->TextChanged = -1;
    };
    offer.openElsewhere = [this](const QString &journal) {
        return StartUp::recoverInNewWindow(m_platform, journal);
    };
    if (handedJournal.isEmpty())
        offer.run();
    else
        offer.recoverHanded(handedJournal);
}
