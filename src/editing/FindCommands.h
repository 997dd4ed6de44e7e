#pragma once
#include <QCoreApplication>
#include <QString>

class IEditor;
class IPrompts;

// Find and Find Next: a case-blind search of the editing area's text,
// from the beginning or on from the last match, without wrapping around.
class FindCommands {
    Q_DECLARE_TR_FUNCTIONS(FindCommands)

public:
    FindCommands(IEditor &editor, IPrompts &prompts);

    // Asks for a text and selects its first occurrence.
    void Find();
    // Selects the next occurrence after the last match; nothing when no
    // text has been asked for.
    void FindNext();
    // Searches FindText from the 1-based position startPos on: selects the
    // match, or says "Not found." and leaves the selection. Either way the
    // editing area gets the focus.
    void FindFrom(qint32 startPos);

    QString FindText;      // the text last asked for
    qint32 FindPos = 0;    // 1-based position of the last match

private:
    // 1-based position of the first match at or after startPos; 0 for none.
    qint32 search(qint32 startPos) const;

    IEditor &m_editor;
    IPrompts &m_prompts;
};
