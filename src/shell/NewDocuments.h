#pragma once
#include <QString>

class ColorScheme;
class DocumentModes;
class DocumentState;
class IEditor;
class IPlatform;
class IPrompts;
class RangeColourer;

// The four new documents: blank, HTML page from the template, batch
// program and PHP script. The HTML page is shown coloured, as the same page
// opened from a file is.
class NewDocuments {
public:
    NewDocuments(IEditor &editor, DocumentState &doc, DocumentModes &modes, const ColorScheme &scheme,
                 RangeColourer &range, IPrompts &prompts, IPlatform &platform);

    void NewBlank();
    void NEW_HTML_Click();
    void NewBatch();
    void NewPHP();

    static QString htmlTemplate(const QString &title);
    static QString batchTemplate(const QString &date);
    static QString phpTemplate(const QString &date);

private:
    IEditor &m_editor;
    DocumentState &m_doc;
    DocumentModes &m_modes;
    const ColorScheme &m_scheme;
    RangeColourer &m_range;
    IPrompts &m_prompts;
    IPlatform &m_platform;
};
