#include "FileOpener.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <cerrno>

#include "BrowserToggle.h"
#include "CommandLine.h"
#include "document/DocumentModes.h"
#include "document/DocumentState.h"
#include "document/MainUi.h"
#include "engine/file/BinaryContent.h"
#include "editor/EditorSearch.h"
#include "engine/file/FileErrors.h"
#include "engine/view/FileJob.h"
#include "lists/FileList.h"
#include "lists/FolderList.h"
#include "editor/IEditor.h"
#include "platform/IPlatform.h"
#include "platform/IPrompts.h"
#include "engine/file/MemoryBudget.h"
#include "engine/file/TextFileIo.h"

#include <new>

namespace {

const QString kAppTitle = QStringLiteral("Voror");

// The error numbers that mean the file is locked or access is denied.
bool isAccessError(int number)
{
    return number == 70 || number == 75;
}

// What a refused file costs and what the system can give, in plain words:
// the program goes on with `goingOn` (the document it holds).
QString tooLargeMessage(const QString &path, const QString &goingOn)
{
    QString text = QCoreApplication::translate("FileOpener", "The file is too large for the memory at hand:\r\n") + path;
    const qint64 size = QFileInfo(path).size();
    const qint64 needed = MemoryBudget::neededForFile(size);
    const qint64 room = MemoryBudget::available();
    if (size > MemoryBudget::LargestFile) {
        text += QCoreApplication::translate("FileOpener", "\r\nIt holds %1 MB; the editing area holds at most %2 MB.")
                    .arg(size >> 20)
                    .arg(MemoryBudget::LargestFile >> 20);
    } else if (room >= 0 && needed > room) {
        text += QCoreApplication::translate("FileOpener", "\r\nOpening it takes about %1 MB; the system can give %2 MB now.")
                    .arg(needed >> 20)
                    .arg(room >> 20);
    }
    return text + QStringLiteral("\r\n") + goingOn;
}

} // namespace

const QString FileOpener::OpenFilter = QStringLiteral(QT_TRANSLATE_NOOP("FileOpener",
    "All Documents|*.txt;*.bat;*.htm*;*.job;*.log;config.sys;*.ini;*.java;*.js;*.asp;*.css;*.php|"
    "Text document (*.txt)|*.txt|Batch File (*.bat)|*.bat|Html Document|*.htm;*.html|"
    "Zidizav Ir Orared Job file (*.job)|*.job|Configuration Settings (*.ini)|*.INI|"
    "Log file (*.log)|*.log|Config.sys|config.sys|Java File (*.java)|*.jav*|"
    "ASP File (*.asp)|*.asp|Cascading Style Sheet(*.CSS)|*.css|PHP Script (*.php) |*.php|"
    "All Files (*.*)|*.*"));

FileOpener::FileOpener(IEditor &editor, DocumentState &doc, MainUi &ui, DocumentModes &modes,
                       IPrompts &prompts, IPlatform &platform, FolderList &dir1, FileList &file1,
                       BrowserToggle &browser)
    : m_editor(editor), m_doc(doc), m_ui(ui), m_modes(modes), m_prompts(prompts),
      m_platform(platform), m_dir1(dir1), m_file1(file1), m_browser(browser)
{
}

