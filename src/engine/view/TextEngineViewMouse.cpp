// Mouse, wheel and drag and drop of the text engine's editing area.
#include "engine/view/TextEngineView.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QUrl>
#include <QWheelEvent>

namespace {

int shiftState(Qt::KeyboardModifiers mods)
{
    return (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0)
        | (mods & Qt::AltModifier ? 4 : 0);
}

constexpr int kAutoScrollMs = 50;

} // namespace

void TextEngineView::mousePressEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    const int at = offsetAt(pos);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (e->button() == Qt::LeftButton) {
        const bool triple = now - m_lastDoubleClick < QGuiApplication::styleHints()->mouseDoubleClickInterval()
            && (pos - m_doubleClickPos).manhattanLength() < QApplication::startDragDistance();
        if (triple) {
            selectLineAt(at);
            m_selecting = false;
        } else if (!(e->modifiers() & Qt::ShiftModifier) && m_doc.selLength() > 0 && at >= m_doc.selStart()
                   && at < m_doc.selEnd()) {
            // Pressing inside the selection may start dragging it.
            m_dragPending = true;
            m_pressPos = pos;
        } else {
            m_doc.setSelection((e->modifiers() & Qt::ShiftModifier) ? m_doc.anchor() : at, at);
            m_selecting = true;
            m_lastMousePos = pos;
            m_desiredX = -1;
            ensureCaretVisible();
            copySelection(true);
        }
    } else if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // The X11 way: the text last selected anywhere lands at the click.
        const QMimeData *primary = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
        if (primary && primary->hasText()) {
            const QString text = primary->text();   // read before the caret moves and re-sets it
            m_doc.setSelStart(at);
            m_doc.replaceSelection(text);
            ensureCaretVisible();
            notifyChange();
        }
    }
    if (m_events.mouseDown) {
        int button = 0;
        switch (e->button()) {
        case Qt::LeftButton: button = 1; break;
        case Qt::RightButton: button = 2; break;
        case Qt::MiddleButton: button = 4; break;
        default: break;
        }
        m_events.mouseDown(button, shiftState(e->modifiers()), e->globalPosition().toPoint());
    }
    e->accept();
}

void TextEngineView::startDrag()
{
    m_dragPending = false;
    auto *mime = new QMimeData;
    mime->setText(m_doc.selText());   // text/plain for every drop target
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    const int start = m_doc.selStart(), len = m_doc.selLength();
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (m_dropAt >= 0) {
        m_dropAt = -1;
        viewport()->update();
    }
    if (action == Qt::MoveAction && drag->target() != viewport() && drag->target() != this) {
        // Moved to another widget: take the text out here.
        m_doc.setSelection(start, start + len);
        m_doc.replaceSelection(QString());
        ensureCaretVisible();
        notifyChange();
    }
}

void TextEngineView::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (m_dragPending && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        startDrag();
        return;
    }
    if (m_selecting && (e->buttons() & Qt::LeftButton)) {
        m_lastMousePos = pos;
        m_doc.setSelection(m_doc.anchor(), offsetAt(pos));
        ensureCaretVisible();
        // Held above, below or beside the view, the text keeps scrolling.
        if (viewport()->rect().contains(pos))
            m_autoScroll.stop();
        else if (!m_autoScroll.isActive())
            m_autoScroll.start(kAutoScrollMs, this);
    }
}

void TextEngineView::autoScrollStep()
{
    if (m_dropAt >= 0) {
        // Dragged text held at an edge: the view scrolls towards it a line
        // (or a few characters) at a time, the drop place with it.
        const QRect r = viewport()->rect();
        const int edge = m_lineHeight;
        QScrollBar *v = verticalScrollBar();
        if (m_lastMousePos.y() < edge)
            v->setValue(v->value() - 1);
        else if (m_lastMousePos.y() >= r.height() - edge)
            v->setValue(v->value() + 1);
        if (m_lastMousePos.x() < edge)
            setHOffset(hOffset() - qCeil(m_advance) * 2);
        else if (m_lastMousePos.x() >= r.width() - edge)
            setHOffset(hOffset() + qCeil(m_advance) * 2);
        m_dropAt = offsetAt(m_lastMousePos);
        viewport()->update();
        return;
    }
    if (!m_selecting) {
        m_autoScroll.stop();
        return;
    }
    // The caret follows the mouse beyond the edge; keeping it visible
    // scrolls, further for a mouse further out.
    m_doc.setSelection(m_doc.anchor(), offsetAt(m_lastMousePos));
    ensureCaretVisible();
}

