#include "CommandTable.h"

#include <QAction>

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

std::vector<Command> CommandTable::rows(frmMain &w)
{
    using Id = CommandId;
    using K = QKeySequence;
    constexpr auto Ctrl = Qt::CTRL;
    constexpr auto Shift = Qt::SHIFT;
    // The Html menu's markup around the selection (TagCommands::wraps).
    auto wrap = [&w](const char *menuItem) {
        return [&w, menuItem] {
            if (const TagCommands::Wrap *tags = TagCommands::wrapFor(QLatin1String(menuItem)))
                w.authoring().tags().wrapSelection(*tags);
        };
    };
    auto exit = [&w] {
        qint16 cancel = 1;
        w.closing().Form_Unload(cancel);
    };

    // id, object name, caption, keys, toolbar key, handler
    return {
        // File
        {Id::NewBlank, "CreateNew1", "&Blank Document", K(Ctrl | Qt::Key_N), "new", [&w] { w.CreateNew_Click(1); }},
        {Id::NewHtml, "CreateNew2", "&HTML Document", K(Ctrl | Qt::Key_H), nullptr, [&w] { w.CreateNew_Click(2); }},
        {Id::NewBatch, "CreateNew3", "&Batch Program", K(Ctrl | Qt::Key_B), nullptr, [&w] { w.CreateNew_Click(3); }},
        {Id::NewPhp, "CreateNew4", "&PHP script ", K(), nullptr, [&w] { w.CreateNew_Click(4); }},
        {Id::Open, "MMOpen", "&Open", K(Ctrl | Qt::Key_O), "open", [&w] { w.fileOpener().MMOpen_Click(); }},
        {Id::SaveAs, "MMSave", "S&ave As", K(), "saveas", [&w] { w.fileSaver().SaveAs(); }},
        {Id::Save, "MMSaveExistingFile", "&Save", K(Ctrl | Qt::Key_S), "save", [&w] { w.fileSaver().Save(); }},
        {Id::Print, "MMPrint", "&Print", K(Ctrl | Qt::Key_P), "print", [&w] { w.printCommand().MMPrint_Click(); }},
        {Id::Exit, "MMEXIT", "E&xit", K(), nullptr, exit},
        {Id::ExitPreview, "MMEXIT2", "&Exit", K(), nullptr, exit},
        // Edit
        {Id::Undo, "UndoLast", "&Undo", K(Ctrl | Qt::Key_Z), "undo", [&w] { w.Text1->undo(); }},
        {Id::Redo, "Redolast", "&Redo", K(), "redo", [&w] { w.Text1->redo(); }},
        {Id::Cut, "EditCut", "Cu&t", K(Ctrl | Qt::Key_X), "cut", [&w] { w.clipboardCommands().Cut(); }},
        {Id::Copy, "EditCopy", "&Copy", K(Ctrl | Qt::Key_C), "copy", [&w] { w.clipboardCommands().Copy(); }},
        {Id::Paste, "EditPaste", "&Past", K(Ctrl | Qt::Key_V), "past", [&w] { w.clipboardCommands().Paste(); }},
        {Id::Delete, "EditDelete", "&Delete", K(Ctrl | Qt::Key_D), "delete", [&w] { w.clipboardCommands().Delete(); }},
        {Id::InsertTime, "MMTIME", "&Time", K(), nullptr, [&w] { w.clipboardCommands().InsertTime(); }},
        {Id::InsertDate, "MMDATE", "&Date", K(), nullptr, [&w] { w.clipboardCommands().InsertDate(); }},
        {Id::SelectAll, "Selectall", "&Select All", K(Ctrl | Qt::Key_A), nullptr, [&w] { w.clipboardCommands().SelectAll(); }},
        {Id::LowerCase, "TextCaseUL0", "Selected Text &Lower Case", K(Ctrl | Qt::Key_L), nullptr, [&w] { w.clipboardCommands().LowerCase(); }},
        {Id::UpperCase, "TextCaseUL1", "Selected Text &Upper Case", K(Ctrl | Qt::Key_U), nullptr, [&w] { w.clipboardCommands().UpperCase(); }},
        {Id::ConvertToHtml, "makehltml", "Convert Text To &Html", K(Shift | Qt::Key_F12), nullptr, [&w] { w.authoring().textToHtml().makehltml_Click(); }},
        {Id::Find, "MMFind", "&Find", K(Qt::Key_F3), "find", [&w] { w.findCommands().Find(); }},
        {Id::FindNext, "MMFindNext", "Fi&nd Next", K(Ctrl | Qt::Key_F3), nullptr, [&w] { w.findCommands().FindNext(); }},
        {Id::Replace, "MMReplace", "R&eplace\u2026", K(Ctrl | Shift | Qt::Key_H), nullptr, [&w] { w.showReplaceDialog(); }},
        // View
        {Id::FileBrowser, "MMAXMIN_TXTEDITOR", "&Hide File Browser", K(Ctrl | Qt::Key_F4), "folders", [&w] { w.browserToggle().MMAXMIN_TXTEDITOR_Click(); }},
        {Id::MaximizeWindow, "MMView_Maxmize", "M&axmize Window", K(Ctrl | Qt::Key_F8), nullptr, [&w] { w.windowLayout().MMView_Maxmize_Click(); }},
        {Id::SaveViewOnExit, "MM_SavViewOEXT", "&Save View On Exit", K(Ctrl | Qt::Key_F12), nullptr, [&w] { w.viewSettings().MM_SavViewOEXT_Click(); }},
        {Id::Refresh, "MM_Refresh", "&Refresh", K(Ctrl | Qt::Key_R), nullptr, [&w] { w.update(); w.Text1->refresh(); w.File1->refresh(); }},
        {Id::HtmlToolbar, "HTMLTOOLBAR", "&Html Toolbar", K(), nullptr, nullptr},
        {Id::PreviewInWindow, "PreViewMainWeb", "&Preview Html ", K(), nullptr, nullptr},
        {Id::LivePreview, "livePreview", "&Live Preview", K(Ctrl | Qt::Key_F5), nullptr, [&w] { w.livePreview().setShown(w.ui.livePreview->isChecked()); }, Command::RunsWhileBusy},
        {Id::OpenInBrowser, "openInBrowser", "Open in &Browser", K(Shift | Qt::Key_F5), nullptr, [&w] { w.previewCommands().openInBrowser(); }, Command::RunsWhileBusy},
        // Html
        {Id::HtmlBody, "MM_InsHtml_body", "&Body", K(Qt::Key_F6), nullptr, [&w] { w.authoring().MM_InsHtml_body_Click(); }},
        {Id::HtmlHyperlink, "MM_InsHtml_hyplink", "H&ypertext Link", K(Qt::Key_F9), nullptr, [&w] { w.authoring().MM_InsHtml_hyplink_Click(); }},
        {Id::HtmlBold, "MM_InsHtml_Bold", "&Bold ", K(Shift | Qt::Key_F2), nullptr, wrap("MM_InsHtml_Bold")},
        {Id::HtmlItalic, "MM_InsHtml_Italic", "&Italic  ", K(Shift | Qt::Key_F3), nullptr, wrap("MM_InsHtml_Italic")},
        {Id::HtmlUnderline, "MM_InsHtml_underline", "&UnderLine ", K(Shift | Qt::Key_F4), nullptr, wrap("MM_InsHtml_underline")},
        {Id::HtmlMarquee, "MM_InsHtml_marquee", "&Marquee text", K(Shift | Qt::Key_F11), nullptr, [&w] { w.authoring().tags().MM_InsHtml_marquee_Click(); }},
        {Id::HtmlImage, "MM_InsHtml_Image", "&Add a image", K(Shift | Qt::Key_F9), nullptr, [&w] { w.authoring().MM_InsHtml_Image_Click(); }},
        {Id::HtmlLineBreak, "MM_InsHtml_Break", "&Line Break", K(Qt::Key_F7), nullptr, [&w] { w.authoring().tags().MM_InsHtml_Break_Click(); }},
        {Id::HtmlParagraph, "MM_InsHtml_paragraph", "&Paragraph", K(Qt::Key_F8), nullptr, wrap("MM_InsHtml_paragraph")},
        {Id::HtmlCenter, "MM_InsHtml_PF_Centertxt", "&Center", K(Shift | Qt::Key_F8), nullptr, wrap("MM_InsHtml_PF_Centertxt")},
        {Id::HtmlHorizontalRule, "MM_InsHtml_horiz", "&Horizontal rule", K(Shift | Qt::Key_F7), nullptr, [&w] { w.authoring().tags().MM_InsHtml_horiz_Click(); }},
        {Id::HtmlBigPrint, "MM_InsHtml_bigprint", "B&ig Print", K(), nullptr, wrap("MM_InsHtml_bigprint")},
        {Id::HtmlSmallPrint, "MM_InsHtml_smallprint", "S&mall Print", K(), nullptr, wrap("MM_InsHtml_smallprint")},
        {Id::HtmlSuperscript, "MM_InsHtml_Suppsdcrip", "S&upperscript", K(), nullptr, wrap("MM_InsHtml_Suppsdcrip")},
        {Id::HtmlSubscript, "MM_InsHtml_SubScri", "Su&bscript", K(), nullptr, wrap("MM_InsHtml_SubScri")},
        {Id::HtmlStrikeThrough, "MM_InsHtml_Strikethrou", "S&trike Through", K(), nullptr, wrap("MM_InsHtml_Strikethrou")},
        {Id::HtmlTeletype, "MM_InsHtml_teletyp", "T&eleType", K(), nullptr, wrap("MM_InsHtml_teletyp")},
        {Id::HtmlHeading1, "MM_InsHtml_head_H1", "Heading Size &1", K(), nullptr, wrap("MM_InsHtml_head_H1")},
        {Id::HtmlHeading2, "MM_InsHtml_head_h2", "Heading Size &2 ", K(), nullptr, wrap("MM_InsHtml_head_h2")},
        {Id::HtmlHeading3, "MM_InsHtml_head_H3", "Heading Size &3", K(), nullptr, wrap("MM_InsHtml_head_H3")},
        {Id::HtmlHeading4, "MM_InsHtml_head_H4", "Heading Size &4", K(), nullptr, wrap("MM_InsHtml_head_H4")},
        {Id::HtmlHeading5, "MM_InsHtml_head_H5", "Heading Size &5", K(), nullptr, wrap("MM_InsHtml_head_H5")},
        {Id::HtmlHeading6, "MM_InsHtml_head_H6", "Heading Szie &6", K(), nullptr, wrap("MM_InsHtml_head_H6")},
        // Run
        {Id::Start, "MM_Comple", "&Start", K(Qt::Key_F5), "run", [&w] { w.previewCommands().MM_Comple_Click(); }},
        // Help
        {Id::HelpContents, "MMHelpFile", "&Content", K(Qt::Key_F1), "help", [&w] { w.helpCommands().MMHelpFile_Click(); }},
        {Id::HomepageRired, "Homepage", "Rired Software", K(), nullptr, [&w] { w.helpCommands().Homepage_Click(); }},
        {Id::HomepageVoror, "Homepage_Voror", "Voror", K(), nullptr, [&w] { w.helpCommands().Homepage_Voror_Click(); }},
#ifdef VOROR_UPDATE_CHECK
        {Id::CheckForUpdates, "Chk4update", "Check for updates", K(), nullptr, [&w] { w.updateCheck().checkupdate(); }},
#endif
        {Id::Donate, "HomepageRired", "Donate to Rired Software", K(), nullptr, [&w] { w.helpCommands().HomepageRired_Click(); }},
        {Id::About, "MMAbout1", "&About", K(Ctrl | Qt::Key_F1), nullptr, [&w] { frmAbout::showFor(w.prompts(), w.platform(), &w); }},
    };
}
