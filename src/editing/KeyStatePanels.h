#pragma once
#include <QObject>
#include <functional>
#include <memory>

class IKeyLocks;
struct MainUi;

// Status-bar panels 4 to 6: "NUM" and "CAPS" while those locks are on
// (blank where the platform cannot tell), "INS" or "OVR" after the editing
// area's overwrite mode. Refreshed when a lock key is pressed or released
// in a watched widget, when a watched widget takes the focus or its window
// becomes active, and when the overwrite mode changes.
class KeyStatePanels : public QObject {
    Q_OBJECT
public:
    KeyStatePanels(MainUi &ui, std::function<bool()> overwrite);
    ~KeyStatePanels() override;

    // Where the lock states come from; the platform's own by default.
    void setKeyLocks(IKeyLocks &locks);
    void watch(QObject *object);
    void ShowKeyStates();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainUi &m_ui;
    std::function<bool()> m_overwrite;
    std::unique_ptr<IKeyLocks> m_platformLocks;
    IKeyLocks *m_locks;
};
