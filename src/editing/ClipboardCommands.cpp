/*
 * Routes the Edit commands to whichever text widget has the keyboard focus. activeControl wraps
 * that widget in a pair of callables that read and replace its selection, and Cut, Copy, Paste,
 * Delete and the case commands work only through that pair. The editing area is recognised through
 * IEditor before the Qt text widgets are tried. Any other widget gives an empty pair, which makes
 * those commands do nothing, except that Copy and Cut still clear the clipboard. SelectAll and the
 * insertions always act on the editing area.
 */
#include "ClipboardCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "document/DocumentState.h"
#include "editor/IEditor.h"
#include "platform/IPlatform.h"

namespace {

// The clipboard carries '\n' line breaks, as Qt expects on every platform
// (it converts to the system's own form itself).
QString toClipboardBreaks(QString text)
{
    // Pairs go first so that "a\r\nb" becomes "a\nb" and not two breaks; QTextCursor::selectedText
    // reports block breaks as U+2029, which the second step turns into '\n'.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

template <class TextWidget>
bool replaceInTextWidget(TextWidget *w, const QString &text)
{
    if (w->isReadOnly())
        return false;
    // textCursor() returns a copy, so the cursor is written back to leave the widget's caret after
    // the inserted text.
    QTextCursor c = w->textCursor();
    c.insertText(text);
    w->setTextCursor(c);
    return true;
}

} // namespace

ClipboardCommands::ClipboardCommands(IEditor &editor, DocumentState &doc, IPlatform &platform)
    : m_editor(editor), m_doc(doc), m_platform(platform)
{
}

ClipboardCommands::ActiveControl ClipboardCommands::activeControl() const
{
    ActiveControl control;
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return control;
    // Tested first, so a focus widget that is an IEditor always takes this branch even if it is
    // also one of the Qt text widgets below; its replace reports success without a read-only
    // check.
    if (auto *editor = dynamic_cast<IEditor *>(focus)) {
        // The editing area: its writes run the change handling.
        control.selectedText = [editor] { return editor->selText(); };
        control.replaceSelection = [editor](const QString &text) {
            editor->setSelText(text);
            return true;
        };
    } else if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        control.selectedText = [line] { return line->selectedText(); };
        control.replaceSelection = [line](const QString &text) {
            if (line->isReadOnly())
                return false;
            line->insert(text);
            return true;
        };
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        control.selectedText = [plain] { return plain->textCursor().selectedText(); };
        control.replaceSelection = [plain](const QString &text) { return replaceInTextWidget(plain, text); };
    } else if (auto *rich = qobject_cast<QTextEdit *>(focus)) {
        control.selectedText = [rich] { return rich->textCursor().selectedText(); };
        control.replaceSelection = [rich](const QString &text) { return replaceInTextWidget(rich, text); };
    }
    return control;
}

void ClipboardCommands::copySelection(const ActiveControl &control)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Cleared before the validity check, so a copy with no focused text field leaves the clipboard
    // empty rather than holding old text.
    clipboard->clear();
    if (!control.valid())
        return;
    clipboard->setText(toClipboardBreaks(control.selectedText()));
}

void ClipboardCommands::Cut()
{
    const ActiveControl control = activeControl();
    copySelection(control);
    // The selection is copied before it is removed, because the copy reads it while it still
    // exists.
    if (control.valid())
        control.replaceSelection(QString());
}

void ClipboardCommands::Copy()
{
    copySelection(activeControl());
}

void ClipboardCommands::Paste()
{
    const ActiveControl control = activeControl();
    if (control.valid())
        control.replaceSelection(QGuiApplication::clipboard()->text());
}

void ClipboardCommands::Delete()
{
    const ActiveControl control = activeControl();
    if (control.valid())
        control.replaceSelection(QString());
}

void ClipboardCommands::SelectAll()
{
    m_editor.setSelStart(0);
    m_editor.setSelLength(m_editor.length());
}

void ClipboardCommands::changeCase(bool upper)
{
    const ActiveControl control = activeControl();
    if (!control.valid())
        return;
    const QString selected = control.selectedText();
    // A read-only field returns false here, so DocText is marked stale only after a write took
    // place.
    if (!control.replaceSelection(upper ? selected.toUpper() : selected.toLower()))
        return;
    // DocText follows the editing area's text (fetched when next read).
    m_doc.markDocTextStale();
}

void ClipboardCommands::LowerCase()
{
    changeCase(false);
}

void ClipboardCommands::UpperCase()
{
    changeCase(true);
}

void ClipboardCommands::InsertTime()
{
    m_editor.setSelText(m_platform.timeText());
    m_doc.markDocTextStale();
}

void ClipboardCommands::InsertDate()
{
    m_editor.setSelText(QLatin1Char(' ') + m_platform.shortDate() + QLatin1Char(' '));
    m_doc.markDocTextStale();
}
