#pragma once

// What the platform tells of a lock key.
enum class LockState { Unknown, Off, On };

// The keyboard's Num Lock and Caps Lock, where the platform can tell them
// (X11, Windows); elsewhere (Wayland, offscreen) they stay unknown.
class IKeyLocks {
public:
    virtual ~IKeyLocks() = default;
    virtual LockState numLock() const = 0;
    virtual LockState capsLock() const = 0;
};
