/*
 * Drives a TextEngineView through random user actions by sending it real key, wheel and
 * input-method events. Runner::step draws one action from pick, writes it to log and then performs
 * it, so the last log entry names the action that was running when a check failed. randomText and
 * typeText work as a pair: every CR that randomText emits is followed by LF, and typeText turns
 * that pair into one Return press. The free helpers build a starting page and read the widget back
 * with CR LF line ends, so the two can be compared.
 */
#pragma once
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QStringList>
#include <QTest>
#include <QTextDocument>
#include <QWheelEvent>
#include <functional>

#include "engine/view/TextEngineView.h"

// Random edit sequences on the editing area of a main window, as a user
// makes them: typing (astral characters included), line breaks, the HTML
// shortcuts, pastes, input-method commits, wheel scrolling, caret moves,
// undo and redo. The choices come from a source of numbers (a seeded
// generator in the randomized test, the input bytes in the fuzzer).
namespace EditSequence {

// Built once on first use; every call returns the same object, which randomText and startPage
// append.
inline const QString &emoji()
{
    static const QString s = QString::fromUtf8("\xF0\x9F\x98\x80");
    return s;
}

// A high surrogate followed by a low one is stepped over as a pair; any other surrogate, including
// a high one at the very end, makes the result true. An empty string gives false.
inline bool hasLoneSurrogate(const QString &s)
{
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

// What the widget holds, with its separators written as CR LF.
inline QString widgetText(TextEngineView &e)
{
    QString raw = e.document()->text();
    // The document separates paragraphs with U+2029; writing each one as CR LF lets the result be
    // compared with text such as startPage's.
    raw.replace(QChar(0x2029), QStringLiteral("\r\n"));
    return raw;
}

// An HTML page of 120 short lines, some holding an astral character.
inline QString startPage()
{
    QStringList lines{QStringLiteral("<HTML>")};
    for (int i = 1; i < 120; ++i)
        lines << QStringLiteral("<p>line %1 ").arg(i + 1) + (i % 7 == 0 ? emoji() : QString());
    return lines.join(QStringLiteral("\r\n"));
}

struct Runner {
    TextEngineView &editor;
    // A number from 0 to n - 1.
    std::function<int(int)> pick;
    QStringList log;   // the actions so far, for a failure message

    QString randomText(int maxLen)
    {
        static const QString pool = QStringLiteral("abcfCF <>!%=\"/-&;1\u00E9");
        static const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
        QString s;
        // Between 1 and maxLen pieces; emoji, CR LF and clef each add two QChars, so maxLen 6 can
        // yield up to 12 QChars.
        const int n = 1 + pick(maxLen);
        for (int i = 0; i < n; ++i) {
            // The pool holds 19 QChars, so pick(22) gives 0 to 18 for a pool character and 19, 20
            // or 21 for emoji, CR LF or clef.
            const int k = pick(int(pool.size()) + 3);
            if (k == pool.size())
                s += emoji();
            else if (k == pool.size() + 1)
                s += QStringLiteral("\r\n");
            else if (k == pool.size() + 2)
                s += clef;
            else
                s += pool.at(k);
        }
        return s;
    }

    void typeText(const QString &s)
    {
        for (int i = 0; i < s.size(); ++i) {
            const QChar c = s.at(i);
            if (c.isHighSurrogate() && i + 1 < s.size()) {
                // One key event carries the whole character, as a keyboard sends it.
                QTest::sendKeyEvent(QTest::Click, &editor, Qt::Key_unknown, s.mid(i, 2), Qt::NoModifier);
                ++i;
            } else if (c == QLatin1Char('\r')) {
                QTest::keyClick(&editor, Qt::Key_Return);
                ++i;   // the LF of the pair
            } else {
                // The key code is the upper-case code point and the event text is the character
                // itself; a high surrogate at the very end of the string also lands here.
                QTest::sendKeyEvent(QTest::Click, &editor, Qt::Key(c.toUpper().unicode()), QString(c),
                                    Qt::NoModifier);
            }
        }
    }

    void wheel(int clicks)
    {
        QWidget *view = editor.viewport();
        const QPointF at(view->width() / 2.0, view->height() / 2.0);
        for (int i = 0; i < qAbs(clicks); ++i) {
            // One event per click, each one notch (120) of angleDelta: a negative count scrolls
            // up, a positive one down, and zero sends nothing. Each event goes synchronously to
            // the viewport's centre.
            QWheelEvent ev(at, view->mapToGlobal(at), QPoint(), QPoint(0, clicks < 0 ? 120 : -120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view, &ev);
        }
    }

    void step()
    {
        TextEngineView &e = editor;
        // 17 outcomes: typing and undo take two each, and 16 falls to the default step, which only
        // runs queued events. Each case logs before it acts.
        switch (pick(17)) {
        case 0:
        case 1: {
            const QString s = randomText(6);
            log << QStringLiteral("type %1").arg(s.toHtmlEscaped());
            typeText(s);
            break;
        }
        case 2:
            log << QStringLiteral("Enter");
            QTest::keyClick(&e, Qt::Key_Return);
            break;
        case 3:
            log << QStringLiteral("Shift+Enter");
            QTest::keyClick(&e, Qt::Key_Return, Qt::ShiftModifier);
            break;
        case 4: {
            const int n = 1 + pick(6);
            log << QStringLiteral("Ctrl+%1").arg(n);
            // Digit key codes are consecutive, so n = 1 to 6 gives Ctrl+1 to Ctrl+6.
            QTest::keyClick(&e, Qt::Key(Qt::Key_0 + n), Qt::ControlModifier);
            break;
        }
        case 5:
            log << QStringLiteral("Ctrl+Enter");
            QTest::keyClick(&e, Qt::Key_Return, Qt::ControlModifier);
            break;
        case 6: {
            const QString s = randomText(12);
            log << QStringLiteral("paste %1").arg(s.toHtmlEscaped());
            QGuiApplication::clipboard()->setText(s);
            QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
            break;
        }
        case 7: {
            // A count from -40 to 40.
            const int clicks = pick(81) - 40;
            log << QStringLiteral("wheel %1").arg(clicks);
            wheel(clicks);
            break;
        }
        case 8: {
            // pick(length + 1) allows the position just after the last character.
            const int at = pick(e.length() + 1);
            log << QStringLiteral("caret %1").arg(at);
            e.setSelStart(at);
            break;
        }
        case 9: {
            const int at = pick(e.length() + 1);
            const int len = pick(8);
            log << QStringLiteral("select %1 %2").arg(at).arg(len);
            e.setSelStart(at);
            e.setSelLength(len);
            break;
        }
        case 10: {
            static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                                           Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageUp,
                                           Qt::Key_Backspace, Qt::Key_Delete};
            const Qt::Key k = keys[pick(10)];
            // Shift is held one time in three.
            const bool shift = pick(3) == 0;
            log << QStringLiteral("key %1%2").arg(shift ? "Shift+" : "").arg(int(k), 0, 16);
            QTest::keyClick(&e, k, shift ? Qt::ShiftModifier : Qt::NoModifier);
            break;
        }
        case 11:
        case 12:
            log << QStringLiteral("Ctrl+Z");
            QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
            break;
        case 13:
            log << QStringLiteral("Ctrl+Y");
            QTest::keyClick(&e, Qt::Key_Y, Qt::ControlModifier);
            break;
        case 14: {
            // Line breaks are removed, so a draw of only CR LF leaves an empty commit.
            const QString s = randomText(4).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            log << QStringLiteral("input method %1").arg(s.toHtmlEscaped());
            QInputMethodEvent commit;
            commit.setCommitString(s);
            QCoreApplication::sendEvent(&e, &commit);
            break;
        }
        case 15:
            log << QStringLiteral("Ctrl+Space");
            QTest::keyClick(&e, Qt::Key_Space, Qt::ControlModifier);
            break;
        default:
            log << QStringLiteral("paint");
            QCoreApplication::processEvents();
            break;
        }
    }
};

} // namespace EditSequence
