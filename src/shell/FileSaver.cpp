#include "FileSaver.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include "DeclaredCharset.h"
#include "document/DocumentModes.h"
#include "document/DocumentState.h"
#include "editor/EditCommand.h"
#include "engine/file/FileErrors.h"
#include "lists/FileList.h"
#include "lists/FolderList.h"
#include "editor/IEditor.h"
#include "platform/IPrompts.h"

#include "engine/file/TextFileIo.h"

const QString FileSaver::ChangedOnDisk =
    QStringLiteral(QT_TRANSLATE_NOOP("FileSaver", "The file has been changed by another program since it was opened."));

const QString FileSaver::SaveFilter = QStringLiteral(QT_TRANSLATE_NOOP("FileSaver",
    "Text Document (*.txt)|*.txt|Batch File |*.bat|Html Document|*.htm;*.html|"
    "PHP Script (*.php)|*.php|Cascading Style Sheet(*.CSS)|*.css|"
    "Zidizav Ir Orared Job file (*.job)|*.job|Configuration Settings (*.ini)|*.INI|"
    "Log file (*.log)|*.log|Config.sys|config.sys|Java (*.java)|*.jav*|ASP (*.asp)|*.asp|"
    "All Files (*.*)|*.*"));

FileSaver::FileSaver(IEditor &editor, DocumentState &doc, DocumentModes &modes,
                     IPrompts &prompts, FolderList &dir1, FileList &file1)
    : m_editor(editor), m_doc(doc), m_modes(modes), m_prompts(prompts), m_dir1(dir1),
      m_file1(file1)
{
}

namespace {

struct SavingMark {
    int &depth;
    explicit SavingMark(int &d) : depth(d) { ++depth; }
    ~SavingMark() { --depth; }
};

} // namespace

bool FileSaver::Save()
{
    const SavingMark mark(m_saving);
    if (m_doc.CurrentFile.isEmpty())
        return SaveAs();
    if (!overwriteAllowed(m_doc.CurrentFile))
        return false;
    if (write(m_doc.CurrentFile) != Outcome::Saved)
        return false;
    // Clean as soon as the file holds the text (the recovery journal goes
    // before the message waits for the user); an edit made while the
    // message shows marks the document changed again.
    markSavedIfUnchanged();
    m_prompts.msgBox(tr("File Saved %1").arg(m_doc.CurrentFile), 64, tr("SAVE"));
    return true;
}

int FileSaver::filterIndexForKind() const
{
    // Later tests win; the pairs are "Batch File ", "Html Document" and
    // "PHP Script (*.php)".
    int index = m_lastFilterIndex;
    if (m_doc.BATCHFILE == 1)
        index = 1;
    if (m_doc.HtmlOn == -1)
        index = 2;
    if (m_doc.PhpModeOn == -1)
        index = 3;
    return index;
}

bool FileSaver::SaveAs()
{
    const SavingMark mark(m_saving);
    FileDialogRequest req;
    req.title = tr("File Save As");
    req.filter = tr(SaveFilter.toUtf8().constData());
    req.filterIndex = filterIndexForKind();
    req.initialFile = m_doc.CurrentFile;
    req.initialFolder = dialogFolder ? dialogFolder() : QDir::currentPath();
    req.overwritePrompt = true;
    const FileDialogResult chosen = m_prompts.saveFile(req);
    if (!chosen.accepted || chosen.path.isEmpty())
        return false;
    m_lastFilterIndex = chosen.filterIndex;
    const QString path = QFileInfo(chosen.path).absoluteFilePath();
    // The dialog leaves its folder as the current one; the browser follows.
    QDir::setCurrent(QFileInfo(path).absolutePath());

    if (write(path) != Outcome::Saved)
        return false;
    m_doc.markClean();
    m_modes.setSaveExistingEnabled(true);
    m_prompts.msgBox(tr("File Saved "), 64, tr("SAVE AS"));

    m_dir1.setPath(QDir::currentPath());
    m_file1.setPath(m_dir1.path());
    m_doc.CurrentFile = path;
    if (fileWritten)
        fileWritten(path);
    m_modes.ShowFilePanel();
    m_modes.ShowCurrentFile();
    m_file1.refresh();
    markSavedIfUnchanged();
    return true;
}

void FileSaver::markSavedIfUnchanged()
{
    if (m_editor.textRevision() == m_writtenRevision)
        m_doc.markClean();
}

bool FileSaver::overwriteAllowed(const QString &path)
{
    const FileStamp known = m_editor.diskStamp(path);
    const FileStamp now = TextFileIo::stampOf(path);
    // Only a file this document read or wrote, and that is still there,
    // can have been changed behind its back.
    if (!known.valid || !now.valid || known.sameAs(now))
        return true;
    const int answer = m_prompts.msgBox(
        tr(ChangedOnDisk.toUtf8().constData()) + tr("\r\n\r\nChoose OK to overwrite it with this document, or Cancel to "
                                       "leave it as it is."),
        1 + 48, tr("SAVE"));
    return answer == IPrompts::OK;
}

