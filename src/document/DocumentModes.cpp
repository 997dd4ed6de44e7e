#include "DocumentModes.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "DocumentState.h"
#include "MainUi.h"
#include "editor/IEditor.h"
#include "platform/IPrompts.h"

namespace {

const char *const StartCaption = QT_TRANSLATE_NOOP("Command", "&Start");
const char *const StopCaption = QT_TRANSLATE_NOOP("DocumentModes", "&Stop");

// What each kind offers. A new kind is a row here and a case in
// DocumentKinds::ofText / ofName.
struct KindMenus {
    bool htmlMenus;    // the Html menu shown
    bool run;          // Start (menu item and toolbar button) enabled
    bool textCase;     // TextCaseUL(0..2) and LINE5EDIT shown
    bool makeHtml;     // "Convert Text To Html" shown
    qint16 batchFile;  // BATCHFILE from a file's name or a new document
};

const KindMenus &menusOf(DocumentKind kind)
{
    //                                  html   run    case   make   BATCHFILE
    static const KindMenus plain     = {false, false, true,  true,  0};
    static const KindMenus html      = {true,  true,  false, false, 3};
    static const KindMenus batch     = {false, true,  true,  true,  1};
    static const KindMenus php       = {false, false, true,  false, 0};
    switch (kind) {
    case DocumentKind::Html: return html;
    case DocumentKind::Batch: return batch;
    case DocumentKind::Php: return php;
    case DocumentKind::Plain: break;
    }
    return plain;
}

} // namespace

DocumentModes::DocumentModes(MainUi &ui, DocumentState &doc, IEditor &editor, IPrompts &prompts)
    : m_ui(ui), m_doc(doc), m_editor(editor), m_prompts(prompts)
{
}

void DocumentModes::applyKind(DocumentKind kind, KindSource source)
{
    const KindMenus &row = menusOf(kind);
    if (source == KindSource::CommandLine) {
        // The command line's name shows its kind's items and leaves the
        // HTML mode alone; the text's verdict follows at once. It shows
        // "Convert Text To Html" with the text-case items for any kind.
        m_doc.setKind(kind);
        setHtmlMenus(row.htmlMenus);
        setRunAvailable(row.run);
        showTextCaseItems(row.textCase);
        return;
    }
    if (source == KindSource::FileName) {
        m_doc.BATCHFILE = row.batchFile;
        // A page's name switches the HTML menus on afresh.
        if (kind == DocumentKind::Html)
            m_doc.HtmlMenusOn = 0;
    }

    // The change handling's rules, which every source but the command line
    // shares.
    m_doc.setKind(kind);
    if (kind == DocumentKind::Html) {
        HTMLMode(-1);
    } else {
        HTMLMode(0);
        setHtmlToolbarEnabled(false);
        setRunAvailable(row.run);
        // The change handling leaves the Html menu of a batch program as it
        // was; a batch file's name hides it.
        if (kind != DocumentKind::Batch || source != KindSource::Text)
            setHtmlMenus(row.htmlMenus);
        showTextCaseItems(row.textCase);
        m_ui.makehltml->setVisible(row.makeHtml);
    }

    if (source == KindSource::NewDocument) {
        showKindMenus(kind);
        setHtmlToolbarEnabled(kind == DocumentKind::Html);
        m_doc.BATCHFILE = row.batchFile;
        setSaveTargets(false);
    }
}

void DocumentModes::showKindMenus(DocumentKind kind)
{
    const KindMenus &row = menusOf(kind);
    setHtmlMenus(row.htmlMenus);
    setRunAvailable(row.run);
    showTextCaseItems(row.textCase);
    m_ui.makehltml->setVisible(row.makeHtml);
}

void DocumentModes::setRunAvailable(bool available)
{
    m_ui.MM_Comple->setEnabled(available);
    m_ui.button[17]->setEnabled(available);
}

void DocumentModes::setHtmlMenus(bool shown)
{
    m_ui.MMHTML->menuAction()->setVisible(shown);
}

