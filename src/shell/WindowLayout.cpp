/*
 * Keeps the main window's layout in step with its size and state. It filters the events of the
 * window and of its central widget and runs Form_Resize() on each resize or state change.
 * MMView_Maxmize_Click() switches the window between maximized and normal.
 */
#include "WindowLayout.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QWidget>

#include "document/DocumentState.h"
#include "document/MainUi.h"

WindowLayout::WindowLayout(QMainWindow &window, MainUi &ui, DocumentState &doc, QWidget &frame1,
                           std::function<void()> fitPreview)
    : m_window(window), m_ui(ui), m_doc(doc), m_frame1(frame1),
      m_fitPreview(std::move(fitPreview))
{
    m_window.installEventFilter(this);
    // Only the central widget present at construction is watched.
    if (QWidget *area = m_window.centralWidget())
        area->installEventFilter(this);
}

bool WindowLayout::eventFilter(QObject *watched, QEvent *event)
{
    const bool areaResized = watched == m_window.centralWidget() && event->type() == QEvent::Resize;
    const bool windowChanged = watched == &m_window
        && (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange);
    if (areaResized || windowChanged)
        Form_Resize();
    // Events are never consumed here; they still reach their targets.
    return QObject::eventFilter(watched, event);
}

void WindowLayout::Form_Resize()
{
    // The preview is fitted even while the window is minimized, since this comes before the early
    // return.
    if (m_ui.PreViewMainWeb->isChecked() && m_fitPreview)
        m_fitPreview();
    const Qt::WindowStates state = m_window.windowState();
    if (state & Qt::WindowMinimized)
        return;
    m_ui.MMView_Maxmize->setText((state & Qt::WindowMaximized) ? tr("Normal Window")
                                                               : tr("Maximzed Window"));
    // The panel is shown exactly while the browser is; the box layout gives
    // the editing area the rest of the width.
    m_frame1.setVisible(m_doc.FRM_status == 0);
}

void WindowLayout::MMView_Maxmize_Click()
{
    const Qt::WindowStates state = m_window.windowState();
    // A click while the window is minimized changes nothing.
    if (state & Qt::WindowMinimized)
        return;
    if (state & Qt::WindowMaximized) {
        m_ui.MMView_Maxmize->setText(tr("Maximzed Window"));
        m_window.setWindowState(state & ~Qt::WindowMaximized);
    } else {
        m_ui.MMView_Maxmize->setText(tr("Normal Window"));
        m_window.setWindowState(state | Qt::WindowMaximized);
    }
}
