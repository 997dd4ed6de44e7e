/*
 * Builds the main window's command rows. Each row pairs a CommandId with an object name, a
 * caption, a key sequence (K() for none), a toolbar key or nullptr, and a handler.
 * QT_TRANSLATE_NOOP only marks the caption for translation in the "Command" context and yields it
 * untranslated. The handlers are lambdas that hold the window by reference and reach its
 * subsystems through its accessors only when they run, so building the table calls none of them.
 * HtmlToolbar and PreviewInWindow carry no handler, LivePreview and OpenInBrowser carry
 * Command::RunsWhileBusy, and the update-check row is compiled in only when VOROR_UPDATE_CHECK is
 * defined.
 */
#include "CommandTable.h"

#include <QAction>
#include <QCoreApplication>

#include "BrowserToggle.h"
#include "ClosingProcedure.h"
#include "FileOpener.h"
#include "FileSaver.h"
#include "ViewSettings.h"
#include "WindowLayout.h"
#include "about/frmAbout.h"
#include "authoring/AuthoringCommands.h"
#include "authoring/TagCommands.h"
#include "authoring/TextToHtml.h"
#include "editing/ClipboardCommands.h"
#include "editing/FindCommands.h"
#include "editing/PrintCommand.h"
#include "frmMain.h"
#include "preview/HelpCommands.h"
#include "preview/LivePreview.h"
#include "preview/PreviewCommands.h"
#include "lists/FileList.h"
#include "engine/view/TextEngineView.h"
#ifdef VOROR_UPDATE_CHECK
#include "update/UpdateChk.h"
#endif