void DocumentModes::showTextCaseItems(bool visible, bool withMakeHtml)
{
    m_ui.TextCaseUL[0]->setVisible(visible);
    m_ui.TextCaseUL[1]->setVisible(visible);
    m_ui.TextCaseUL[2]->setVisible(visible);
    m_ui.LINE5EDIT->setVisible(visible);
    if (withMakeHtml)
        m_ui.makehltml->setVisible(visible);
}

void DocumentModes::setSaveTargets(bool saveExisting)
{
    setSaveAsEnabled(true);
    setSaveExistingEnabled(saveExisting);
}

void DocumentModes::setSaveExistingEnabled(bool enabled)
{
    m_ui.MMSaveExistingFile->setEnabled(enabled);
}

void DocumentModes::setSaveAsEnabled(bool enabled)
{
    m_ui.MMSave->setEnabled(enabled);
}

void DocumentModes::setHtmlToolbarEnabled(bool enabled)
{
    m_ui.HTMLTOOLBAR->setEnabled(enabled);
}

void DocumentModes::HTMLMode(qint16 onOrOff)
{
    m_ui.button[17]->setEnabled(onOrOff == -1);
    if (onOrOff == -1) {
        if (m_doc.HtmlMenusOn == 0) {
            showTextCaseItems(false);
            setRunAvailable(true);
            setHtmlMenus(true);
            m_doc.HtmlMenusOn = -1;
        }
        return;
    }
    m_doc.HtmlMenusOn = 0;
    setHtmlToolbarEnabled(false);
    m_editor.setSelColor(0u);
    showTextCaseItems(true);
}

void DocumentModes::setPreviewMenus(bool previewing)
{
    m_ui.MM_Comple->setText(previewing ? tr(StopCaption) : QCoreApplication::translate("Command", StartCaption));
    for (QMenu *menu : {m_ui.MMEdit, m_ui.MMHTML, m_ui.MMView}) {
        menu->menuAction()->setEnabled(!previewing);
        menu->setEnabled(!previewing);
    }
    m_ui.FileMenu1->menuAction()->setVisible(!previewing);
    m_ui.FileMenu2->menuAction()->setVisible(previewing);
}

bool DocumentModes::previewMenusShown() const
{
    return m_ui.MM_Comple->text() != QCoreApplication::translate("Command", StartCaption);
}

void DocumentModes::ShowCurrentFile()
{
    QLabel *panel = m_ui.panel[2];
    if (m_doc.CurrentFile.isEmpty()) {
        panel->setVisible(false);
        return;
    }
    panel->setVisible(true);
    QString n = m_doc.CurrentFile.toUpper();
    QString p = tr("Curent File: ");
    if (n.size() > 16) {
        n = n.right(16);
        // Either separator counts: paths here use '/', typed names may use '\'.
        int slash = -1;
        for (int i = 0; i < n.size(); ++i) {
            if (n.at(i) == QLatin1Char('/') || n.at(i) == QLatin1Char('\\')) {
                slash = i;
                break;
            }
        }
        if (slash >= 0)
            n = n.mid(slash);
        p = tr("Curent File: ..");
    }
    panel->setText(p + n);
    panel->setToolTip(p + n);
}

void DocumentModes::ShowFilePanel()
{
    m_ui.panel[1]->setText(m_doc.CurrentFile.isEmpty()
                               ? tr("File: < Untitled >")
                               : tr("File: ") + m_doc.CurrentFile);
}

bool DocumentModes::AskSaveChanges()
{
    for (;;) {
        if (m_doc.TextChanged != -1)
            return true;
        const int answer = m_prompts.msgBox(
            tr("The Document has changed.\r\n\r\nWould you like to save it?"), 67, QString());
        if (answer != IPrompts::Yes)
            return answer == IPrompts::No;
        const quint64 before = m_editor.textRevision();
        if (!m_saveAs || !m_saveAs())
            return false;
        // Saved; but a change made while the save's questions and messages
        // were shown (a screen reader edits through its own interface) is
        // not in the file: ask about it again rather than lose it.
        if (m_editor.textRevision() == before)
            return true;
    }
}
