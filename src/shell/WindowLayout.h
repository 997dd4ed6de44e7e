#pragma once
#include <QObject>
#include <functional>

class DocumentState;
class QMainWindow;
class QWidget;
struct MainUi;

// The main window's layout rules, applied on every change of the window's
// size or state: the file browser panel keeps its width on the left while
// it is shown, the editing area takes the rest, the file list takes the
// height the window gains, the preview pane covers the working area, and
// the View menu's window-size item names the state it would switch to.
class WindowLayout : public QObject {
    Q_OBJECT
public:
    WindowLayout(QMainWindow &window, MainUi &ui, DocumentState &doc, QWidget &frame1,
                 std::function<void()> fitPreview);

    void Form_Resize();
    void MMView_Maxmize_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMainWindow &m_window;
    MainUi &m_ui;
    DocumentState &m_doc;
    QWidget &m_frame1;
    std::function<void()> m_fitPreview;
};
