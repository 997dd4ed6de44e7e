#pragma once
#include <QtGlobal>
#include <functional>

class DocumentState;
class IEditor;
class IPrompts;
struct MainUi;

// The kind-dependent menus, the current-file display and the save-changes
// question that commands ask before they replace the document.
class DocumentModes {
public:
    DocumentModes(MainUi &ui, DocumentState &doc, IEditor &editor, IPrompts &prompts);

    // Runs Save As; returns whether the document was saved.
    void setSaveAs(std::function<bool()> saveAs) { m_saveAs = std::move(saveAs); }

    void HTMLMode(qint16 onOrOff);
    void ShowCurrentFile();
    // Status-bar panel 1: "File: < Untitled >" or "File: " and the path.
    void ShowFilePanel();
    // Returns whether the calling command goes on. A Yes whose save does
    // not happen (dialog cancelled, save failed) stops the command, so
    // unsaved work is never discarded.
    bool AskSaveChanges();

    // The text-case group and its neighbours, shown or hidden together.
    void showTextCaseItems(bool visible, bool withMakeHtml = true);

private:
    MainUi &m_ui;
    DocumentState &m_doc;
    IEditor &m_editor;
    IPrompts &m_prompts;
    std::function<bool()> m_saveAs;
};