QString FileOpener::joinFolderAndName(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

void FileOpener::MMOpen_Click()
{
    if (!m_modes.AskSaveChanges())
        return;
    OpenDialog();
}

void FileOpener::OpenDialog()
{
    FileDialogRequest req;
    req.title = tr("Open File");
    req.filter = tr(OpenFilter.toUtf8().constData());
    req.filterIndex = 0;
    req.initialFolder = dialogFolder ? dialogFolder() : QDir::currentPath();
    const FileDialogResult chosen = m_prompts.openFile(req);
    if (!chosen.accepted || chosen.path.isEmpty())
        return;
    if (LoadDocument(chosen.path))
        m_doc.markClean();
}

const QString FileOpener::BinaryQuestion = QStringLiteral(QT_TRANSLATE_NOOP("FileOpener",
    "%1 does not look like a text file (it holds NUL bytes or control characters in its "
    "first 64 KB).\r\n\r\nOpen it anyway?"));

bool FileOpener::confirmBinary(const QString &path)
{
    if (!BinaryContent::looksBinary(path))
        return true;
    // Yes and No, No the default: opening a program or a picture by mistake
    // is the likelier case.
    return m_prompts.msgBox(tr(BinaryQuestion.toUtf8().constData()).arg(QFileInfo(path).fileName()), 292, kAppTitle)
        == IPrompts::Yes;
}

const QString FileOpener::ReloadQuestion = QStringLiteral(QT_TRANSLATE_NOOP("FileOpener",
    "The file has been changed by another program.\r\n\r\nWould you like to load it again? "
    "(This document has no changes of its own.)"));

bool FileOpener::LoadDocument(const QString &path)
{
    // Running out of memory anywhere in the load (the text, the widget, the
    // change handling) keeps the document that was open.
    try {
        return loadDocumentUnguarded(path);
    } catch (const std::bad_alloc &) {
        reportLoadFailure(FileErrors::fromErrno(ENOMEM, path), path);
        return false;
    }
}

void FileOpener::offerReloadIfChanged()
{
    const QString path = m_doc.CurrentFile;
    // Not while a file is being read or written (the window then activates
    // and paints, but the document is not to be touched).
    if (m_offeringReload || FileJob::running() || path.isEmpty() || m_doc.TextChanged != 0)
        return;
    const FileStamp known = m_editor.diskStamp(path);
    const FileStamp now = TextFileIo::stampOf(path);
    if (!known.valid || !now.valid || known.sameAs(now) || m_declinedReload.sameAs(now))
        return;
    m_offeringReload = true;
    const int answer = m_prompts.msgBox(path + QStringLiteral("\r\n\r\n") + tr(ReloadQuestion.toUtf8().constData()), 36, kAppTitle);
    if (answer == IPrompts::Yes) {
        if (LoadDocument(path))
            m_doc.markClean();
    } else {
        m_declinedReload = now;
    }
    m_offeringReload = false;
}

bool FileOpener::loadDocumentUnguarded(const QString &path)
{
    if (!confirmBinary(path))
        return false;
    // The whole file is read before anything of the open document changes;
    // the kind, the file name and the menus follow only a successful read.
    const FileError err = m_editor.loadFile(path);
    if (!err.ok()) {
        reportLoadFailure(err, path);
        return false;
    }
    m_modes.applyKind(DocumentKinds::ofName(path.toUpper()), KindSource::FileName);
    m_doc.CurrentFile = path;
    m_doc.LoadedFile = path;
    // The load already ran the change handling; its verdict on the text has
    // to come after the name's, as it does when the name is set first.
    classifyTextAgain();
    m_doc.markDocTextStale();
    m_modes.ShowCurrentFile();
    m_modes.setSaveTargets(true);
    if (fileRead)
        fileRead(path);
    if (opened)
        opened();
    return true;
}

void FileOpener::reportLoadFailure(const FileError &error, const QString &path)
{
    if (error.number == 7) {
        m_prompts.msgBox(tooLargeMessage(path, tr("The open document is kept as it was.")), 0,
                         kAppTitle);
    } else if (isAccessError(error.number)) {
        m_prompts.msgBox(FileErrors::withDetail(tr("Can't open the file\r\n") + error.description, error), 48,
                         tr("ERROR"));
    } else {
        m_prompts.msgBox(FileErrors::withDetail(error.description, error), 1, tr("ERROR"));
    }
}

void FileOpener::File1_Click(const QString &name)
{
    openDocument(joinFolderAndName(m_file1.path(), name));
}

bool FileOpener::openDocument(const QString &path)
{
    if (!m_modes.AskSaveChanges())
        return false;
    if (!LoadDocument(path))
        return false;
    m_modes.setSaveTargets(true);
    m_doc.markClean();
    return true;
}

void FileOpener::CMDLOAD()
{
    try {
        cmdLoadUnguarded();
    } catch (const std::bad_alloc &) {
        // Start-up goes on with an empty document.
        reportCommandLineFailure(FileErrors::fromErrno(ENOMEM), CommandLine::fileNameOf(m_doc.CommandLineRaw));
        try {
            m_editor.setText(QString());
        } catch (const std::bad_alloc &) {
        }
    }
}

void FileOpener::cmdLoadUnguarded()
{
    // The upper-case form decides the kind; the name as given opens the
    // file, since names keep their case here. Only a name wholly in double
    // quotes has them removed.
    const QString name = CommandLine::fileNameOf(m_doc.CommandLineRaw);
    const QString upper = name.toUpper();
    const bool exists = QFileInfo::exists(name);
    if (exists && !confirmBinary(name)) {
        // Declined: start-up goes on with an empty, untitled document.
        m_editor.setText(QString());
        m_doc.markClean();
        return;
    }
    if (exists) {
        FileError err;
        try {
            err = m_editor.loadFile(name);
        } catch (const std::bad_alloc &) {
            err = FileErrors::fromErrno(ENOMEM, name);
        }
        if (!err.ok()) {
            reportCommandLineFailure(err, name);
            return;
        }
    } else {
        // Nothing on disk yet: an empty document under that name.
        m_platform.beep();
        m_editor.setText(QString());
    }
    applyCommandLineKind(upper);
    m_doc.CurrentFile = QFileInfo(name).absoluteFilePath();
    m_modes.ShowCurrentFile();
    classifyTextAgain();
    // As after File > Open: the document matches what is on disk, and a
    // loaded file can be saved back to its place.
    if (exists)
        m_modes.setSaveExistingEnabled(true);
    m_doc.markClean();
    if (exists && fileRead)
        fileRead(m_doc.CurrentFile);
    if (opened)
        opened();
}

void FileOpener::applyCommandLineKind(const QString &upperName)
{
    const DocumentKind kind = DocumentKinds::ofName(upperName);
    m_modes.applyKind(kind, KindSource::CommandLine);
    if (kind == DocumentKind::Batch) {
        m_dir1.setPath(QDir::currentPath());
    } else if (kind == DocumentKind::Html) {
        m_browser.MMAXMIN_TXTEDITOR_Click();
        // "&Body" only for a page this program generated.
        const QString marker = QStringLiteral("Generated by Rired Software Program ") + kAppTitle
            + QLatin1Char('.');
        m_ui.MM_InsHtml_body->setEnabled(EditorSearch::contains(m_editor, marker));
    }
}

void FileOpener::reportCommandLineFailure(const FileError &error, const QString &name)
{
    if (error.number == 7) {
        m_prompts.msgBox(tooLargeMessage(name, kAppTitle + tr(" goes on with an empty document.")), 0,
                         kAppTitle);
    } else if (error.number == 53) {
        m_prompts.msgBox(FileErrors::withDetail(tr("File Not Found!"), error), 0, kAppTitle);
    } else {
        m_prompts.msgBox(FileErrors::withDetail(tr("Error Code ") + FileErrors::quotedNumber(error.number)
                                                    + QLatin1Char(' ') + error.description,
                                                error),
                         1, tr("ERROR"));
    }
}

void FileOpener::classifyTextAgain()
{
    EditorEvents &events = m_editor.events();
    if (events.change)
        events.change();
}
