#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class IPrompts;
class QWidget;

// The preview pane's browser as the program sees it: a widget of the web
// view plugin (IWebViewFactory) with the operations the preview uses. The
// widget owns the object: it goes with the widget's parent.
class IPreviewBrowser {
public:
    virtual ~IPreviewBrowser() = default;

    virtual QWidget *widget() = 0;
    // An address ("about:blank", "https://...") or a local file path.
    virtual void Navigate(const QString &address) = 0;
    // Shows the page file as if it were `name` in `folder` (relative
    // addresses resolve there); its bytes are read in `charset`. The
    // history starts afresh with this page.
    virtual void NavigatePage(const QString &pageFile, const QString &folder, const QString &name,
                              const QByteArray &charset) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Refresh() = 0;
    virtual void Stop() = 0;
    // Ends the shown page: its scripts and timers stop, the view shows a
    // blank page and keeps no history to go back into.
    virtual void Unload() = 0;
    // Called when the shown page asks to close its window (window.close()).
    virtual void setWindowClosingHandler(std::function<void()> handler) = 0;
    // The prompts that ask the shown page's questions (alert, confirm,
    // prompt); each question offers to stop the page.
    virtual void setPrompts(IPrompts *prompts) = 0;
    // Called when the shown page was stopped from one of its questions (or
    // for asking in a loop); the view is blank then.
    virtual void setPageStoppedHandler(std::function<void()> handler) = 0;
};
