#pragma once
#include <QCoreApplication>
#include <QString>
#include <functional>

#include "ReplaceModel.h"

class IEditor;
class IPrompts;

// Find Next, Replace and Replace All of the Replace dialog, on the editing
// area's text. Replace All hands every match to the editing area in one
// call (IEditor::replaceStretches), so it is one change and one undo step,
// and costs one pass over the text however many matches there are.
class ReplaceCommands {
    Q_DECLARE_TR_FUNCTIONS(ReplaceCommands)

public:
    // `status` (may be empty) shows a line in the status bar.
    ReplaceCommands(IEditor &editor, IPrompts &prompts, std::function<void(const QString &)> status = {});

    ReplaceModel model;

    // Selects the next match after the selection, going round to the top
    // once. Returns whether one was found.
    bool findNext();
    // Replaces the selection when it is a match, then selects the next one.
    void replace();
    // Replaces every match; reports how many. Returns the count.
    qsizetype replaceAll();

    static QString countText(qsizetype count);

private:
    bool usable();
    void notFound();

    IEditor &m_editor;
    IPrompts &m_prompts;
    std::function<void(const QString &)> m_status;
};
