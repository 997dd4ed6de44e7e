#include "platform/QtKeyLocks.h"

#include <QGuiApplication>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(VOROR_HAVE_XKB)
#include <QtGui/qguiapplication_platform.h>
// The X headers define names (None, Bool, KeyPress) that clash with Qt's:
// they come last and nothing after them uses those names.
#include <X11/XKBlib.h>
#endif

namespace {

#if defined(Q_OS_WIN)
LockState keyToggle(int virtualKey)
{
    return (GetKeyState(virtualKey) & 1) ? LockState::On : LockState::Off;
}
#elif defined(VOROR_HAVE_XKB)
// The state of an indicator by its name ("Num Lock", "Caps Lock") on the
// X server the application talks to; unknown on any other platform.
LockState namedIndicator(const char *name)
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return LockState::Unknown;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return LockState::Unknown;
    const Atom atom = XInternAtom(display, name, True);
    if (atom == 0)
        return LockState::Unknown;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return LockState::Unknown;
    return on ? LockState::On : LockState::Off;
}
#endif

} // namespace

LockState QtKeyLocks::numLock() const
{
#if defined(Q_OS_WIN)
    return keyToggle(VK_NUMLOCK);
#elif defined(VOROR_HAVE_XKB)
    return namedIndicator("Num Lock");
#else
    return LockState::Unknown;
#endif
}

LockState QtKeyLocks::capsLock() const
{
#if defined(Q_OS_WIN)
    return keyToggle(VK_CAPITAL);
#elif defined(VOROR_HAVE_XKB)
    return namedIndicator("Caps Lock");
#else
    return LockState::Unknown;
#endif
}
