/*
 * Handles the editing area's key, mouse and selection events. In HTML mode, Text1_KeyDown turns
 * certain Ctrl and Shift keys into coloured markup inserted through RangeColourer, zeroing keyCode
 * where the key is consumed. Key presses pass through LiveColourer, and selection changes enable
 * the popup's clipboard items. Each key press and selection change refreshes the line panel.
 */
#include "CaretKeyboard.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>

#include "colouring/LiveColourer.h"
#include "colouring/RangeColourer.h"
#include "document/DocumentState.h"
#include "document/MainUi.h"
#include "editor/EditCommand.h"
#include "editor/IEditor.h"

namespace {
// Bits of the shift argument; they combine, so 6 means Ctrl and Alt together.
constexpr int kShift = 1;
constexpr int kCtrl = 2;
constexpr int kAlt = 4;
} // namespace

CaretKeyboard::CaretKeyboard(IEditor &editor, DocumentState &doc, MainUi &ui, RangeColourer &range,
                             LiveColourer &live, std::function<void(int level)> wrapInHeading)
    : m_editor(editor), m_doc(doc), m_ui(ui), m_range(range), m_live(live),
      m_wrapInHeading(std::move(wrapInHeading))
{
}

void CaretKeyboard::ShowLineNumber()
{
    // Digit groups with the locale's separator, as "###,###,###,###" does.
    QLocale locale;
    // Clearing OmitGroupSeparator makes 12345 read "12,345" in an English locale.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    m_ui.panel[3]->setText(tr("Line: ") + locale.toString(m_editor.lineFromChar(-1) + 1));
}

void CaretKeyboard::PlaceCursor(int cursor)
{
    // Moves the caret back from where it is by cursor characters.
    m_editor.setSelStart(m_editor.selStart() - cursor);
}

int CaretKeyboard::CurrentCursor() const
{
    return m_editor.selStart();
}

void CaretKeyboard::Text1_KeyDown(int &keyCode, int shift)
{
    // Outside HTML mode no key is handled and keyCode is left as it came.
    if (m_doc.HtmlOn != -1)
        return;
    if (shift & kCtrl) {
        if (keyCode >= 49 && keyCode <= 54) {
            // keyCode 49..54 gives heading levels 1..6.
            const int n = keyCode - 48;
            if (m_editor.selLength() > 0 && m_wrapInHeading) {
                // A selection goes inside the heading, as Html > Headings
                // puts it, rather than being replaced by an empty one.
                m_wrapInHeading(n);
                return;
            }
            // While command lives, the insertion, caret move and colour reset form one undo step.
            EditCommand command(m_editor);
            m_range.InsertColored(QStringLiteral("<H%1></H%1>").arg(n), -1);
            // After "<H1></H1>" the caret sits at the end; moving back 5, the length of "</H1>",
            // puts it between the tags.
            PlaceCursor(5);
            m_editor.setSelColor(0u);
        } else if (keyCode == 86) {
            pasteColoured();
            // Zeroing keyCode tells the caller the key has been consumed.
            keyCode = 0;
        } else if (keyCode == 13) {
            m_range.InsertColored(QStringLiteral("<P>"), -1);
            m_editor.setSelColor(0u);
            keyCode = 0;
        } else if (keyCode == 32) {
            m_editor.setSelColor(0u);
            m_editor.setSelText(QStringLiteral("&nbsp;"));
            keyCode = 0;
        }
        // Any other key with Ctrl held stops here, so Ctrl with Shift never reaches the <BR> case
        // below.
        return;
    }
    if ((shift & kShift) && keyCode == 13) {
        m_range.InsertColored(QStringLiteral("<BR>"), -1);
        m_editor.setSelColor(0u);
        keyCode = 0;
    }
}

void CaretKeyboard::pasteColoured()
{
    // The paste and its colouring are one undo step.
    EditCommand command(m_editor);
    // s is taken before the selection is replaced, so ColorRange covers exactly the pasted text,
    // from s to the caret.
    const int s = m_editor.selStart();
    const QString t = QGuiApplication::clipboard()->text();
    m_editor.setSelText(QString());
    m_editor.setSelText(t);
    m_range.ColorRange(s, m_editor.selStart(), 0);
}

void CaretKeyboard::Text1_KeyPress(int &keyAscii)
{
    // LiveColourer's result replaces the character passed on to the editor.
    keyAscii = m_live.ColorKey(keyAscii);
    ShowLineNumber();
}

void CaretKeyboard::Text1_SelChange()
{
    const bool selected = m_editor.selLength() > 0;
    m_ui.EDitClip[0]->setEnabled(selected);
    m_ui.EDitClip[1]->setEnabled(selected);
    m_ui.EDitClip[4]->setEnabled(selected);
    ShowLineNumber();
}

void CaretKeyboard::Text1_MouseDown(int button, QPoint globalPos)
{
    if (button != 2)
        return;
    // Re-checked on every opening, so item 2 is enabled only while the clipboard holds text.
    m_ui.EDitClip[2]->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    m_ui.popup->popup(globalPos);
}

void CaretKeyboard::Form_MouseDown(int button, QPoint globalPos)
{
    // Outside HTML mode, this button gives no popup.
    if (button == 2 && m_doc.HtmlOn == -1)
        m_ui.MM_RUN->popup(globalPos);
}

bool CaretKeyboard::Form_KeyDown(int keyCode, int shift)
{
    // True only for keyCode 117 with Alt held, whatever other modifiers are also held.
    return keyCode == 117 && (shift & kAlt);
}
