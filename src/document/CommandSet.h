#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "Command.h"

class QAction;

// The commands of the command table and one QAction for each: the action
// the menus show (and the toolbar where a button shares the item's enabled
// state, as the live preview's does). Toolbar buttons and popup items that
// keep an enabled state of their own are actions of their own that run the
// same handler through run().
class CommandSet {
public:
    // The actions are made children of `owner`. A table that lacks a row
    // for an id or repeats one is a programming error (std::logic_error).
    CommandSet(std::vector<Command> table, QObject &owner);

    QAction *action(CommandId id) const;
    const Command &command(CommandId id) const;
    // The command whose toolbar key is exactly `key`.
    std::optional<CommandId> byToolbarKey(const QString &key) const;

    // Runs the command's handler unless it is refused now; false when it
    // did not run (refused, or an option without a handler).
    bool run(CommandId id);
    // Says when commands are refused (a file job or a save under way).
    void setRefused(std::function<bool()> refused) { m_refused = std::move(refused); }

private:
    std::vector<Command> m_table;       // indexed by CommandId
    std::vector<QAction *> m_actions;   // indexed by CommandId
    std::function<bool()> m_refused;
};
