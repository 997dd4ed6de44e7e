#pragma once
#include <QString>
#include <functional>

#include "DocumentKind.h"

class IEditor;

// The document's shared variables. Flags hold -1 for true and 0 for false.
// HtmlOn and PhpModeOn say the document's kind (setKind writes both);
// BATCHFILE is the kind a file's name or a new document gave (1 batch,
// 3 HTML, 0 other), which Save As proposes.
class DocumentState {
public:
    explicit DocumentState(IEditor &editor) : m_editor(editor) {}

    QString CurrentFile;
    qint16 HtmlOn = 0;
    qint16 PhpModeOn = 0;
    qint16 BATCHFILE = 0;
    qint16 TextChanged = 0;
    qint16 HtmlMenusOn = 0;
    qint32 LastCursor = 0;
    QString LoadedFile;
    qint16 FRM_status = 0;
    qint16 FileBrowserHidden = 0;

    // Start-up globals.
    qint16 SaveViewOnExit = 0;
    qint16 ViewHtmlToolbar = 0;
    QString CommandLine;       // upper case, for comparisons
    QString CommandLineRaw;    // as given, for file and folder names

    void setKind(DocumentKind kind)
    {
        HtmlOn = kind == DocumentKind::Html ? -1 : 0;
        PhpModeOn = kind == DocumentKind::Php ? -1 : 0;
    }

    // The text now matches its file, or is a fresh document: clears
    // TextChanged and tells `cleaned` (the recovery journal goes).
    void markClean()
    {
        TextChanged = 0;
        if (cleaned)
            cleaned();
    }
    std::function<void()> cleaned;

    // Copy of the editing area's whole text. Kept lazily: a change only
    // marks it stale, and the next reader fetches the current text.
    QString docText() const;
    void setDocText(const QString &text);
    void markDocTextStale() { m_docTextStale = true; }

private:
    IEditor &m_editor;
    mutable QString m_docText;
    mutable bool m_docTextStale = false;
};
