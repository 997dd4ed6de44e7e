#pragma once
#include <QString>
#include <functional>

class DocumentState;
class IEditor;
class IPlatform;
class QWidget;

// Cut, Copy, Paste, Delete and the case commands act on the text field
// that has the keyboard focus; Select all and the time and date insertions
// act on the editing area. None of them colours.
class ClipboardCommands {
public:
    ClipboardCommands(IEditor &editor, DocumentState &doc, IPlatform &platform);

    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void SelectAll();
    void LowerCase();
    void UpperCase();
    void InsertTime();
    void InsertDate();

private:
    // The focused control's selection, read and replaced through the
    // editing contract for the editing area and the widget's own API for
    // other text fields. Empty when no text field has the focus.
    struct ActiveControl {
        std::function<QString()> selectedText;
        std::function<bool(const QString &)> replaceSelection;   // false: read-only
        bool valid() const { return bool(selectedText); }
    };
    ActiveControl activeControl() const;
    void copySelection(const ActiveControl &control);
    void changeCase(bool upper);

    IEditor &m_editor;
    DocumentState &m_doc;
    IPlatform &m_platform;
};
