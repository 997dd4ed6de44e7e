/*
 * Keeps the lock and insert-mode panels current by filtering events of the watched objects; the
 * filter only reads events and always passes them on. m_locks starts at the platform's own
 * QtKeyLocks, owned by m_platformLocks, and setKeyLocks can point it at another source, which must
 * outlive this object because only its address is kept.
 */
#include "KeyStatePanels.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

#include "document/MainUi.h"
#include "platform/QtKeyLocks.h"

KeyStatePanels::KeyStatePanels(MainUi &ui, std::function<bool()> overwrite)
    : m_ui(ui), m_overwrite(std::move(overwrite)), m_platformLocks(std::make_unique<QtKeyLocks>()),
      m_locks(m_platformLocks.get())
{
}

KeyStatePanels::~KeyStatePanels() = default;

void KeyStatePanels::setKeyLocks(IKeyLocks &locks)
{
    m_locks = &locks;
    ShowKeyStates();
}

void KeyStatePanels::watch(QObject *object)
{
    object->installEventFilter(this);
}

void KeyStatePanels::ShowKeyStates()
{
    m_ui.panel[4]->setText(m_locks->numLock() == LockState::On ? tr("NUM") : QString());
    m_ui.panel[5]->setText(m_locks->capsLock() == LockState::On ? tr("CAPS") : QString());
    // An empty overwrite callable counts as insert mode, so the panel shows INS.
    m_ui.panel[6]->setText(m_overwrite && m_overwrite() ? tr("OVR") : tr("INS"));
}

bool KeyStatePanels::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock)
            ShowKeyStates();
        break;
    }
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        ShowKeyStates();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
