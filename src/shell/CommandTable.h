#pragma once
#include <vector>

#include "document/Command.h"

class frmMain;

// The table of the main window's commands: one row per command with its
// object name, caption, keys, toolbar key and handler. It lives here, in the
// composition root, because the handlers reach the subsystems; the ids and
// the actions are src/document's (CommandId, CommandSet).
class CommandTable {
public:
    static std::vector<Command> rows(frmMain &w);
};
