#pragma once
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <functional>

#include "CaretModel.h"
#include "TestSupport.h"

// Drives the real main window with random keys and clicks (typing, line
// breaks, Backspace, Delete, caret keys with and without Shift, page keys,
// clicks, undo and redo) and compares the editing area after every one of
// them with a CaretModel: the text, the selection, the caret's line and
// column, the line panel, the caret rectangle on screen and, now and then,
// the painted lines against a fresh view of the model's text.
//
// The caret's place after Up, Down and a click is a matter of pixels: the
// model finds it from the font's advances, as a user would by looking at
// the screen, independently of the view's own layouts.
class CaretKeyRun {
public:
    CaretKeyRun(MainFixture &fixture, quint32 seed) : m_fx(fixture), m_random(seed), m_seed(seed) {}

    // Starts from what the editing area holds now.
    void start()
    {
        m_model.setText(view().text());
        const int a = view().doc().anchor(), c = view().doc().caret();
        m_model.anchor = m_model.posOf(a);
        m_model.caret = m_model.posOf(c);
        m_desiredX = -1;
    }

    // Runs `keys` steps; false with a report in failure() at the first
    // difference. With `paintEvery` above 0, every that many steps the
    // painted lines are compared too.
    bool run(int keys, int paintEvery = 0)
    {
        for (int i = 0; i < keys; ++i) {
            const QString what = step();
            m_log << what;
            if (m_log.size() > 40)
                m_log.removeFirst();
            QString why = compare();
            if (why.isEmpty() && paintEvery > 0 && i % paintEvery == 0)
                why = comparePainting();
            if (!why.isEmpty()) {
                m_failure = QStringLiteral("seed %1, step %2 (%3): %4\nlast steps: %5")
                                .arg(m_seed).arg(i).arg(what, why, m_log.join(QLatin1String(" | ")));
                return false;
            }
            ++m_steps;
        }
        return true;
    }
    QString failure() const { return m_failure; }
    qint64 steps() const { return m_steps; }
    // Whether the text uses characters beyond ASCII (surrogate pairs too).
    bool wide = true;
    // Longest line the run types (keeps the text within the view's width).
    int maxColumn = 48;

private:
    TextEngineView &view() { return m_fx.editor(); }

    int pick(int n) { return int(m_random.bounded(n)); }

    QString randomCharacter()
    {
        static const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyz ABCXYZ0123456789.,;:-_=+*/()[]{}'\"#$%?");
        static const QString accented = QStringLiteral("éüßøçñЖжλΩ€");
        if (!wide || pick(10) < 7)
            return QString(plain.at(pick(int(plain.size()))));
        if (pick(3) < 2)
            return QString(accented.at(pick(int(accented.size()))));
        // A character beyond the first plane: a surrogate pair.
        static const char32_t astral[] = {U'\U0001D11E', U'\U0001F600', U'\U00010348', U'\U0001F4A9'};
        return QString::fromUcs4(&astral[pick(4)], 1);
    }

    // As a key reaches the window: shortcuts first, then the editing area.
    void sendKey(int key, Qt::KeyboardModifiers mods, const QString &text = QString())
    {
        QTest::sendKeyEvent(QTest::Click, &view(), Qt::Key(key), text, mods);
    }

    // ---- pixel geometry, from the font as drawn
    qreal xIn(const QString &line, int col) const
    {
        return QFontMetricsF(m_fx.editor().font()).horizontalAdvance(line.left(col));
    }
    // The boundary of `line` nearest to `x` (columns that split a pair do
    // not count); `tie` is set when a second one is about as near.
    int nearestColumn(const QString &line, qreal x, bool *tie = nullptr) const
    {
        int best = 0;
        qreal bestD = 1e18, secondD = 1e18;
        for (int c = 0; c <= line.size(); ++c) {
            if (c > 0 && c < line.size() && line.at(c).isLowSurrogate())
                continue;
            const qreal d = std::abs(xIn(line, c) - x);
            if (d < bestD) {
                secondD = bestD;
                bestD = d;
                best = c;
            } else if (d < secondD) {
                secondD = d;
            }
        }
        if (tie)
            *tie = secondD - bestD < 1.5;
        return best;
    }

    // Up, Down and the page keys: `lines` lines from the caret, at the x
    // the caret had when the run of vertical moves began.
    void vertical(int lines, bool extend)
    {
        const CaretModel::Pos c = m_model.caret;
        if (m_desiredX < 0)
            m_desiredX = std::round(xIn(m_model.lines.at(c.line), c.col));
        const int target = c.line + lines;
        m_verticalTie = false;
        if (target < 0)
            m_model.moveTo({}, extend);
        else if (target >= m_model.lines.size())
            m_model.moveTo(m_model.end(), extend);
        else
            m_model.moveTo({target, nearestColumn(m_model.lines.at(target), m_desiredX, &m_verticalTie)}, extend);
    }

