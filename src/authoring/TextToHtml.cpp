#include "TextToHtml.h"

#include "document/DocumentModes.h"
#include "document/DocumentState.h"
#include "editor/EditCommand.h"
#include "editor/IEditor.h"
#include "platform/IPrompts.h"

namespace {
const QLatin1String kHead(
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
    "<HTML>\r\n"
    "<HEAD>\r\n"
    "<TITLE>");
const QLatin1String kAfterTitle(
    "</TITLE>\r\n"
    "<META HTTP-EQUIV=\"Content-Language\" content=\"en\">\r\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">\r\n"
    "<META NAME=\"description\" CONTENT=\" \">\r\n"
    "<META NAME=\"keywords\" CONTENT=\" \">\r\n"
    "<META NAME=\"GENERATOR\" CONTENT=\"Rired Software Voror\">\r\n"
    "</HEAD>\r\n"
    "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\">");
const QLatin1String kLineEnd("<BR>\r\n");
const QLatin1String kTail("\r\n</BODY>\r\n</HTML>");

// The line as page text: '&', '<' and '>' become entities, so that code or
// "a<b" reads in a browser as it was typed.
void appendEscaped(QString &page, QStringView line)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (c != u'&' && c != u'<' && c != u'>')
            continue;
        page += line.mid(from, i - from);
        page += c == u'&' ? QLatin1String("&amp;") : c == u'<' ? QLatin1String("&lt;") : QLatin1String("&gt;");
        from = i + 1;
    }
    page += line.mid(from);
}
} // namespace

TextToHtml::TextToHtml(IEditor &editor, DocumentState &doc, DocumentModes &modes, IPrompts &prompts)
    : m_editor(editor), m_doc(doc), m_modes(modes), m_prompts(prompts)
{
}

QString TextToHtml::buildPage(QStringView text, const QString &title)
{
    // Count the lines first so that the page is built in one allocation.
    qsizetype lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\r')) {
            ++lines;
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        }
    }
    QString page;
    page.reserve(kHead.size() + title.size() + kAfterTitle.size() + text.size()
                 + lines * kLineEnd.size() + kTail.size());
    page += kHead;
    page += title;
    page += kAfterTitle;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != QLatin1Char('\r'))
            continue;
        appendEscaped(page, text.mid(lineStart, i - lineStart));
        page += kLineEnd;
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        lineStart = i + 1;
    }
    page += kTail;
    return page;
}

QString TextToHtml::ConvertToHtml(const QString &text, IPrompts &prompts)
{
    const QString title = askTitle(prompts);
    if (title.isEmpty())
        return QString();
    return buildPage(text, title);
}

QString TextToHtml::askTitle(IPrompts &prompts)
{
    return prompts.inputBox(tr("Type the Title of Your New HTML."), tr("New HTML - Title"),
                            tr("Your Html Tittle Gos Here"));
}

void TextToHtml::makehltml_Click()
{
    if (m_editor.length() == 0)
        return;
    QString page = ConvertToHtml(m_editor.text(), m_prompts);
    if (page.isEmpty())
        return;
    {
        EditCommand command(m_editor);
        m_editor.setText(page);
    }
    // The page is a new document: it is written as a new one would be, not
    // in the encoding and line breaks of the text it came from.
    m_editor.useNewDocumentFormat();
    page.clear();
    m_doc.markDocTextStale();
    // A page's menus, and an untitled document's save targets; the kind
    // flags are the change handling's, which the write above ran.
    m_modes.showKindMenus(DocumentKind::Html);
    m_modes.setSaveTargets(false);
}
