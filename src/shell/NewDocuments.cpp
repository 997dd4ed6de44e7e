#include "NewDocuments.h"

#include "authoring/TextToHtml.h"

#include "document/DocumentModes.h"
#include "document/DocumentState.h"
#include "colouring/ColorScheme.h"
#include "colouring/RangeColourer.h"
#include "editor/IEditor.h"
#include "platform/IPlatform.h"
#include "platform/IPrompts.h"

namespace {
const QString kPlaceholder = QStringLiteral("<!-- Type Your HTML Here -->");
}

NewDocuments::NewDocuments(IEditor &editor, DocumentState &doc, DocumentModes &modes, const ColorScheme &scheme,
                           RangeColourer &range, IPrompts &prompts, IPlatform &platform)
    : m_editor(editor), m_doc(doc), m_modes(modes), m_scheme(scheme), m_range(range),
      m_prompts(prompts), m_platform(platform)
{
}

QString NewDocuments::htmlTemplate(const QString &title)
{
    const QStringList lines = {
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">"),
        QStringLiteral("<HTML>"),
        QStringLiteral("<HEAD>"),
        QStringLiteral("<TITLE>") + title + QStringLiteral("</TITLE>"),
        QStringLiteral("<META HTTP-EQUIV=\"Content-Language\" content=\"en\">"),
        QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">"),
        QStringLiteral("<META NAME=\"description\" CONTENT=\" \">"),
        QStringLiteral("<META NAME=\"keywords\" CONTENT=\" \">"),
        QStringLiteral("<META NAME=\"GENERATOR\" CONTENT=\"Rired Software Voror\">"),
        QStringLiteral("</HEAD>"),
        QStringLiteral("<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\">"),
        kPlaceholder,
        QString(),
        QStringLiteral("</BODY>"),
        QStringLiteral("</HTML>"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

QString NewDocuments::batchTemplate(const QString &date)
{
    return QStringLiteral("@ECHO OFF\r\nREM *** ") + date + QStringLiteral(" ***\r\n");
}

QString NewDocuments::phpTemplate(const QString &date)
{
    return QStringLiteral("<?php\r\n// *** ") + date + QStringLiteral(" ***\r\n\r\n?>");
}

// Each sets its kind's menus after writing the text: the write runs the
// change handling, which would undo what was set before it.
void NewDocuments::NewBlank()
{
    m_doc.CurrentFile.clear();
    m_editor.setSelColor(0u);
    m_editor.setText(QString());
    m_editor.useNewDocumentFormat();
    m_doc.setDocText(QString());
    m_editor.setSelColor(m_scheme.ColorNormal);
    m_modes.ShowCurrentFile();
    m_doc.markClean();
    m_modes.applyKind(DocumentKind::Plain, KindSource::NewDocument);
}

void NewDocuments::NEW_HTML_Click()
{
    // The HTML menus come on while the title is asked for.
    m_modes.HTMLMode(-1);
    m_doc.PhpModeOn = 0;
    m_doc.CurrentFile.clear();
    m_modes.ShowCurrentFile();
    const QString title = TextToHtml::askTitle(m_prompts);
    if (title.isEmpty()) {
        m_modes.setRunAvailable(false);
        return;
    }
    const QString text = htmlTemplate(title);
    m_doc.setDocText(text);
    m_editor.setText(text);
    m_editor.useNewDocumentFormat();
    m_editor.setFocus();
    m_editor.setSelStart(int(text.indexOf(kPlaceholder)));
    m_editor.setSelLength(int(kPlaceholder.size()));
    m_modes.applyKind(DocumentKind::Html, KindSource::NewDocument);
    // Coloured whole, as a page is once opened (the text's change handling
    // has switched the HTML scheme on): black, as a loaded text is, then
    // its markup. The placeholder stays selected.
    m_editor.colourSpans({ColourSpan{0, m_editor.length(), 0u}});
    m_range.ColorRange(1, -1, 0);
    m_doc.markClean();
}

void NewDocuments::NewBatch()
{
    m_doc.CurrentFile.clear();
    m_editor.setSelColor(0u);
    m_modes.ShowCurrentFile();
    const QString text = batchTemplate(m_platform.shortDate());
    m_doc.setDocText(text);
    m_editor.setText(text);
    m_editor.useNewDocumentFormat();
    m_editor.setFocus();
    m_modes.applyKind(DocumentKind::Batch, KindSource::NewDocument);
    m_doc.markClean();
}

void NewDocuments::NewPHP()
{
    m_doc.CurrentFile.clear();
    m_editor.setSelColor(0u);
    m_modes.ShowCurrentFile();
    const QString text = phpTemplate(m_platform.shortDate());
    m_doc.setDocText(text);
    m_editor.setText(text);
    m_editor.useNewDocumentFormat();
    m_editor.setFocus();
    // The caret ends the dated comment line (line 2), wherever the length
    // of the locale's date puts that end.
    const QString lineBreak = QStringLiteral("\r\n");
    m_editor.setSelStart(int(text.indexOf(lineBreak, text.indexOf(lineBreak) + lineBreak.size())));
    m_modes.applyKind(DocumentKind::Php, KindSource::NewDocument);
    m_doc.markClean();
}
