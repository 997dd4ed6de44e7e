/*
 * Connects the recovery journal to the window. The constructor installs the in-place save record
 * and reads the interval and on/off settings into a new JournalKeeper. It then adds a checkable
 * View menu item. Each click on that item switches the keeper and writes the choice back under the
 * same key.
 */
#include "RecoveryJournal.h"

#include <QAction>
#include <QMenu>

#include "InPlaceSaveRecord.h"
#include "JournalKeeper.h"
#include "platform/ISettingsStore.h"

const QString RecoveryJournal::App = QStringLiteral("Voror");
const QString RecoveryJournal::Section = QStringLiteral("Recovery");
const QString RecoveryJournal::EnabledKey = QStringLiteral("Journal");
const QString RecoveryJournal::IntervalKey = QStringLiteral("RecoveryIntervalMs");

RecoveryJournal::RecoveryJournal(TextEngineView &view, ISettingsStore &settings, QMenu &viewMenu,
                                 std::function<QString()> currentPath, QObject *parent)
    : QObject(parent), m_settings(settings),
      m_keeper(std::make_unique<JournalKeeper>(view, std::move(currentPath)))
{
    // Saves that write in place leave a record while they run.
    InPlaceSaveRecord::install();

    // Falls back to JournalKeeper::DefaultIntervalMs when the value is missing, not a number, or
    // negative. For example, "abc" or "-5" give the default, and " 0 " gives 0.
    bool ok = false;
    const int interval = settings.get(App, Section, IntervalKey, QString::number(JournalKeeper::DefaultIntervalMs))
                             .trimmed()
                             .toInt(&ok);
    m_keeper->setIntervalMs(ok && interval >= 0 ? interval : JournalKeeper::DefaultIntervalMs);
    // Only "False" turns the journal off, in any letter case and with spaces around it. Any other
    // value, including an empty one, leaves it on.
    const bool on = settings.get(App, Section, EnabledKey, QStringLiteral("True"))
                        .trimmed()
                        .compare(QLatin1String("False"), Qt::CaseInsensitive)
        != 0;
    m_keeper->setEnabled(on);

    m_item = viewMenu.addAction(tr("Recovery &journal"));
    m_item->setObjectName(QStringLiteral("MMRecoveryJournal"));
    m_item->setCheckable(true);
    m_item->setChecked(on);
    connect(m_item, &QAction::triggered, this, [this](bool checked) { RecoveryJournal_Click(checked); });
}

RecoveryJournal::~RecoveryJournal() = default;

void RecoveryJournal::RecoveryJournal_Click(bool on)
{
    m_keeper->setEnabled(on);
    m_settings.set(App, Section, EnabledKey, on ? QStringLiteral("True") : QStringLiteral("False"));
}