bool FileSaver::isPage(const QString &path) const
{
    const QString upper = path.toUpper();
    return m_doc.HtmlOn == -1 || upper.endsWith(QLatin1String(".HTM")) || upper.endsWith(QLatin1String(".HTML"));
}

FileSaver::Outcome FileSaver::write(const QString &path)
{
    // A document that was not read from a file has no encoding of its own
    // yet: an HTML page is written in the charset it declares, so that a
    // browser shows it as typed; anything else in UTF-8.
    const bool page = isPage(path);
    if (!m_editor.encodingSettled()) {
        const auto declared = page ? DeclaredCharset::of(m_editor) : std::nullopt;
        m_editor.setSaveEncoding(declared.value_or(TextFileFormat::Encoding::Utf8));
    }
    // The text is not edited while a file job runs, so the revision taken
    // here is the one of the text written.
    m_writtenRevision = m_editor.textRevision();
    FileError err = m_editor.saveFile(path);
    if (err.number == FileError::Unencodable || err.number == FileError::Misread) {
        const QString why = err.number == FileError::Unencodable
            ? tr("Some characters of the text cannot be written in the file's encoding.")
            : tr("Written in the file's encoding (Windows-1252), the text would read back "
                             "as another text.");
        // A page that names another charset would be read by browsers in
        // that charset: its declaration changes with the encoding.
        using State = DeclaredCharset::Declaration::State;
        const DeclaredCharset::Declaration declared =
            page ? DeclaredCharset::find(m_editor.textRange(0, DeclaredCharset::ScanLength))
                 : DeclaredCharset::Declaration();
        const bool rewrite = declared.state == State::Parsed
            && DeclaredCharset::encodingFor(declared.label) != TextFileFormat::Encoding::Utf8;
        QString offer = why + tr("\r\n\r\nWould you like to save it as UTF-8?");
        if (rewrite) {
            offer += tr("\r\n\r\nThe page will be saved as UTF-8, and its META charset "
                                    "declaration will say UTF-8 (it now says ")
                + declared.label + QStringLiteral(").");
        } else if (declared.state == State::Unparseable) {
            offer += tr("\r\n\r\nThe page's META charset declaration cannot be read, so it "
                                    "will be left as it is: make it say UTF-8, or browsers may show "
                                    "the page wrongly.");
        }
        const int answer = m_prompts.msgBox(offer, 36, tr("SAVE"));
        if (answer != IPrompts::Yes)
            return Outcome::Declined;
        if (rewrite)
            declareUtf8(declared.start, declared.length);
        m_editor.useUtf8ForSaving();
        m_writtenRevision = m_editor.textRevision();
        err = m_editor.saveFile(path);
    }
    if (err.ok())
        return Outcome::Saved;
    reportFailure(err);
    return Outcome::Failed;
}

void FileSaver::declareUtf8(int start, int length)
{
    const QString label = QStringLiteral("UTF-8");
    const int delta = int(label.size()) - length;
    const int end = start + length;
    // The selection keeps to its text: offsets behind the label move with
    // the change in length, offsets inside it go to its end.
    const auto moved = [&](int offset) {
        if (offset >= end)
            return offset + delta;
        return offset > start ? start + int(label.size()) : offset;
    };
    const int selFrom = moved(m_editor.selStart());
    const int selTo = moved(m_editor.selStart() + m_editor.selLength());
    EditCommand command(m_editor);
    m_editor.setSelStart(start);
    m_editor.setSelLength(length);
    m_editor.setSelText(label);
    m_editor.setSelStart(selFrom);
    m_editor.setSelLength(selTo - selFrom);
    m_doc.markDocTextStale();
}

void FileSaver::reportFailure(const FileError &error)
{
    // Each message keeps its words; the line under it names the file and
    // the system's reason, so that the user knows what to change. A file
    // that could not be opened because the program has no file descriptors
    // left is not read-only: the general message says what happened.
    const bool noDescriptors = error.systemError == EMFILE || error.systemError == ENFILE;
    switch (noDescriptors ? 0 : error.number) {
    case 61:
        m_prompts.msgBox(FileErrors::withDetail(tr("Can't Save File, The Disk is Full"), error), 0, tr("DISK ERROR"));
        break;
    case 76:
        m_prompts.msgBox(FileErrors::withDetail(tr("Can't Open Path"), error), 0, tr("ERROR"));
        break;
    case 70:
    case 75:
        m_prompts.msgBox(FileErrors::withDetail(tr("Can't Save File, The File is Set To Read-Only\r\n")
                                                    + error.description,
                                                error),
                         48, tr("File ERROR"));
        break;
    default:
        m_prompts.msgBox(FileErrors::withDetail(tr("Error # ") + FileErrors::quotedNumber(error.number)
                                                    + QLatin1Char('\r') + error.description,
                                                error),
                         0, tr("Error"));
        break;
    }
}
