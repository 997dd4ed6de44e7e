#pragma once
#include <QFrame>
#include <functional>

class IPreviewBrowser;
class IPrompts;
class QToolBar;

// The preview pane `PreWebFra`: the small toolbar `tbToolBar` on top and
// the browser `PreViewWeb` below it. The browser (and with it the web
// engine) is created the first time it is needed, and then starts on the
// address given to setInitialAddress().
class PreviewPane : public QFrame {
    Q_OBJECT
public:
    explicit PreviewPane(QWidget *parent = nullptr);

    QToolBar *tbToolBar() const { return m_toolbar; }
    // The browser, created on first use (with it the web view plugin is
    // loaded); null when it cannot be created, with the reason in
    // browserUnavailableReason().
    IPreviewBrowser *browser();
    // The browser if it exists already.
    IPreviewBrowser *existingBrowser() const { return m_browser; }
    QString browserUnavailableReason() const { return m_unavailable; }
    void setInitialAddress(const QString &address) { m_initialAddress = address; }
    // The prompts that ask the shown page's questions.
    void setPrompts(IPrompts *prompts) { m_prompts = prompts; }

    // Makes the browser (by default through the web view plugin); tests
    // replace it to stand for an engine that fails.
    using BrowserFactory = std::function<IPreviewBrowser *(QWidget *parent)>;
    void setBrowserFactory(BrowserFactory factory) { m_factory = std::move(factory); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

signals:
    // A button of tbToolBar, by its key.
    void buttonClicked(const QString &key);
    // The shown page asked to close its window.
    void windowClosing();

private:
    QToolBar *m_toolbar = nullptr;
    IPreviewBrowser *m_browser = nullptr;
    QString m_unavailable;
    bool m_iconsSet = false;
    QString m_initialAddress = QStringLiteral("about:blank");
    BrowserFactory m_factory;
    IPrompts *m_prompts = nullptr;
};
