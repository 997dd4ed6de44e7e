#pragma once
#include <QKeySequence>
#include <functional>

#include "CommandId.h"

// One row of the command table: what the command is called and how it is
// reached. Menus, the toolbar and the popup show it; its handler is the
// one thing any of them runs.
struct Command {
    // Whether the command waits for a file being read or written (and a save
    // under way): most are refused then; the live preview's switch and Open
    // in Browser never touch the document and always run.
    enum Refusal { RefusedWhileBusy, RunsWhileBusy };

    CommandId id;
    const char *objectName;   // the menu item's object name
    const char *caption;      // the menu item's caption, with its '&', in English
                              // (translated in the "Command" context where shown)
    QKeySequence keys;        // empty for none
    const char *toolbarKey;   // the toolbar button's key; nullptr for none
    std::function<void()> handler;   // empty for an option without a command
    Refusal refusal = RefusedWhileBusy;
};
