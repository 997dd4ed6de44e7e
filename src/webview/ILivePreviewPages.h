#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class IPrompts;
class QWidget;

// The live pane's pages as the program sees them: a widget of the web view
// plugin (IWebViewFactory) that shows a page held in memory and replaces it
// only once the next one has loaded. The widget owns the object.
class ILivePreviewPages {
public:
    virtual ~ILivePreviewPages() = default;

    virtual QWidget *widget() = 0;
    // Shows `bytes` as the page `name` in `folder` (relative addresses
    // resolve there), read in `charset`. Nothing is written to disk.
    virtual void showPage(const QByteArray &bytes, const QString &folder, const QString &name,
                          const QByteArray &charset) = 0;
    // Forgets the page: the views go blank.
    virtual void clear() = 0;
    // The web view that is shown.
    virtual QWidget *shownView() const = 0;
    // Called when a new page has loaded and is shown.
    virtual void setRefreshedHandler(std::function<void()> handler) = 0;
    // The prompts that ask the pages' questions, as IPreviewBrowser's.
    virtual void setPrompts(IPrompts *prompts) = 0;
    // Called when a page was stopped from one of its questions.
    virtual void setPageStoppedHandler(std::function<void()> handler) = 0;
};
