/*
 * Ties one undo step to a scope: the constructor begins it, the destructor ends it, even on early
 * return.
 */
#pragma once
#include "editor/IEditor.h"

// Scope guard for IEditor::beginCommand/endCommand.
class EditCommand {
public:
    explicit EditCommand(IEditor &e) : m_e(e) { m_e.beginCommand(); }
    ~EditCommand() { m_e.endCommand(); }
    EditCommand(const EditCommand &) = delete;
    EditCommand &operator=(const EditCommand &) = delete;
private:
    IEditor &m_e;
};
