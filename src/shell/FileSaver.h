#pragma once
#include <QCoreApplication>
#include <QString>
#include <functional>

class DocumentModes;
class DocumentState;
class FileList;
class FolderList;
class IEditor;
class IPrompts;
struct FileError;

// Save and Save As. A failed write is reported and leaves both the file on
// disk and the document's state as they were.
class FileSaver {
    Q_DECLARE_TR_FUNCTIONS(FileSaver)

public:
    FileSaver(IEditor &editor, DocumentState &doc, DocumentModes &modes,
              IPrompts &prompts, FolderList &dir1, FileList &file1);

    static const QString SaveFilter;
    // The question asked before saving over a file that another program
    // changed since the document last read or wrote it.
    static const QString ChangedOnDisk;

    // Writes the document to CurrentFile (Save As when it has none).
    // Returns whether the document was saved.
    bool Save();
    // Asks for a file name and writes the document there. Returns whether
    // the document was saved.
    bool SaveAs();

    // The folder the save dialog starts in; the working folder when unset.
    std::function<QString()> dialogFolder;
    // Run with the path of each file the document was saved to.
    std::function<void(const QString &)> fileWritten;

    // The save dialog's filter pair (0-based) that SaveAs would offer now.
    int filterIndexForKind() const;

    // True from the start of Save or SaveAs to its end, its questions and
    // the "File Saved" message included: commands wait for it to end as
    // they do for any question the program asks.
    bool saving() const { return m_saving > 0; }

private:
    enum class Outcome { Saved, Failed, Declined };
    // Writes the text to `path`; when the file's encoding cannot hold the
    // text, offers UTF-8 first. Failures are reported here.
    Outcome write(const QString &path);
    void reportFailure(const FileError &error);
    // Whether `path` is written as an HTML page (by the document's kind or
    // the file's extension).
    bool isPage(const QString &path) const;
    // Makes the page's META charset declaration say UTF-8, as one undo
    // step, keeping the caret and selection on the same text.
    // `start` and `length` give the declared label in the text.
    void declareUtf8(int start, int length);
    // After a successful write: the document is unchanged only when its
    // text is still the text written (it may have been edited through a
    // screen reader's interface while the outcome was shown).
    void markSavedIfUnchanged();
    // False when the file changed on disk and the user chose not to
    // overwrite it.
    bool overwriteAllowed(const QString &path);

    IEditor &m_editor;
    DocumentState &m_doc;
    DocumentModes &m_modes;
    IPrompts &m_prompts;
    FolderList &m_dir1;
    FileList &m_file1;
    // The pair the dialog had when it was last closed with a choice; kept
    // when the document's kind names none.
    int m_lastFilterIndex = 0;
    int m_saving = 0;                 // Save and SaveAs under way (they nest)
    quint64 m_writtenRevision = 0;    // the text revision the last write wrote
};
