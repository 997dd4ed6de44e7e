/*
 * Runs the compile command: it stops a running preview, shows an HTML document in the in-window
 * pane, or runs any other document as a batch program. showPreview writes the text plus
 * PageTrailer to a temporary page, turns the preview menus on, hides the toolbar and lays the pane
 * over the disabled working area; StopPreview undoes these and deletes the page. m_writtenPage
 * holds the page's path until it is deleted, and the destructor removes it while a preview is up.
 */
#include "PreviewCommands.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMainWindow>
#include <QToolBar>

#include <new>

#include "BatchRunner.h"
#include "PreviewPane.h"
#include "document/DocumentModes.h"
#include "document/DocumentState.h"
#include "document/MainUi.h"
#include "engine/file/FileErrors.h"
#include "platform/IPlatform.h"
#include "platform/IPrompts.h"
#include "webview/IPreviewBrowser.h"
#include "webview/WebViewPlugin.h"
#include "engine/view/TextEngineView.h"
#include "engine/file/TemporaryFiles.h"

const QString PreviewCommands::PageName = QStringLiteral("~VororTEMP69.HTM");
const QString PreviewCommands::PageTrailer = QStringLiteral("\n<!-- This is a tempory File HTLM -->\n");

namespace {

// The charset passed with the page, from the encoding saveCopy reports; UTF-8 for any other
// encoding.
QByteArray charsetOf(TextFileFormat::Encoding e)
{
    switch (e) {
    case TextFileFormat::Encoding::Utf16LE: return QByteArrayLiteral("utf-16le");
    case TextFileFormat::Encoding::Utf16BE: return QByteArrayLiteral("utf-16be");
    case TextFileFormat::Encoding::Windows1252: return QByteArrayLiteral("windows-1252");
    default: return QByteArrayLiteral("utf-8");
    }
}

} // namespace

PreviewCommands::PreviewCommands(TextEngineView &editor, DocumentState &doc, DocumentModes &modes,
                                 MainUi &ui, PreviewPane &pane, QMainWindow &window,
                                 IPrompts &prompts, IPlatform &platform)
    : m_editor(editor), m_doc(doc), m_modes(modes), m_ui(ui), m_pane(pane), m_window(window), m_prompts(prompts),
      m_platform(platform), m_batch(std::make_unique<BatchRunner>(editor, prompts, platform))
{
}

PreviewCommands::~PreviewCommands()
{
    // A page still shown when the program ends goes with it.
    if (previewing() && !m_writtenPage.isEmpty())
        TemporaryFiles::remove(m_writtenPage);
}

bool PreviewCommands::previewing() const
{
    return m_modes.previewMenusShown();
}

void PreviewCommands::MM_Comple_Click()
{
    if (previewing()) {
        StopPreview();
        return;
    }
    // HtmlOn of -1 selects the page preview; any other value runs the document as a batch program.
    if (m_doc.HtmlOn == -1)
        showPreview();
    else
        m_batch->run();
}

QString PreviewCommands::baseFolder() const
{
    // Used as the page's base folder: the saved file's folder, or the current folder for an
    // unsaved file or one whose folder no longer exists.
    if (!m_doc.CurrentFile.isEmpty()) {
        const QFileInfo file(m_doc.CurrentFile);
        if (file.absoluteDir().exists())
            return file.absolutePath();
    }
    return QDir::currentPath();
}

