#pragma once
#include <QObject>

#include <functional>
#include <memory>

class ISettingsStore;
class JournalKeeper;
class QAction;
class QMenu;
class TextEngineView;

// The recovery journal as the window sees it: the keeper of the open
// document's journal, its settings (on by default, RecoveryIntervalMs) and
// the View menu's checkable "Recovery journal" item, remembered.
class RecoveryJournal : public QObject {
    Q_OBJECT
public:
    static const QString App;
    static const QString Section;
    static const QString EnabledKey;
    static const QString IntervalKey;

    RecoveryJournal(TextEngineView &view, ISettingsStore &settings, QMenu &viewMenu,
                    std::function<QString()> currentPath, QObject *parent = nullptr);
    ~RecoveryJournal() override;

    JournalKeeper &keeper() { return *m_keeper; }
    QAction *menuItem() const { return m_item; }

    // The menu item's handler: switches the journal on or off and
    // remembers it.
    void RecoveryJournal_Click(bool on);

private:
    ISettingsStore &m_settings;
    std::unique_ptr<JournalKeeper> m_keeper;
    QAction *m_item = nullptr;
};
