#pragma once
#include "platform/IKeyLocks.h"

// Asks the running platform for the lock keys: Windows through its key
// state, X11 through the keyboard extension's named indicators; any other
// platform answers unknown.
class QtKeyLocks : public IKeyLocks {
public:
    LockState numLock() const override;
    LockState capsLock() const override;
};
