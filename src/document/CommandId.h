#pragma once

// Every command of the main window, whatever shows it (menu item, toolbar
// button, popup item, key). CommandTable (src/shell) gives each its object
// name, caption, keys, toolbar key and handler, in this order.
enum class CommandId {
    // File
    NewBlank, NewHtml, NewBatch, NewPhp, Open, SaveAs, Save, Print, Exit, ExitPreview,
    // Edit
    Undo, Redo, Cut, Copy, Paste, Delete, InsertTime, InsertDate, SelectAll, LowerCase, UpperCase,
    ConvertToHtml, Find, FindNext, Replace,
    // View
    FileBrowser, MaximizeWindow, SaveViewOnExit, Refresh, HtmlToolbar, PreviewInWindow, LivePreview,
    OpenInBrowser,
    // Html
    HtmlBody, HtmlHyperlink, HtmlBold, HtmlItalic, HtmlUnderline, HtmlMarquee, HtmlImage,
    HtmlLineBreak, HtmlParagraph, HtmlCenter, HtmlHorizontalRule, HtmlBigPrint, HtmlSmallPrint,
    HtmlSuperscript, HtmlSubscript, HtmlStrikeThrough, HtmlTeletype, HtmlHeading1, HtmlHeading2,
    HtmlHeading3, HtmlHeading4, HtmlHeading5, HtmlHeading6,
    // Run
    Start,
    // Help
    HelpContents, HomepageRired, HomepageVoror,
#ifdef VOROR_UPDATE_CHECK
    CheckForUpdates,
#endif
    Donate, About,

    Count
};
