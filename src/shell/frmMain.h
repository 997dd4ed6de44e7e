#pragma once
#include <QMainWindow>
#include <functional>
#include <memory>

#include "document/MainUi.h"

class AuthoringCommands;
class BackgroundColourer;
class BrowserToggle;
class CaretKeyboard;
class ChangeTracker;
class ClipboardCommands;
class ClosingProcedure;
class ColorScheme;
class CommandSet;
class DocumentModes;
class DocumentState;
class DriveList;
class FileList;
class FileBrowser;
class FileOpener;
class FileProgress;
class FileSaver;
class FindCommands;
class ReplaceCommands;
class ReplaceDialog;
class FolderList;
class HelpCommands;
class IPlatform;
class KeyStatePanels;
class IPrompts;
class ISettingsStore;
class LiveColourer;
class LivePreview;
class LivePreviewView;
class QSplitter;
class NewDocuments;
class PreviewCommands;
class PreviewPane;
class PrintCommand;
class QMenu;
class RecentFiles;
class RangeColourer;
class RecoveryJournal;
class TextEngineView;
class ShellOpener;
class UpdateChk;
class ViewSettings;
class WindowLayout;

// The main window: owns the widgets, menus and the document's state, makes
// the commands of the command table (CommandTable) and wires the events to
// the objects that serve them.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain(IPrompts &prompts, IPlatform &platform, ISettingsStore &settings,
            QWidget *parent = nullptr);
    ~frmMain() override;

    // The load step: runs once, when start-up first refers to the window.
    void Form_Load();
    bool loaded() const { return m_loaded; }

    MainUi ui;
    TextEngineView *Text1 = nullptr;
    QWidget *Frame1 = nullptr;
    DriveList *Drive1 = nullptr;
    FolderList *Dir1 = nullptr;
    FileList *File1 = nullptr;
    QWidget *PreWebFra = nullptr;
    LivePreviewView *livePreviewView = nullptr;

    DocumentState &doc() { return *m_doc; }
    CommandSet &commands() { return *m_commands; }
    ColorScheme &scheme() { return *m_scheme; }
    DocumentModes &modes() { return *m_modes; }
    NewDocuments &newDocuments() { return *m_new; }
    ViewSettings &viewSettings() { return *m_view; }
    BrowserToggle &browserToggle() { return *m_browser; }
    CaretKeyboard &caret() { return *m_caret; }
    RangeColourer &rangeColourer() { return *m_range; }
    LiveColourer &liveColourer() { return *m_live; }
    BackgroundColourer &backgroundColourer() { return *m_background; }
    FileOpener &fileOpener() { return *m_opener; }
    FileSaver &fileSaver() { return *m_saver; }
    ClosingProcedure &closing() { return *m_closing; }
    ClipboardCommands &clipboardCommands() { return *m_clipboard; }
    FindCommands &findCommands() { return *m_find; }
    ReplaceCommands &replaceCommands() { return *m_replace; }
    // The Replace dialog once Edit > Replace has opened it; null before.
    ReplaceDialog *replaceDialog() const { return m_replaceDialog; }
    // Edit > Replace: opens the dialog (made on first use) for the selection.
    void showReplaceDialog();
    ShellOpener &shellOpener() { return *m_shell; }
    HelpCommands &helpCommands() { return *m_help; }
#ifdef VOROR_UPDATE_CHECK
    UpdateChk &updateCheck() { return *m_update; }
