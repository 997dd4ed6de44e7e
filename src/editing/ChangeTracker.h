#pragma once
#include <QCoreApplication>
#include <QString>

class ColorScheme;
class DocumentModes;
class DocumentState;
class IEditor;
class IPrompts;
class CaretKeyboard;

// Runs after every change of the editing area's text: marks the document
// changed, resets the font, refreshes the line panel and the kind of the
// document from its first characters (DocumentModes shows it). The work does not grow with the
// document: only the first 14 characters are looked at.
class ChangeTracker {
    Q_DECLARE_TR_FUNCTIONS(ChangeTracker)

public:
    ChangeTracker(IEditor &editor, DocumentState &doc, DocumentModes &modes, ColorScheme &scheme,
                  IPrompts &prompts, CaretKeyboard &caret);

    void Text1_Change();

private:
    IEditor &m_editor;
    DocumentState &m_doc;
    DocumentModes &m_modes;
    ColorScheme &m_scheme;
    IPrompts &m_prompts;
    CaretKeyboard &m_caret;
};