    QString step()
    {
        m_verticalTie = false;
        const int r = pick(100);
        const bool shift = pick(3) == 0;
        const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
        const QString s = shift ? QStringLiteral("Shift+") : QString();
        if (r < 34) {
            if (m_model.lines.at(m_model.caret.line).size() >= maxColumn) {
                sendKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                m_model.type(QStringLiteral("\n"));
                m_desiredX = -1;
                return QStringLiteral("Enter");
            }
            const QString ch = randomCharacter();
            sendKey(ch.size() == 1 && ch.at(0).unicode() < 128 ? int(ch.at(0).toUpper().unicode()) : Qt::Key_unknown,
                    Qt::NoModifier, ch);
            m_model.type(ch);
            m_desiredX = -1;
            return QStringLiteral("type U+%1").arg(ch.toUcs4().value(0), 4, 16, QLatin1Char('0'));
        }
        if (r < 40) {
            sendKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            m_model.type(QStringLiteral("\n"));
            m_desiredX = -1;
            return QStringLiteral("Enter");
        }
        if (r < 46) {
            sendKey(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
            // Nothing to take leaves the caret's column for Up and Down.
            if (m_model.backspace())
                m_desiredX = -1;
            return QStringLiteral("Backspace");
        }
        if (r < 50) {
            sendKey(Qt::Key_Delete, Qt::NoModifier);
            if (m_model.del())
                m_desiredX = -1;
            return QStringLiteral("Delete");
        }
        if (r < 56) {
            sendKey(Qt::Key_Left, mods);
            m_model.left(shift);
            m_desiredX = -1;
            return s + QStringLiteral("Left");
        }
        if (r < 62) {
            sendKey(Qt::Key_Right, mods);
            m_model.right(shift);
            m_desiredX = -1;
            return s + QStringLiteral("Right");
        }
        if (r < 69) {
            sendKey(Qt::Key_Up, mods);
            vertical(-1, shift);
            return s + QStringLiteral("Up");
        }
        if (r < 76) {
            sendKey(Qt::Key_Down, mods);
            vertical(1, shift);
            return s + QStringLiteral("Down");
        }
        if (r < 79) {
            sendKey(Qt::Key_Home, mods);
            m_model.home(shift);
            m_desiredX = -1;
            return s + QStringLiteral("Home");
        }
        if (r < 82) {
            sendKey(Qt::Key_End, mods);
            m_model.lineEnd(shift);
            m_desiredX = -1;
            return s + QStringLiteral("End");
        }
        if (r < 84) {
            const bool down = pick(2) == 0;
            const int page = qMax(1, view().visibleLines() - 1);
            sendKey(down ? Qt::Key_PageDown : Qt::Key_PageUp, mods);
            vertical(down ? page : -page, shift);
            return s + (down ? QStringLiteral("PageDown") : QStringLiteral("PageUp"));
        }
        if (r < 86) {
            const bool toEnd = pick(2) == 0;
            sendKey(toEnd ? Qt::Key_End : Qt::Key_Home, mods | Qt::ControlModifier);
            if (toEnd)
                m_model.docEnd(shift);
            else
                m_model.docStart(shift);
            m_desiredX = -1;
            return s + (toEnd ? QStringLiteral("Ctrl+End") : QStringLiteral("Ctrl+Home"));
        }
        if (r < 92)
            return click();
        if (r < 97) {
            sendKey(Qt::Key_Z, Qt::ControlModifier);
            if (m_model.undo())
                m_desiredX = -1;
            return QStringLiteral("Ctrl+Z");
        }
        sendKey(Qt::Key_Y, Qt::ControlModifier);
        if (m_model.redo())
            m_desiredX = -1;
        return QStringLiteral("Ctrl+Y");
    }

    // A click at a character boundary of a visible line (or past its end,
    // or below the last line).
    QString click()
    {
        const int top = view().firstVisibleLine();
        const int rows = view().visibleLines();
        const int row = pick(rows);
        const int line = qMin(top + row, int(m_model.lines.size()) - 1);
        const QString &text = m_model.lines.at(line);
        int col = pick(int(text.size()) + 3);
        qreal x;
        if (col > text.size()) {
            x = xIn(text, int(text.size())) + 20 * (col - int(text.size()));
            col = int(text.size());
        } else {
            if (col > 0 && col < text.size() && text.at(col).isLowSurrogate())
                --col;
            x = xIn(text, col);
        }
        const QPoint at(int(std::floor(x)) + 4 + 1 - int(view().hOffset()), row * view().lineHeight() + view().lineHeight() / 2);
        // Far enough in time from the last click not to make a double click.
        QTest::mouseClick(view().viewport(), Qt::LeftButton, Qt::NoModifier, at, 10);
        QTest::qWait(0);
        m_model.moveTo({line, col}, false);
        m_desiredX = -1;
        return QStringLiteral("click line %1 column %2 at (%3,%4)").arg(line).arg(col).arg(at.x()).arg(at.y());
    }

    static QString where(const CaretModel &m, int offset)
    {
        const CaretModel::Pos p = m.posOf(offset);
        return QStringLiteral("%1 (line %2 column %3)").arg(offset).arg(p.line + 1).arg(p.col);
    }

    QString compare()
    {
        const TextDocument &d = view().doc();
        const QString text = view().text();
        const QString expected = m_model.text();
        if (text != expected) {
            int i = 0;
            while (i < text.size() && i < expected.size() && text.at(i) == expected.at(i))
                ++i;
            return QStringLiteral("text differs from %1: view \"%2\", model \"%3\"")
                .arg(where(m_model, i), text.mid(i, 30), expected.mid(i, 30));
        }
        const int caret = m_model.offsetOf(m_model.caret), anchor = m_model.offsetOf(m_model.anchor);
        if (d.caret() != caret || d.anchor() != anchor) {
            // A click or a vertical move that lands between two boundaries
            // about as near as each other may take either.
            const bool looseCaret = m_verticalTie && d.anchor() == anchor
                && m_model.posOf(d.caret()).line == m_model.caret.line;
            if (!looseCaret)
                return QStringLiteral("selection: view caret %1 anchor %2, model caret %3 anchor %4")
                    .arg(where(m_model, d.caret()), where(m_model, d.anchor()), where(m_model, caret),
                         where(m_model, anchor));
            m_model.caret = m_model.posOf(d.caret());
            if (m_model.anchor == m_model.posOf(anchor) && !m_model.hasSelection())
                m_model.anchor = m_model.caret;
        }
        const QString panel = m_fx.ui().panel[3]->text();
        // The panel shows the line where the selection starts.
        const QString expectedPanel = QStringLiteral("Line: ") + QLocale().toString(m_model.selStart().line + 1);
        if (panel != expectedPanel)
            return QStringLiteral("line panel \"%1\", expected \"%2\"").arg(panel, expectedPanel);
        // The caret is on screen, where the model's line and column are.
        const int top = view().firstVisibleLine();
        if (m_model.caret.line < top || m_model.caret.line >= top + view().visibleLines())
            return QStringLiteral("caret line %1 is off screen (lines %2 to %3 shown)")
                .arg(m_model.caret.line + 1).arg(top + 1).arg(top + view().visibleLines());
        const QRect r = view().caretRect();
        const int x = int(std::round(xIn(m_model.lines.at(m_model.caret.line), m_model.caret.col))) + 4
            - int(view().hOffset());
        const int y = (m_model.caret.line - top) * view().lineHeight();
        if (std::abs(r.x() - x) > 1 || r.y() != y)
            return QStringLiteral("caret drawn at (%1,%2), model's place (%3,%4)").arg(r.x()).arg(r.y()).arg(x).arg(y);
        return QString();
    }

    // The lines as painted against a fresh view of the model's text with the
    // same selection and scroll position (the caret's column masked).
    QString comparePainting()
    {
        if (!m_reference) {
            m_reference = std::make_unique<TextEngineView>();
            m_reference->setAttribute(Qt::WA_DontShowOnScreen);
        }
        TextEngineView &ref = *m_reference;
        ref.setFont(view().fontName(), view().fontSize());
        ref.resize(view().size());
        ref.setPalette(view().palette());
        ref.show();
        ref.setPlainText(m_model.text());
        ref.document()->setSelection(m_model.offsetOf(m_model.anchor), m_model.offsetOf(m_model.caret));
        ref.verticalScrollBar()->setValue(view().verticalScrollBar()->value());
        ref.horizontalScrollBar()->setValue(view().horizontalScrollBar()->value());
        if (ref.firstVisibleLine() != view().firstVisibleLine())
            return QString();   // the reference could not scroll as far (a shorter range); nothing to compare
        QImage a = view().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage b = ref.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The scroll bars may take other room in the two: the area both show.
        const int width = qMin(a.width(), b.width());
        const int height = qMin(a.height(), b.height()) / view().lineHeight() * view().lineHeight();
        const QRect caret = view().caretRect().adjusted(-2, 0, 2, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (caret.contains(x, y))
                    continue;
                if (a.pixel(x, y) != b.pixel(x, y))
                    return QStringLiteral("painted pixel (%1,%2) differs from a fresh view of the same text (line %3)")
                        .arg(x).arg(y).arg(view().firstVisibleLine() + y / view().lineHeight() + 1);
            }
        }
        return QString();
    }

    MainFixture &m_fx;
    QRandomGenerator m_random;
    quint32 m_seed;
    CaretModel m_model;
    qreal m_desiredX = -1;
    bool m_verticalTie = false;
    QStringList m_log;
    QString m_failure;
    qint64 m_steps = 0;
    std::unique_ptr<TextEngineView> m_reference;
};
