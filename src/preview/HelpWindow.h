#pragma once
#include <QUrl>
#include <QWidget>

class IPlatform;
class QTextBrowser;

// The help viewer: a window that shows the program's help file (an HTML
// document) at a topic, which is an anchor of the file. Links between
// topics stay in the window; web and mail addresses go to the desktop.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(IPlatform &platform, QWidget *parent = nullptr);

    // Shows `file` at the anchor of topic `topic` and brings the window up.
    // A missing or unreadable file is reported in the window itself.
    void showTopic(const QString &file, int topic);

    QTextBrowser *browser() const { return m_browser; }
    // True while the window shows the report of a file it could not read.
    bool showingError() const { return m_error; }

    // Sizes and places the window wholly inside the available area of its
    // screen (it is taller than a small screen).
    void fitToScreen();

private:
    void followLink(const QUrl &url);

    IPlatform &m_platform;
    QTextBrowser *m_browser = nullptr;
    bool m_error = false;
    bool m_placed = false;
};
