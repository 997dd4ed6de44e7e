#pragma once
#include <QCoreApplication>
#include <QString>
#include <QStringView>

class DocumentModes;
class DocumentState;
class IEditor;
class IPrompts;

// Edit > Convert Text To Html: turns the plain text of the editing area
// into a complete HTML page around a title the user types.
class TextToHtml {
    Q_DECLARE_TR_FUNCTIONS(TextToHtml)

public:
    TextToHtml(IEditor &editor, DocumentState &doc, DocumentModes &modes, IPrompts &prompts);

    // The menu command. An empty text or an abandoned title changes nothing.
    void makehltml_Click();

    // The page for `text`, or an empty string when the user gives no title.
    static QString ConvertToHtml(const QString &text, IPrompts &prompts);
    // Asks for a new page's title (as File > New HTML does too); empty when
    // the user gives none.
    static QString askTitle(IPrompts &prompts);
    // The page for `text` with the given title. Every line is taken: the
    // text is cut at CR LF and at a lone CR; a lone LF stays in its line, and
    // a text that ends with a line break has an empty last line.
    static QString buildPage(QStringView text, const QString &title);

private:
    IEditor &m_editor;
    DocumentState &m_doc;
    DocumentModes &m_modes;
    IPrompts &m_prompts;
};
