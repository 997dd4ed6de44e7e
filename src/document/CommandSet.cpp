/*
 * Checks that a command table has exactly one row per CommandId, then makes one translated QAction
 * per row, parented to the owner, whose trigger goes through run(). Rows and actions are stored at
 * their id's index, so action() and command() are lookups by id, and run() applies the refusal
 * test before the handler.
 */
#include "CommandSet.h"

#include <QAction>
#include <QCoreApplication>
#include <stdexcept>

CommandSet::CommandSet(std::vector<Command> table, QObject &owner)
    : m_table(size_t(CommandId::Count)), m_actions(size_t(CommandId::Count), nullptr)
{
    // The table is checked whole before any action is made: a row for
    // every id, none twice.
    std::vector<bool> seen(m_table.size(), false);
    for (const Command &row : table) {
        const size_t at = size_t(row.id);
        // The range check comes first so seen[at] is never read out of bounds.
        if (at >= seen.size() || seen[at])
            throw std::logic_error("command table: an id out of range or given twice");
        seen[at] = true;
    }
    // With no repeats, a size equal to Count means every id has a row.
    if (table.size() != m_table.size())
        throw std::logic_error("command table: a command without a row");

    for (Command &row : table) {
        auto *a = new QAction(QCoreApplication::translate("Command", row.caption), &owner);
        a->setObjectName(QLatin1String(row.objectName));
        if (!row.keys.isEmpty())
            a->setShortcut(row.keys);
        const CommandId id = row.id;
        // The lambda holds this, so the CommandSet has to outlive its actions' triggers.
        QObject::connect(a, &QAction::triggered, &owner, [this, id] { run(id); });
        m_actions[size_t(id)] = a;
        m_table[size_t(id)] = std::move(row);
    }
}

QAction *CommandSet::action(CommandId id) const
{
    return m_actions.at(size_t(id));
}

const Command &CommandSet::command(CommandId id) const
{
    return m_table.at(size_t(id));
}

std::optional<CommandId> CommandSet::byToolbarKey(const QString &key) const
{
    // A scan in id order; if two rows share a key, the lower id wins.
    for (const Command &c : m_table) {
        if (c.toolbarKey && key == QLatin1String(c.toolbarKey))
            return c.id;
    }
    return std::nullopt;
}

bool CommandSet::run(CommandId id)
{
    const Command &c = command(id);
    if (!c.handler)
        return false;
    // With no refusal test set nothing is refused, and RunsWhileBusy rows skip the test.
    if (c.refusal == Command::RefusedWhileBusy && m_refused && m_refused())
        return false;
    c.handler();
    return true;
}
