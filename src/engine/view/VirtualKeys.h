#pragma once

class QKeyEvent;

// The classic virtual-key numbering the editing areas hand to their key
// hooks (A = 65, '1' = 49, Enter = 13, F6 = 117); 0 for keys outside it.
class VirtualKeys {
public:
    static int of(const QKeyEvent *e);
};