void TextEngineView::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_dragPending) {
        // A click inside the selection without dragging puts the caret there.
        m_dragPending = false;
        m_doc.setSelStart(offsetAt(e->position().toPoint()));
        m_desiredX = -1;
    }
    m_autoScroll.stop();
    if (m_selecting)
        copySelection(true);
    m_selecting = false;
}

void TextEngineView::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        mousePressEvent(e);
        return;
    }
    m_lastDoubleClick = QDateTime::currentMSecsSinceEpoch();
    m_doubleClickPos = e->position().toPoint();
    selectWordAt(offsetAt(e->position().toPoint()));
    m_selecting = false;
    m_dragPending = false;
}

void TextEngineView::contextMenuEvent(QContextMenuEvent *e)
{
    // The main window shows its own popup menu on the right button, from
    // the mouse-down event.
    e->accept();
}

void TextEngineView::wheelEvent(QWheelEvent *e)
{
    // Touchpads and fine wheels send parts of a notch (120): they add up.
    m_wheelRest += e->angleDelta();
    const QPoint steps(m_wheelRest.x() / 120, m_wheelRest.y() / 120);
    m_wheelRest -= steps * 120;
    const bool sideways = (e->modifiers() & Qt::ShiftModifier) || e->angleDelta().x() != 0;
    if (sideways) {
        const int d = steps.x() != 0 ? steps.x() : steps.y();
        setHOffset(hOffset() - qint64(d) * qCeil(m_advance) * 8);
    } else {
        // Ctrl turns a page a notch, as the scroll bar does.
        const int lines = (e->modifiers() & Qt::ControlModifier) ? verticalScrollBar()->pageStep()
                                                                  : QApplication::wheelScrollLines();
        verticalScrollBar()->setValue(verticalScrollBar()->value() - steps.y() * lines);
    }
    e->accept();
}

// ---- drag and drop ---------------------------------------------------------------------

namespace {

// A drag of files from a file manager (their addresses, with their paths as
// text besides) is left to the window, which opens them; only text is
// dropped into the text.
bool carriesLocalFiles(const QMimeData *mime)
{
    if (!mime->hasUrls())
        return false;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            return true;
    }
    return false;
}

} // namespace

void TextEngineView::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasText() && !carriesLocalFiles(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TextEngineView::dragMoveEvent(QDragMoveEvent *e)
{
    if (!e->mimeData()->hasText() || carriesLocalFiles(e->mimeData())) {
        e->ignore();
        return;
    }
    const QPoint pos = e->position().toPoint();
    const int at = offsetAt(pos);
    if (at != m_dropAt) {
        m_dropAt = at;
        viewport()->update();
    }
    m_lastMousePos = pos;
    const bool atEdge = !viewport()->rect().adjusted(m_lineHeight, m_lineHeight, -m_lineHeight, -m_lineHeight).contains(pos);
    if (!atEdge)
        m_autoScroll.stop();
    else if (!m_autoScroll.isActive())
        m_autoScroll.start(kAutoScrollMs, this);
    e->acceptProposedAction();
}

void TextEngineView::dragLeaveEvent(QDragLeaveEvent *e)
{
    m_dropAt = -1;
    m_autoScroll.stop();
    viewport()->update();
    QAbstractScrollArea::dragLeaveEvent(e);
}

void TextEngineView::dropEvent(QDropEvent *e)
{
    m_dropAt = -1;
    m_autoScroll.stop();
    viewport()->update();
    if (!e->mimeData()->hasText() || carriesLocalFiles(e->mimeData())) {
        e->ignore();
        return;
    }
    const QString text = e->mimeData()->text();
    int at = offsetAt(e->position().toPoint());
    const bool fromHere = e->source() == this || e->source() == viewport();
    // Dragged within the view the selection moves, or with Ctrl is copied;
    // either way one undo step.
    if (fromHere && e->dropAction() == Qt::MoveAction) {
        const int start = m_doc.selStart(), end = m_doc.selEnd();
        if (at >= start && at <= end) {
            // Dropped onto itself: nothing moves.
            e->setDropAction(Qt::IgnoreAction);
            e->accept();
            return;
        }
        m_doc.beginCommand();
        m_doc.replaceSelection(QString());
        if (at > end)
            at -= end - start;
    } else {
        m_doc.beginCommand();
    }
    m_doc.setSelStart(at);
    m_doc.replaceSelection(text);
    m_doc.setSelection(at, m_doc.caret());
    m_doc.endCommand();
    e->acceptProposedAction();
    ensureCaretVisible();
    activateWindow();
    QAbstractScrollArea::setFocus(Qt::MouseFocusReason);
    notifyChange();
}
