#pragma once
#include <QByteArray>
#include <QString>
#include <QWidget>

class ILivePreviewPages;
class IPrompts;

// The live pane: holds the web view plugin's pages (ILivePreviewPages),
// made at the first page shown, so that the web engine loads only when the
// live preview first shows something. When the plugin cannot be loaded
// the pane says why (and does not try again), and the document is not
// touched.
class LivePreviewView : public QWidget {
    Q_OBJECT
public:
    explicit LivePreviewView(QWidget *parent = nullptr);

    // Shows `bytes` as the page `name` in `folder` (relative addresses
    // resolve there), read in `charset`. Nothing is written to disk.
    void showPage(const QByteArray &bytes, const QString &folder, const QString &name,
                  const QByteArray &charset);
    // Forgets the page: the views go blank.
    void clear();

    // The web view that is shown; null before the first page or without
    // the plugin.
    QWidget *shownView() const;
    // The reason the pages cannot be shown; empty while they can.
    QString unavailableReason() const { return m_unavailable; }
    // The prompts that ask the pages' questions.
    void setPrompts(IPrompts *prompts);

signals:
    // A new page has loaded and is now shown.
    void refreshed();
    // A page was stopped from one of its questions (or for asking in a
    // loop).
    void pageStopped();

private:
    bool ensurePages();

    ILivePreviewPages *m_pages = nullptr;
    IPrompts *m_prompts = nullptr;
    QString m_unavailable;
};