#endif
    AuthoringCommands &authoring() { return *m_authoring; }
    PreviewCommands &previewCommands() { return *m_preview; }
    LivePreview &livePreview() { return *m_livePreview; }
    PreviewPane &previewPane();
    PrintCommand &printCommand() { return *m_print; }
    WindowLayout &windowLayout() { return *m_layout; }
    FileBrowser &fileBrowser() { return *m_fileBrowser; }
    KeyStatePanels &keyStates() { return *m_keyStates; }
    RecentFiles &recentFiles() { return *m_recent; }
    QMenu *recentFilesMenu() const { return m_recentMenu; }
    FileProgress &fileProgress() { return *m_fileProgress; }
    RecoveryJournal &recovery() { return *m_recovery; }
    IPrompts &prompts() { return m_prompts; }
    IPlatform &platform() { return m_platform; }
    ISettingsStore &settings() { return m_settings; }

    // The toolbar button `key` (exact case): runs its command's handler, as
    // the menu item would, whatever that item's enabled state. A key without
    // a command does nothing.
    void Toolbar_ButtonClick(const QString &key);
    // An item of the "new" button's drop-down, by its key.
    void Toolbar_ButtonMenuClick(const QString &key);
    void CreateNew_Click(int index);

    // Offers back the work that a crash or a cut-short save left (start-up);
    // with `handedJournal`, recovers only that journal, which another
    // window handed over (see StartUp::recoverInNewWindow).
    void offerRecovery(const QString &handedJournal = QString());

    // Runs the command the document's file commands need; set by wiring.
    std::function<void()> cmdLoad;

    // True while a file is read or written, or a save (its questions and
    // its message included) is under way. Commands are refused then: keys
    // and clicks are refused anyway (by the file job, by the open message),
    // and this refuses the same commands when a screen reader or an
    // automation tool presses a menu item or a button through its interface.
    bool commandsRefused() const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    // Connects an action outside the command table to its handler, refused
    // while commandsRefused().
    void onCommand(QAction *action, std::function<void()> handler);
    void buildWorkArea();
    void wireEditor();
    void wireMenus();
    void wireDocumentCommands();
    void wireSaveHint();
    void wireHelp();
    void wireAuthoring();
    void wirePreview();
    void wireLayout();
    void wireKeyStates();
    void wireFileProgress();
    void wireColouring();
    void wireDesktop();
    void rebuildRecentFilesMenu();
    void openRecentFile(const QString &path);
    void wireRecovery();

    IPrompts &m_prompts;
    IPlatform &m_platform;
    ISettingsStore &m_settings;
    bool m_loaded = false;

    std::unique_ptr<CommandSet> m_commands;
    std::unique_ptr<DocumentState> m_doc;
    std::unique_ptr<ColorScheme> m_scheme;
    std::unique_ptr<RangeColourer> m_range;
    std::unique_ptr<LiveColourer> m_live;
    std::unique_ptr<BackgroundColourer> m_background;
    std::unique_ptr<DocumentModes> m_modes;
    std::unique_ptr<CaretKeyboard> m_caret;
    std::unique_ptr<ChangeTracker> m_change;
    std::unique_ptr<NewDocuments> m_new;
    std::unique_ptr<ViewSettings> m_view;
    std::unique_ptr<BrowserToggle> m_browser;
    std::unique_ptr<FileOpener> m_opener;
    std::unique_ptr<FileSaver> m_saver;
    std::unique_ptr<ClosingProcedure> m_closing;
    std::unique_ptr<ClipboardCommands> m_clipboard;
    std::unique_ptr<FindCommands> m_find;
    std::unique_ptr<ReplaceCommands> m_replace;
    ReplaceDialog *m_replaceDialog = nullptr;   // a child of the window, hidden when closed
    std::unique_ptr<ShellOpener> m_shell;
    std::unique_ptr<HelpCommands> m_help;
#ifdef VOROR_UPDATE_CHECK
    std::unique_ptr<UpdateChk> m_update;
#endif
    std::unique_ptr<AuthoringCommands> m_authoring;
    std::unique_ptr<PreviewCommands> m_preview;
    std::unique_ptr<LivePreview> m_livePreview;
    QSplitter *m_editorSplit = nullptr;
    std::unique_ptr<PrintCommand> m_print;
    std::unique_ptr<WindowLayout> m_layout;
    std::unique_ptr<FileBrowser> m_fileBrowser;
    std::unique_ptr<KeyStatePanels> m_keyStates;
    std::unique_ptr<FileProgress> m_fileProgress;
    std::unique_ptr<RecentFiles> m_recent;
    QMenu *m_recentMenu = nullptr;
    std::unique_ptr<RecoveryJournal> m_recovery;
};
