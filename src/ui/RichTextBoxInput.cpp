// Keyboard and mouse input of the editing area.
#include "RichTextBox.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "VirtualKeys.h"

// ---- input ---------------------------------------------------------------

void RichTextBox::setOverwriteMode(bool overwrite)
{
    if (overwrite == overwriteMode())
        return;
    QPlainTextEdit::setOverwriteMode(overwrite);
    emit overwriteModeChanged(overwrite);
}

void RichTextBox::keyPressEvent(QKeyEvent *e)
{
    // No key may land the caret, or split the text, inside a surrogate pair.
    snapCursor();
    const Qt::KeyboardModifiers mods = e->modifiers();
    const int shift = (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0)
        | (mods & Qt::AltModifier ? 4 : 0);
    int code = VirtualKeys::of(e);
    if (code != 0 && m_events.keyDown) {
        m_events.keyDown(code, shift);
        if (code == 0) {
            e->accept();
            return;
        }
    }
    // Undo and redo go through the editor, which places the caret; redo
    // on Ctrl+Y as well as the platform's own key.
    if (e->matches(QKeySequence::Undo)) {
        undo();
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Redo)
        || ((mods & Qt::ControlModifier) && !(mods & Qt::ShiftModifier) && e->key() == Qt::Key_Y)) {
        redo();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Insert && !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        setOverwriteMode(!overwriteMode());
        e->accept();
        return;
    }

    const QString t = e->text();
    const bool plainKey = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool breakKey = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool typesText = plainKey && !t.isEmpty()
        && (t.at(0).isPrint() || t.at(0).isSurrogate() || t.at(0) == QLatin1Char('\t'));
    if (breakKey || typesText)
        inheritColourAtLineStart();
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
    if (breakKey && !isReadOnly()) {
        // The line break is inserted here rather than by the widget: the
        // widget would insert a soft line separator (U+2028) for Shift+Enter,
        // which a plain text file cannot hold, and on an empty line it gives
        // the new break no colour. The break takes the colour of the
        // character before it, as typed characters do.
        QTextCursor c = textCursor();
        c.beginEditBlock();
        c.insertBlock(c.blockFormat(), c.charFormat());
        c.endEditBlock();
        setTextCursor(c);
        ensureCursorVisible();
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void RichTextBox::inputMethodEvent(QInputMethodEvent *e)
{
    // Text an input method commits (dead keys, compose, IBus) is typed
    // text: it passes the key hooks one character at a time, so live
    // colouring and completion see it. Composing text, and commits that
    // replace text around the caret, stay with the widget.
    const QString commit = e->commitString();
    if (commit.isEmpty() || !e->preeditString().isEmpty() || e->replacementLength() != 0
        || isReadOnly()) {
        m_preedit = !e->preeditString().isEmpty();
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    if (m_preedit) {
        // Take the composing text off the screen first.
        QInputMethodEvent clear;
        QPlainTextEdit::inputMethodEvent(&clear);
        m_preedit = false;
    }
    for (int i = 0; i < commit.size(); ++i) {
        const bool pair = commit.at(i).isHighSurrogate() && i + 1 < commit.size()
            && commit.at(i + 1).isLowSurrogate();
        const QString ch = commit.mid(i, pair ? 2 : 1);
        if (pair || typableAsKey(ch.at(0))) {
            typeCommitted(ch);
        } else {
            // The widget's key handling drops characters it does not count
            // as printable (noncharacters, controls): such a character is
            // inserted as the input method gave it, never lost.
            QInputMethodEvent single;
            single.setCommitString(ch);
            QPlainTextEdit::inputMethodEvent(&single);
        }
        if (pair)
            ++i;
    }
    e->accept();
}

bool RichTextBox::typableAsKey(QChar c)
{
    // What the widget's key handling inserts: printable characters, format
    // and private-use characters, tabs and line breaks.
    return c.isPrint() || c.category() == QChar::Other_Format || c.category() == QChar::Other_PrivateUse
        || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

void RichTextBox::typeCommitted(const QString &ch)
{
    // The key a keyboard would have sent for the character: Qt numbers the
    // keys of the basic plane by their upper-case character.
    int key = Qt::Key_unknown;
    if (ch.size() == 1) {
        const QChar c = ch.at(0);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            key = Qt::Key_Return;
        else if (c == QLatin1Char('\t'))
            key = Qt::Key_Tab;
        else if (!c.isSurrogate())
            key = c.toUpper().unicode();
    }
    const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : ch;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    keyPressEvent(&press);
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
    // The widget leaves the right button to its parent; here it is the
    // editing area's own (its popup menu), and the window behind it must
    // not act on it too.
    if (e->button() == Qt::RightButton)
        e->accept();
}

void RichTextBox::contextMenuEvent(QContextMenuEvent *e)
{
    // The main window shows its own popup menu on the right button.
    e->accept();
}
