/*
 * Writes fixed markup into the editing area through IEditor's selection calls. Each command opens
 * an EditCommand on the editor for its scope and calls markDocTextStale on DocumentState after it
 * writes. The wrap table is built once and shared by wrapFor and wrapSelection. The marquee
 * command asks IPrompts for text only when nothing is selected.
 */
#include "TagCommands.h"

#include <QRegularExpression>

#include "document/DocumentState.h"
#include "editor/EditCommand.h"
#include "editor/IEditor.h"
#include "platform/IPrompts.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

TagCommands::TagCommands(IEditor &editor, DocumentState &doc, IPrompts &prompts)
    : m_editor(editor), m_doc(doc), m_prompts(prompts)
{
}

const std::vector<TagCommands::Wrap> &TagCommands::wraps()
{
    // Built on the first call and kept for the program's life, so the pointers wrapFor returns
    // into it stay valid.
    static const std::vector<Wrap> table = [] {
        auto w = [](const char *item, const char *open, const char *close) {
            return Wrap{item, QString::fromLatin1(open), QString::fromLatin1(close)};
        };
        return std::vector<Wrap>{
            w("MM_InsHtml_Bold", "<B>", "</B>"),
            w("MM_InsHtml_Italic", "<I>", "</I>"),
            w("MM_InsHtml_underline", "<U>", "</U>"),
            w("MM_InsHtml_Strikethrou", "<S>", "</S>"),
            w("MM_InsHtml_paragraph", "<P>", "\r\n</P>"),
            w("MM_InsHtml_teletyp", "<TT>", "</TT>"),
            w("MM_InsHtml_head_H1", "<H1>", "</H1>"),
            w("MM_InsHtml_head_h2", "<H2>", "</H2>"),
            w("MM_InsHtml_head_H3", "<H3>", "</H3>"),
            w("MM_InsHtml_head_H4", "<H4>", "</H4>"),
            w("MM_InsHtml_head_H5", "<H5>", "</H5>"),
            w("MM_InsHtml_head_H6", "<H6>", "</H6>"),
            w("MM_InsHtml_bigprint", "<BIG>", "</BIG>"),
            w("MM_InsHtml_SubScri", "<SUB>", "</SUB>"),
            w("MM_InsHtml_Suppsdcrip", "<SUP>", "</SUP>"),
            w("MM_InsHtml_smallprint", "<SMALL>", "</SMALL>"),
            w("MM_InsHtml_PF_Centertxt", "<CENTER>", "</CENTER>"),
        };
    }();
    return table;
}

const TagCommands::Wrap *TagCommands::wrapFor(const QString &menuItem)
{
    // Compares the name against each entry in table order and returns the first match.
    for (const Wrap &w : wraps()) {
        if (menuItem == QLatin1String(w.menuItem))
            return &w;
    }
    return nullptr;
}

QString TagCommands::wrapParagraphs(const QString &text, const Wrap &wrap)
{
    // Parting runs: line breaks around at least one line holding nothing
    // but blanks.
    static const QRegularExpression parting(QStringLiteral("\r\n(?:[ \t]*\r\n)+"));
    QString out;
    int paragraphs = 0;
    qsizetype from = 0;
    // Emits the text from `from` to `end`. A part that is empty or only blanks is copied unwrapped
    // and not counted, so parting lines at the start or end of the selection never make a
    // paragraph of their own.
    const auto paragraph = [&](qsizetype end) {
        const QStringView body = QStringView(text).mid(from, end - from);
        if (body.trimmed().isEmpty()) {
            out += body;
            return;
        }
        out += wrap.open;
        out += body;
        out += wrap.close;
        ++paragraphs;
    };
    // Example: "a\r\n\r\nb" holds one parting run. It yields <P>a\r\n</P>, then the run unchanged,
    // then <P>b\r\n</P>, which is two paragraphs.
    QRegularExpressionMatchIterator it = parting.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        paragraph(m.capturedStart());
        out += m.capturedView();
        from = m.capturedEnd();
    }
    paragraph(text.size());
    // With a single paragraph this returns empty, and wrapSelection then falls back to one pair
    // around the whole selection.
    return paragraphs >= 2 ? out : QString();
}

void TagCommands::wrapSelection(const Wrap &wrap)
{
    // Held for the whole method so that every write below forms one undo step.
    EditCommand command(m_editor);
    const int start = m_editor.selStart();
    const int length = m_editor.selLength();
    // The markup starts where the selection started: place the caret or the
    // selection on this copy, not on an identical one elsewhere.
    if (length == 0) {
        m_editor.setSelText(wrap.open + wrap.close);
        m_doc.markDocTextStale();
        // Example: <B></B> inserted at 10 puts the caret at 13, between the tags.
        m_editor.setSelStart(start + int(wrap.open.size()));
        return;
    }
    // Only the paragraph command splits a selection. When wrapParagraphs finds fewer than two
    // paragraphs, control falls through to the plain wrap below.
    if (QLatin1String(wrap.menuItem) == QLatin1String("MM_InsHtml_paragraph")) {
        const QString text = wrapParagraphs(m_editor.selText(), wrap);
        if (!text.isEmpty()) {
            m_editor.setSelText(text);
            m_doc.markDocTextStale();
            m_editor.setSelStart(start);
            m_editor.setSelLength(int(text.size()));
            return;
        }
    }
    // The tags go in on either side of the selected text, which stays as
    // it is (with its colours): the work does not grow with the selection.
    m_editor.setSelStart(start + length);
    // The closing tag goes in first. Inserting the opening tag first would move the selection's
    // end by open.size(), and the closing tag would land inside the selected text.
    m_editor.setSelText(wrap.close);
    m_editor.setSelStart(start);
    m_editor.setSelText(wrap.open);
    m_doc.markDocTextStale();
    m_editor.setSelStart(start);
    // Example: <I> around 5 characters at 20 leaves 20 selected over 3 + 5 + 4 = 12 characters.
    m_editor.setSelLength(int(wrap.open.size()) + length + int(wrap.close.size()));
}

void TagCommands::replaceSelection(const QString &text)
{
    EditCommand command(m_editor);
    m_editor.setSelText(text);
    m_doc.markDocTextStale();
}

void TagCommands::MM_InsHtml_Break_Click()
{
    // A CR LF follows the break so that the markup after it starts on a new line.
    replaceSelection(QStringLiteral("<BR>") + kCrLf);
}

void TagCommands::MM_InsHtml_horiz_Click()
{
    replaceSelection(QStringLiteral("<HR>"));
}

void TagCommands::MM_InsHtml_marquee_Click()
{
    QString inner = m_editor.selText();
    if (inner.isEmpty()) {
        inner = m_prompts.inputBox(
            tr("Enter some text that you would like to see scrolling on your web page"),
            tr("Marquee text scroller"), QString());
        // An empty answer returns before any EditCommand is made, so neither the document nor the
        // undo history changes.
        if (inner.isEmpty())
            return;
    }
    replaceSelection(QStringLiteral("<MARQUEE>") + inner + QStringLiteral("</MARQUEE>"));
}