// Returns a fresh vector on each call, with the rows grouped in menu order: File, Edit, View,
// Html, Run, Help. Every lambda captures `w` by reference, so the frmMain must outlive every copy
// of the returned handlers. The optional last element of a row, Command::RunsWhileBusy, is given
// on two rows only; the other rows leave it out.
std::vector<Command> CommandTable::rows(frmMain &w)
{
    using Id = CommandId;
    using K = QKeySequence;
    // Qt::CTRL and Qt::SHIFT are joined to a key with | to form the argument of QKeySequence. For
    // example, Ctrl | Shift | Qt::Key_S is the Save As shortcut and Ctrl | Qt::Key_S is the Save
    // shortcut.
    constexpr auto Ctrl = Qt::CTRL;
    constexpr auto Shift = Qt::SHIFT;
    // The Html menu's markup around the selection (TagCommands::wraps).
    auto wrap = [&w](const char *menuItem) {
        // wrap is called once for each wrapping Html row while the table is built, and it returns
        // that row's handler. The inner lambda copies the pointer `menuItem`, which points to a
        // string literal and so stays valid after wrap returns. It keeps `w` by reference.
        return [&w, menuItem] {
            // The markup is looked up by name each time the command runs, for example
            // "MM_InsHtml_Bold" for Bold. When wrapFor returns null for a name, the command does
            // nothing and shows no message. The names passed here repeat the rows' object names,
            // so renaming a row's object name needs the same change in its wrap call and among the
            // names wrapFor knows.
            if (const TagCommands::Wrap *tags = TagCommands::wrapFor(QLatin1String(menuItem)))
                w.authoring().tags().wrapSelection(*tags);
        };
    };
    // One handler is shared by the Exit and ExitPreview rows, so the program ends the same way
    // from either menu.
    auto exit = [&w] {
        // 1 is the value ClosingProcedure's header gives for the Exit items, as against 0 from the
        // close box and 99 from the update check. The value Form_Unload leaves in `cancel` is not
        // read afterwards.
        qint16 cancel = 1;
        // Runs the closing procedure directly instead of closing the window. That procedure asks
        // about unsaved changes, applies the exit-time settings and ends the program.
        w.closing().Form_Unload(cancel);
    };

    // id, object name, caption, keys, toolbar key, handler
    return {
        // File
        {Id::NewBlank, "CreateNew1", QT_TRANSLATE_NOOP("Command", "&Blank Document"), K(Ctrl | Qt::Key_N), "new", [&w] { w.CreateNew_Click(1); }},
        {Id::NewHtml, "CreateNew2", QT_TRANSLATE_NOOP("Command", "&HTML Document"), K(Ctrl | Qt::Key_H), nullptr, [&w] { w.CreateNew_Click(2); }},
        {Id::NewBatch, "CreateNew3", QT_TRANSLATE_NOOP("Command", "&Batch Program"), K(Ctrl | Qt::Key_B), nullptr, [&w] { w.CreateNew_Click(3); }},
        {Id::NewPhp, "CreateNew4", QT_TRANSLATE_NOOP("Command", "&PHP script "), K(), nullptr, [&w] { w.CreateNew_Click(4); }},
        {Id::Open, "MMOpen", QT_TRANSLATE_NOOP("Command", "&Open"), K(Ctrl | Qt::Key_O), "open", [&w] { w.fileOpener().MMOpen_Click(); }},
        {Id::SaveAs, "MMSave", QT_TRANSLATE_NOOP("Command", "S&ave As"), K(Ctrl | Shift | Qt::Key_S), "saveas", [&w] { w.fileSaver().SaveAs(); }},
        {Id::Save, "MMSaveExistingFile", QT_TRANSLATE_NOOP("Command", "&Save"), K(Ctrl | Qt::Key_S), "save", [&w] { w.fileSaver().Save(); }},
        {Id::Print, "MMPrint", QT_TRANSLATE_NOOP("Command", "&Print"), K(Ctrl | Qt::Key_P), "print", [&w] { w.printCommand().MMPrint_Click(); }},
        {Id::Exit, "MMEXIT", QT_TRANSLATE_NOOP("Command", "E&xit"), K(), nullptr, exit},
        {Id::ExitPreview, "MMEXIT2", QT_TRANSLATE_NOOP("Command", "&Exit"), K(), nullptr, exit},
        // Edit
        {Id::Undo, "UndoLast", QT_TRANSLATE_NOOP("Command", "&Undo"), K(Ctrl | Qt::Key_Z), "undo", [&w] { w.Text1->undo(); }},
        {Id::Redo, "Redolast", QT_TRANSLATE_NOOP("Command", "&Redo"), K(), "redo", [&w] { w.Text1->redo(); }},
        {Id::Cut, "EditCut", QT_TRANSLATE_NOOP("Command", "Cu&t"), K(Ctrl | Qt::Key_X), "cut", [&w] { w.clipboardCommands().Cut(); }},
        {Id::Copy, "EditCopy", QT_TRANSLATE_NOOP("Command", "&Copy"), K(Ctrl | Qt::Key_C), "copy", [&w] { w.clipboardCommands().Copy(); }},
        {Id::Paste, "EditPaste", QT_TRANSLATE_NOOP("Command", "&Past"), K(Ctrl | Qt::Key_V), "past", [&w] { w.clipboardCommands().Paste(); }},
        {Id::Delete, "EditDelete", QT_TRANSLATE_NOOP("Command", "&Delete"), K(Ctrl | Qt::Key_D), "delete", [&w] { w.clipboardCommands().Delete(); }},
        {Id::InsertTime, "MMTIME", QT_TRANSLATE_NOOP("Command", "&Time"), K(), nullptr, [&w] { w.clipboardCommands().InsertTime(); }},
        {Id::InsertDate, "MMDATE", QT_TRANSLATE_NOOP("Command", "&Date"), K(), nullptr, [&w] { w.clipboardCommands().InsertDate(); }},
        {Id::SelectAll, "Selectall", QT_TRANSLATE_NOOP("Command", "&Select All"), K(Ctrl | Qt::Key_A), nullptr, [&w] { w.clipboardCommands().SelectAll(); }},
        {Id::LowerCase, "TextCaseUL0", QT_TRANSLATE_NOOP("Command", "Selected Text &Lower Case"), K(Ctrl | Qt::Key_L), nullptr, [&w] { w.clipboardCommands().LowerCase(); }},
        {Id::UpperCase, "TextCaseUL1", QT_TRANSLATE_NOOP("Command", "Selected Text &Upper Case"), K(Ctrl | Qt::Key_U), nullptr, [&w] { w.clipboardCommands().UpperCase(); }},
        {Id::ConvertToHtml, "makehltml", QT_TRANSLATE_NOOP("Command", "Convert Text To &Html"), K(Shift | Qt::Key_F12), nullptr, [&w] { w.authoring().textToHtml().makehltml_Click(); }},
        {Id::Find, "MMFind", QT_TRANSLATE_NOOP("Command", "&Find"), K(Qt::Key_F3), "find", [&w] { w.findCommands().Find(); }},
        {Id::FindNext, "MMFindNext", QT_TRANSLATE_NOOP("Command", "Fi&nd Next"), K(Ctrl | Qt::Key_F3), nullptr, [&w] { w.findCommands().FindNext(); }},
        {Id::Replace, "MMReplace", QT_TRANSLATE_NOOP("Command", "R&eplace\u2026"), K(Ctrl | Shift | Qt::Key_H), nullptr, [&w] { w.showReplaceDialog(); }},
        // View
        {Id::FileBrowser, "MMAXMIN_TXTEDITOR", QT_TRANSLATE_NOOP("Command", "&Hide File Browser"), K(Ctrl | Qt::Key_F4), "folders", [&w] { w.browserToggle().MMAXMIN_TXTEDITOR_Click(); }},
        {Id::MaximizeWindow, "MMView_Maxmize", QT_TRANSLATE_NOOP("Command", "M&axmize Window"), K(Ctrl | Qt::Key_F8), nullptr, [&w] { w.windowLayout().MMView_Maxmize_Click(); }},
        {Id::SaveViewOnExit, "MM_SavViewOEXT", QT_TRANSLATE_NOOP("Command", "&Save View On Exit"), K(Ctrl | Qt::Key_F12), nullptr, [&w] { w.viewSettings().MM_SavViewOEXT_Click(); }},
        {Id::Refresh, "MM_Refresh", QT_TRANSLATE_NOOP("Command", "&Refresh"), K(Ctrl | Qt::Key_R), nullptr, [&w] { w.update(); w.Text1->refresh(); w.File1->refresh(); }},
        {Id::HtmlToolbar, "HTMLTOOLBAR", QT_TRANSLATE_NOOP("Command", "&Html Toolbar"), K(), nullptr, nullptr},
        {Id::PreviewInWindow, "PreViewMainWeb", QT_TRANSLATE_NOOP("Command", "&Preview Html "), K(), nullptr, nullptr},
        {Id::LivePreview, "livePreview", QT_TRANSLATE_NOOP("Command", "&Live Preview"), K(Ctrl | Qt::Key_F5), nullptr, [&w] { w.livePreview().setShown(w.ui.livePreview->isChecked()); }, Command::RunsWhileBusy},
        {Id::OpenInBrowser, "openInBrowser", QT_TRANSLATE_NOOP("Command", "Open in &Browser"), K(Shift | Qt::Key_F5), nullptr, [&w] { w.previewCommands().openInBrowser(); }, Command::RunsWhileBusy},
        // Html
        {Id::HtmlBody, "MM_InsHtml_body", QT_TRANSLATE_NOOP("Command", "&Body"), K(Qt::Key_F6), nullptr, [&w] { w.authoring().MM_InsHtml_body_Click(); }},
        {Id::HtmlHyperlink, "MM_InsHtml_hyplink", QT_TRANSLATE_NOOP("Command", "H&ypertext Link"), K(Qt::Key_F9), nullptr, [&w] { w.authoring().MM_InsHtml_hyplink_Click(); }},
        {Id::HtmlBold, "MM_InsHtml_Bold", QT_TRANSLATE_NOOP("Command", "&Bold "), K(Shift | Qt::Key_F2), nullptr, wrap("MM_InsHtml_Bold")},
        {Id::HtmlItalic, "MM_InsHtml_Italic", QT_TRANSLATE_NOOP("Command", "&Italic  "), K(Shift | Qt::Key_F3), nullptr, wrap("MM_InsHtml_Italic")},
        {Id::HtmlUnderline, "MM_InsHtml_underline", QT_TRANSLATE_NOOP("Command", "&UnderLine "), K(Shift | Qt::Key_F4), nullptr, wrap("MM_InsHtml_underline")},
        {Id::HtmlMarquee, "MM_InsHtml_marquee", QT_TRANSLATE_NOOP("Command", "&Marquee text"), K(Shift | Qt::Key_F11), nullptr, [&w] { w.authoring().tags().MM_InsHtml_marquee_Click(); }},
        {Id::HtmlImage, "MM_InsHtml_Image", QT_TRANSLATE_NOOP("Command", "&Add a image"), K(Shift | Qt::Key_F9), nullptr, [&w] { w.authoring().MM_InsHtml_Image_Click(); }},
        {Id::HtmlLineBreak, "MM_InsHtml_Break", QT_TRANSLATE_NOOP("Command", "&Line Break"), K(Qt::Key_F7), nullptr, [&w] { w.authoring().tags().MM_InsHtml_Break_Click(); }},
        {Id::HtmlParagraph, "MM_InsHtml_paragraph", QT_TRANSLATE_NOOP("Command", "&Paragraph"), K(Qt::Key_F8), nullptr, wrap("MM_InsHtml_paragraph")},
        {Id::HtmlCenter, "MM_InsHtml_PF_Centertxt", QT_TRANSLATE_NOOP("Command", "&Center"), K(Shift | Qt::Key_F8), nullptr, wrap("MM_InsHtml_PF_Centertxt")},
        {Id::HtmlHorizontalRule, "MM_InsHtml_horiz", QT_TRANSLATE_NOOP("Command", "&Horizontal rule"), K(Shift | Qt::Key_F7), nullptr, [&w] { w.authoring().tags().MM_InsHtml_horiz_Click(); }},
        {Id::HtmlBigPrint, "MM_InsHtml_bigprint", QT_TRANSLATE_NOOP("Command", "B&ig Print"), K(), nullptr, wrap("MM_InsHtml_bigprint")},
        {Id::HtmlSmallPrint, "MM_InsHtml_smallprint", QT_TRANSLATE_NOOP("Command", "S&mall Print"), K(), nullptr, wrap("MM_InsHtml_smallprint")},
        {Id::HtmlSuperscript, "MM_InsHtml_Suppsdcrip", QT_TRANSLATE_NOOP("Command", "S&upperscript"), K(), nullptr, wrap("MM_InsHtml_Suppsdcrip")},
        {Id::HtmlSubscript, "MM_InsHtml_SubScri", QT_TRANSLATE_NOOP("Command", "Su&bscript"), K(), nullptr, wrap("MM_InsHtml_SubScri")},
        {Id::HtmlStrikeThrough, "MM_InsHtml_Strikethrou", QT_TRANSLATE_NOOP("Command", "S&trike Through"), K(), nullptr, wrap("MM_InsHtml_Strikethrou")},
        {Id::HtmlTeletype, "MM_InsHtml_teletyp", QT_TRANSLATE_NOOP("Command", "T&eleType"), K(), nullptr, wrap("MM_InsHtml_teletyp")},
        {Id::HtmlHeading1, "MM_InsHtml_head_H1", QT_TRANSLATE_NOOP("Command", "Heading Size &1"), K(), nullptr, wrap("MM_InsHtml_head_H1")},
        {Id::HtmlHeading2, "MM_InsHtml_head_h2", QT_TRANSLATE_NOOP("Command", "Heading Size &2 "), K(), nullptr, wrap("MM_InsHtml_head_h2")},
        {Id::HtmlHeading3, "MM_InsHtml_head_H3", QT_TRANSLATE_NOOP("Command", "Heading Size &3"), K(), nullptr, wrap("MM_InsHtml_head_H3")},
        {Id::HtmlHeading4, "MM_InsHtml_head_H4", QT_TRANSLATE_NOOP("Command", "Heading Size &4"), K(), nullptr, wrap("MM_InsHtml_head_H4")},
        {Id::HtmlHeading5, "MM_InsHtml_head_H5", QT_TRANSLATE_NOOP("Command", "Heading Size &5"), K(), nullptr, wrap("MM_InsHtml_head_H5")},
        {Id::HtmlHeading6, "MM_InsHtml_head_H6", QT_TRANSLATE_NOOP("Command", "Heading Szie &6"), K(), nullptr, wrap("MM_InsHtml_head_H6")},
        // Run
        {Id::Start, "MM_Comple", QT_TRANSLATE_NOOP("Command", "&Start"), K(Qt::Key_F5), "run", [&w] { w.previewCommands().MM_Comple_Click(); }},
        // Help
        {Id::HelpContents, "MMHelpFile", QT_TRANSLATE_NOOP("Command", "&Content"), K(Qt::Key_F1), "help", [&w] { w.helpCommands().MMHelpFile_Click(); }},
        {Id::HomepageRired, "Homepage", QT_TRANSLATE_NOOP("Command", "Rired Software"), K(), nullptr, [&w] { w.helpCommands().Homepage_Click(); }},
        {Id::HomepageVoror, "Homepage_Voror", QT_TRANSLATE_NOOP("Command", "Voror"), K(), nullptr, [&w] { w.helpCommands().Homepage_Voror_Click(); }},
#ifdef VOROR_UPDATE_CHECK
        {Id::CheckForUpdates, "Chk4update", QT_TRANSLATE_NOOP("Command", "Check for updates"), K(), nullptr, [&w] { w.updateCheck().checkupdate(); }},
#endif
        {Id::Donate, "HomepageRired", QT_TRANSLATE_NOOP("Command", "Donate to Rired Software"), K(), nullptr, [&w] { w.helpCommands().HomepageRired_Click(); }},
        {Id::About, "MMAbout1", QT_TRANSLATE_NOOP("Command", "&About"), K(Ctrl | Qt::Key_F1), nullptr, [&w] { frmAbout::showFor(w.prompts(), w.platform(), &w); }},
    };
}
