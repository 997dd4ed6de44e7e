#pragma once
#include <QCoreApplication>
#include <QtGlobal>
#include <functional>

#include "DocumentKind.h"

class DocumentState;
class IEditor;
class IPrompts;
struct MainUi;

// The one place that shows a document's kind and the program's modes in the
// menus and on the toolbar: the kind-dependent items (applyKind, from the
// table of kinds in DocumentModes.cpp), the Start command's availability
// and its caption while a page is previewed, the HTML menus (HTMLMode), the
// current-file display; and the save-changes question that commands ask
// before they replace the document.
class DocumentModes {
    Q_DECLARE_TR_FUNCTIONS(DocumentModes)

public:
    DocumentModes(MainUi &ui, DocumentState &doc, IEditor &editor, IPrompts &prompts);

    // Runs Save As; returns whether the document was saved.
    void setSaveAs(std::function<bool()> saveAs) { m_saveAs = std::move(saveAs); }

    // Sets the kind flags and the kind's menus and buttons. Each source has
    // its own rules beside the kind's row of the table (see the .cpp).
    void applyKind(DocumentKind kind, KindSource source = KindSource::Text);
    // The kind's row of the table alone: the Html menu, Start, the
    // text-case items and "Convert Text To Html".
    void showKindMenus(DocumentKind kind);

    void HTMLMode(qint16 onOrOff);
    // Start: the Run menu's item and toolbar button 17 ("run"), which keeps
    // an enabled state of its own (HTMLMode switches the button alone).
    void setRunAvailable(bool available);
    // The Html menu in the menu bar.
    void setHtmlMenus(bool shown);
    // The text-case group and its neighbours, shown or hidden together.
    void showTextCaseItems(bool visible, bool withMakeHtml = true);
    // Save As always, and Save (to the document's own file) when it has one.
    void setSaveTargets(bool saveExisting);
    void setSaveExistingEnabled(bool enabled);
    void setSaveAsEnabled(bool enabled);
    void setHtmlToolbarEnabled(bool enabled);

    // While a page is previewed: Start reads "&Stop", Edit, Html and View are
    // disabled and the File menu is the preview's own (Exit alone).
    void setPreviewMenus(bool previewing);
    // The preview state is held in Start's caption.
    bool previewMenusShown() const;

    void ShowCurrentFile();
    // Status-bar panel 1: "File: < Untitled >" or "File: " and the path.
    void ShowFilePanel();
    // Returns whether the calling command goes on. A Yes whose save does
    // not happen (dialog cancelled, save failed) stops the command, so
    // unsaved work is never discarded.
    bool AskSaveChanges();

private:
    MainUi &m_ui;
    DocumentState &m_doc;
    IEditor &m_editor;
    IPrompts &m_prompts;
    std::function<bool()> m_saveAs;
};
