#pragma once
#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class BatchRunner;
class DocumentModes;
class DocumentState;
class IPlatform;
class IPrompts;
class PreviewPane;
class QMainWindow;
class TextEngineView;
struct MainUi;

// The Run command (F5): previews an HTML document in the pane over the
// working area, or runs any other document as a batch program; and the
// preview's own commands.
class PreviewCommands {
    Q_DECLARE_TR_FUNCTIONS(PreviewCommands)

public:
    static const QString PageName;   // "~VororTEMP69.HTM"
    static const QString PageTrailer;   // the comment line after the text

    PreviewCommands(TextEngineView &editor, DocumentState &doc, DocumentModes &modes, MainUi &ui,
                    PreviewPane &pane, QMainWindow &window, IPrompts &prompts, IPlatform &platform);
    ~PreviewCommands();

    void MM_Comple_Click();
    void StopPreview();
    void tbToolBar_ButtonClick(const QString &key);
    // The shown page asked to close its window: the close is allowed.
    void PreViewWeb_WindowClosing();
    // Opens the saved page in the user's default browser; an untitled
    // document has none and is told so.
    void openInBrowser();
    // Fits the pane over the working area (the resize rule).
    void fitPane();

    bool previewing() const;
    // The page file while a preview is shown; empty otherwise.
    QString PreviewFile;

private:
    void showPreview();
    void setWorkingAreaEnabled(bool enabled);
    // The folder that the page's relative addresses resolve against.
    QString baseFolder() const;

    TextEngineView &m_editor;
    DocumentState &m_doc;
    DocumentModes &m_modes;
    MainUi &m_ui;
    PreviewPane &m_pane;
    QMainWindow &m_window;
    IPrompts &m_prompts;
    IPlatform &m_platform;
    std::unique_ptr<BatchRunner> m_batch;
    QList<QPointer<QWidget>> m_disabled;   // what the pane disabled under it
    QString m_writtenPage;   // the page file last written, until it is deleted
};
