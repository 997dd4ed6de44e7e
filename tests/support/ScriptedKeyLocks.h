#pragma once
#include "platform/IKeyLocks.h"

// IKeyLocks for tests: answers the states set on it.
class ScriptedKeyLocks : public IKeyLocks {
public:
    LockState numLock() const override { return num; }
    LockState capsLock() const override { return caps; }

    LockState num = LockState::Unknown;
    LockState caps = LockState::Unknown;
};