void PreviewCommands::showPreview()
{
    const TemporaryFiles files(m_platform.programFolder());
    const QString path = files.pathOf(PageName);
    // written starts as the file's encoding and is handed to saveCopy, and the page's charset is
    // taken from it afterwards.
    TextFileFormat::Encoding written = m_editor.fileFormat().encoding;
    FileError err;
    if (path.isEmpty()) {
        // Having no temporary path is reported as an access error on the program folder.
        err = FileErrors::fromErrno(EACCES, m_platform.programFolder());
    } else {
        err = m_editor.saveCopy(PageTrailer, [&](const TextFileIo::PieceSource &source) {
            return TemporaryFiles::write(path, source);
        }, &written);
    }
    m_doc.markDocTextStale();
    if (!err.ok()) {
        // Nothing is shown and nothing changes: the program stays idle.
        m_prompts.msgBox(tr("The preview page could not be written.\r\n") + path
                             + tr("\r\nError Code") + FileErrors::quotedNumber(err.number)
                             + QLatin1Char(' ') + err.description,
                         48, QStringLiteral("Voror"));
        return;
    }
    // Kept for StopPreview, which deletes the page; PreviewFile is the public copy that
    // StopPreview clears.
    m_writtenPage = path;
    PreviewFile = path;

    // With in-window preview off, the page is only written and the main window is minimised.
    if (!m_ui.PreViewMainWeb->isChecked()) {
        m_window.showMinimized();
        return;
    }

    // The menus switch before the pane is tried; the fallback below switches them back.
    m_modes.setPreviewMenus(true);
    bool shown = false;
    try {
        m_ui.Toolbar->hide();
        // The window's layout takes the toolbar out now, not at the next
        // event pass, so the pane covers the whole working area from its
        // first frame.
        if (QLayout *layout = m_window.layout())
            layout->activate();
        fitPane();
        IPreviewBrowser *view = m_pane.browser();
        if (view) {
            setWorkingAreaEnabled(false);
            m_pane.show();
            m_pane.raise();
            view->NavigatePage(path, baseFolder(), PageName, charsetOf(written));
            // Keys typed during the preview go to the page.
            view->widget()->setFocus(Qt::OtherFocusReason);
            shown = true;
        }
    } catch (const std::exception &) {
        shown = false;
    }
    if (shown)
        return;

    // The pane cannot be used: in-window preview stays off for this run.
    // Without the web view plugin the user is told why.
    if (!m_pane.browserUnavailableReason().isEmpty())
        m_prompts.msgBox(WebViewPlugin::unavailableMessage(m_pane.browserUnavailableReason()), 48,
                         QStringLiteral("Voror"));
    // The fallback reverses each step above, unchecks PreViewMainWeb so later previews skip the
    // pane, and minimises the window as when in-window preview is off.
    setWorkingAreaEnabled(true);
    m_ui.PreViewMainWeb->setChecked(false);
    m_modes.setPreviewMenus(false);
    m_ui.Toolbar->show();
    m_pane.hide();
    m_window.showMinimized();
}

void PreviewCommands::fitPane()
{
    QWidget *area = m_pane.parentWidget();
    if (!area)
        return;
    // The pane fills its parent's whole rectangle, covering the working area.
    m_pane.setGeometry(area->rect());
}

void PreviewCommands::setWorkingAreaEnabled(bool enabled)
{
    // While the pane shows, nothing under it takes keys or clicks.
    if (!enabled) {
        QWidget *area = m_pane.parentWidget();
        if (!area)
            return;
        // Only direct children that are enabled now are disabled and remembered, so widgets
        // already disabled stay disabled when the area is enabled again.
        for (QWidget *w : area->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w != &m_pane && w->isEnabled()) {
                w->setEnabled(false);
                m_disabled.append(w);
            }
        }
        return;
    }
    for (const QPointer<QWidget> &w : std::as_const(m_disabled)) {
        // QPointer turns a widget deleted meanwhile into null, and it is skipped.
        if (w)
            w->setEnabled(true);
    }
    m_disabled.clear();
}

void PreviewCommands::StopPreview()
{
    m_modes.setPreviewMenus(false);
    m_ui.Toolbar->show();
    PreviewFile.clear();
    m_pane.hide();
    setWorkingAreaEnabled(true);
    // The path is cleared only when removal succeeds; otherwise it stays in m_writtenPage.
    if (!m_writtenPage.isEmpty() && TemporaryFiles::remove(m_writtenPage))
        m_writtenPage.clear();
    // The page is unloaded, not only stopped: its scripts and timers end.
    if (IPreviewBrowser *view = m_pane.existingBrowser())
        view->Unload();
    m_window.activateWindow();
    // Keys went to the page during the preview; they go back to the editor.
    m_editor.setFocus();
}

void PreviewCommands::openInBrowser()
{
    const QString path = m_doc.CurrentFile;
    // Only a saved file that exists on disk can be opened in the browser.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_prompts.msgBox(tr("Save the page first: the browser opens the saved file."),
                         64, QStringLiteral("Voror"));
        return;
    }
    if (!m_platform.openWithDefault(QFileInfo(path).absoluteFilePath()))
        m_prompts.msgBox(tr("No browser could be started for\r\n") + path, 48,
                         QStringLiteral("Voror"));
}

void PreviewCommands::tbToolBar_ButtonClick(const QString &key)
{
    IPreviewBrowser *view = m_pane.existingBrowser();
    // editmode stops the preview even with no browser; the other keys need an existing browser,
    // and unknown keys do nothing.
    if (key == QLatin1String("editmode")) {
        StopPreview();
        return;
    }
    if (!view)
        return;
    if (key == QLatin1String("Back"))
        view->GoBack();
    else if (key == QLatin1String("Forward"))
        view->GoForward();
    else if (key == QLatin1String("Refresh"))
        view->Refresh();
    else if (key == QLatin1String("Stop"))
        view->Stop();
}

void PreviewCommands::PreViewWeb_WindowClosing()
{
    // Closing the page's window while previewing ends the preview as the editmode button does.
    if (previewing())
        StopPreview();
}
