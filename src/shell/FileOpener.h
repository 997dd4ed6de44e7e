#pragma once
#include <QCoreApplication>
#include <QString>
#include <functional>

#include "engine/file/FileStamp.h"

class BrowserToggle;
class DocumentModes;
class DocumentState;
class FileList;
class FolderList;
class IEditor;
class IPlatform;
class IPrompts;
struct FileError;
struct MainUi;

// Opening documents: through the open dialog, by a click in the file list
// and from the command line. A file that cannot be read is reported and
// leaves the open document as it was.
class FileOpener {
    Q_DECLARE_TR_FUNCTIONS(FileOpener)

public:
    FileOpener(IEditor &editor, DocumentState &doc, MainUi &ui, DocumentModes &modes,
               IPrompts &prompts, IPlatform &platform, FolderList &dir1, FileList &file1,
               BrowserToggle &browser);

    static const QString OpenFilter;

    // File > Open: the save-changes question, then the open dialog.
    void MMOpen_Click();
    void OpenDialog();
    // Reads the file at `path` into the editing area and sets the document
    // kind from its name and then from its text. False (with a message
    // shown, nothing changed) when the file could not be read.
    bool LoadDocument(const QString &path);
    // A click on `name` in the file list.
    void File1_Click(const QString &name);
    // Opens `path` as a click in the file list does (the save-changes
    // question first): for dropped files and the Recent Files menu.
    bool openDocument(const QString &path);
    // Loads the file named on the command line.
    void CMDLOAD();

    // Run when the main window becomes active: when the open document is
    // unchanged and its file was changed on disk by another program since
    // it was read or written, offers to read it again.
    void offerReloadIfChanged();
    static const QString ReloadQuestion;

    // `folder` and `name` joined by one separator; a folder that already
    // ends with a separator (a root) gets none added.
    static QString joinFolderAndName(const QString &folder, const QString &name);

    // Run after a document was read and its kind and colours decided.
    std::function<void()> opened;
    // Run with the path of each file read into the editing area.
    std::function<void(const QString &)> fileRead;
    // The folder the open dialog starts in; the working folder when unset.
    std::function<QString()> dialogFolder;

    static const QString BinaryQuestion;   // "%1 does not look like a text file ..."

private:
    void applyCommandLineKind(const QString &upperName);
    bool loadDocumentUnguarded(const QString &path);
    void cmdLoadUnguarded();
    // `path` names the file that could not be opened.
    void reportLoadFailure(const FileError &error, const QString &path);
    void reportCommandLineFailure(const FileError &error, const QString &name);
    // Asks before reading a file that does not look like text; true to go on.
    bool confirmBinary(const QString &path);
    // Runs the text-change handling again on the unchanged text, so that the
    // text's first characters have the last word on the document kind.
    void classifyTextAgain();

    IEditor &m_editor;
    DocumentState &m_doc;
    MainUi &m_ui;
    DocumentModes &m_modes;
    IPrompts &m_prompts;
    IPlatform &m_platform;
    FolderList &m_dir1;
    FileList &m_file1;
    BrowserToggle &m_browser;
    // The disk state whose reload the user declined, so it is not offered twice.
    FileStamp m_declinedReload;
    bool m_offeringReload = false;
};
