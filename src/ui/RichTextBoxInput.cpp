// Keyboard and mouse input of the editing area.
#include "RichTextBox.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

// ---- input ---------------------------------------------------------------

int RichTextBox::virtualKey(const QKeyEvent *e)
{
    const int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Space: return 32;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Escape: return 27;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: return 0;
    }
}

void RichTextBox::keyPressEvent(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    const int shift = (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0)
        | (mods & Qt::AltModifier ? 4 : 0);
    int code = virtualKey(e);
    if (code != 0 && m_events.keyDown) {
        m_events.keyDown(code, shift);
        if (code == 0) {
            e->accept();
            return;
        }
    }
    // Redo on Ctrl+Y as well as the platform's own key.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::ShiftModifier) && e->key() == Qt::Key_Y) {
        redo();
        e->accept();
        return;
    }

    const QString t = e->text();
    const bool plainKey = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plainKey && t.size() == 1 && m_events.keyPress) {
        int ascii = t.at(0).unicode();
        const bool character = ascii >= 32 || ascii == 13 || ascii == 8 || ascii == 9;
        if (character && ascii != 127) {
            const int before = ascii;
            m_events.keyPress(ascii);
            if (ascii == 0) {
                e->accept();
                return;
            }
            if (ascii != before) {
                QKeyEvent replaced(e->type(), e->key(), mods, QString(QChar(ascii)),
                                   e->isAutoRepeat(), ushort(e->count()));
                QPlainTextEdit::keyPressEvent(&replaced);
                return;
            }
        }
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (mods & Qt::ShiftModifier)) {
        // The widget would insert a soft line separator (U+2028) for
        // Shift+Enter, which a plain text file cannot hold: a line break is
        // a line break.
        QKeyEvent plain(e->type(), e->key(), mods & ~Qt::ShiftModifier, e->text(), e->isAutoRepeat(),
                        ushort(e->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void RichTextBox::mousePressEvent(QMouseEvent *e)
{
    QPlainTextEdit::mousePressEvent(e);
    if (m_events.mouseDown) {
        int button = 0;
        switch (e->button()) {
        case Qt::LeftButton: button = 1; break;
        case Qt::RightButton: button = 2; break;
        case Qt::MiddleButton: button = 4; break;
        default: break;
        }
        const Qt::KeyboardModifiers mods = e->modifiers();
        const int shift = (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0)
            | (mods & Qt::AltModifier ? 4 : 0);
        m_events.mouseDown(button, shift, e->globalPosition().toPoint());
    }
}

void RichTextBox::contextMenuEvent(QContextMenuEvent *e)
{
    // The main window shows its own popup menu on the right button.
    e->accept();
}
