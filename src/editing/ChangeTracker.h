#pragma once
#include <QString>

class ColorScheme;
class DocumentModes;
class DocumentState;
class IEditor;
class IPrompts;
class CaretKeyboard;
struct MainUi;

// Runs after every change of the editing area's text: marks the document
// changed, resets the font, refreshes the line panel and the kind of the
// document from its first characters. The work does not grow with the
// document: only the first 14 characters are looked at.
class ChangeTracker {
public:
    enum class Kind { Html, Batch, Php, Plain };

    ChangeTracker(IEditor &editor, DocumentState &doc, MainUi &ui, DocumentModes &modes,
                  ColorScheme &scheme, IPrompts &prompts, CaretKeyboard &caret);

    void Text1_Change();

    // Kind of a document whose text begins with `start` (any case).
    static Kind classify(const QString &start);

private:
    void applyKind(Kind kind);

    IEditor &m_editor;
    DocumentState &m_doc;
    MainUi &m_ui;
    DocumentModes &m_modes;
    ColorScheme &m_scheme;
    IPrompts &m_prompts;
    CaretKeyboard &m_caret;
};
