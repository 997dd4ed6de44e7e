#pragma once
#include <array>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

// The main window's menus, toolbar buttons and status-bar panels, by their
// design names. The menu items are the commands' own actions (CommandSet);
// the shell's MainMenuBuilder fills this in. DocumentModes switches what
// depends on the document's kind and the program's modes.
struct MainUi {
    // Menus.
    QMenu *FileMenu1 = nullptr, *FileMenu2 = nullptr, *MMNew = nullptr, *MMEdit = nullptr,
          *MMInsert = nullptr, *MMView = nullptr, *MMHTML = nullptr, *MM_InsHtml_Pform = nullptr,
          *MM_InsHtml_HTF = nullptr, *MM_InsHtml_head = nullptr, *MM_RUN = nullptr,
          *MMAbout = nullptr, *helpMenu_Online = nullptr, *popup = nullptr;

    // File.
    std::array<QAction *, 5> CreateNew{};   // 1..4
    QAction *MMOpen = nullptr, *MMSave = nullptr, *MMSaveExistingFile = nullptr,
            *MMPrint = nullptr, *MMEXIT = nullptr, *MMEXIT2 = nullptr;

    // Edit.
    QAction *UndoLast = nullptr, *Redolast = nullptr, *EditCut = nullptr, *EditCopy = nullptr,
            *EditPaste = nullptr, *EditDelete = nullptr, *MMTIME = nullptr, *MMDATE = nullptr,
            *editline4 = nullptr, *Selectall = nullptr, *LINE5EDIT = nullptr,
            *makehltml = nullptr, *linehtmltext = nullptr, *MMFind = nullptr,
            *MMFindNext = nullptr, *MMReplace = nullptr;
    std::array<QAction *, 3> TextCaseUL{};

    // View.
    QAction *MMAXMIN_TXTEDITOR = nullptr, *MMView_Maxmize = nullptr, *MM_SavViewOEXT = nullptr,
            *MM_Refresh = nullptr, *HTMLTOOLBAR = nullptr, *PreViewMainWeb = nullptr;
    // The live preview beside the editing area (also a toolbar button), and
    // the saved page in the default browser.
    QAction *livePreview = nullptr, *openInBrowser = nullptr;

    // Html.
    QAction *MM_InsHtml_body = nullptr, *MM_InsHtml_hyplink = nullptr, *MM_InsHtml_Bold = nullptr,
            *MM_InsHtml_Italic = nullptr, *MM_InsHtml_underline = nullptr,
            *MM_InsHtml_marquee = nullptr, *MM_InsHtml_Image = nullptr,
            *MM_InsHtml_Break = nullptr, *MM_InsHtml_paragraph = nullptr,
            *MM_InsHtml_PF_Centertxt = nullptr, *MM_InsHtml_horiz = nullptr,
            *MM_InsHtml_bigprint = nullptr, *MM_InsHtml_smallprint = nullptr,
            *MM_InsHtml_Suppsdcrip = nullptr, *MM_InsHtml_SubScri = nullptr,
            *MM_InsHtml_Strikethrou = nullptr, *MM_InsHtml_teletyp = nullptr,
            *MM_InsHtml_head_H1 = nullptr, *MM_InsHtml_head_h2 = nullptr,
            *MM_InsHtml_head_H3 = nullptr, *MM_InsHtml_head_H4 = nullptr,
            *MM_InsHtml_head_H5 = nullptr, *MM_InsHtml_head_H6 = nullptr;

    // Run.
    QAction *MM_Comple = nullptr;

    // Help.
    QAction *MMHelpFile = nullptr, *Homepage = nullptr, *Homepage_Voror = nullptr,
            *Chk4update = nullptr, *HomepageRired = nullptr, *MMAbout1 = nullptr;

    // Popup menu of the editing area, EDitClip(0..6).
    std::array<QAction *, 7> EDitClip{};

    // Toolbar, buttons by 1-based index (separators included), and the
    // drop-down items of button 1 ("new").
    QToolBar *Toolbar = nullptr;
    std::array<QAction *, 21> button{};
    QAction *newblank = nullptr, *newhtml = nullptr, *newbatch = nullptr, *new_php = nullptr;

    // Status bar panels, 1-based: 1 file, 2 short file, 3 line, 4-6 NUM CAPS INS.
    std::array<QLabel *, 7> panel{};
};
