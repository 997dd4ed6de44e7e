#pragma once
#include <QString>
#include <QStringList>

#include <vector>

// A plain model of the editing area as a user sees it: a list of lines, a
// selection as (line, column) pairs and undo as whole-text snapshots. It
// knows nothing of pieces, layouts or caches, so that it can be held beside
// the real view and compared after every key.
//
// Columns and offsets count UTF-16 units; a line break counts two (CR LF),
// as the editing area's offsets do. The model keeps the editing area's
// rules: Backspace and Delete take one code point (a surrogate pair whole,
// a line break whole), consecutive typed characters join one undo step, a
// typed line break is a step of its own, undo puts back the selection from
// before the step and redo the one after it.
class CaretModel {
public:
    struct Pos {
        int line = 0;
        int col = 0;
        bool operator==(const Pos &o) const { return line == o.line && col == o.col; }
        bool operator!=(const Pos &o) const { return !(*this == o); }
        bool operator<(const Pos &o) const { return line < o.line || (line == o.line && col < o.col); }
    };

    explicit CaretModel(const QString &text = QString()) { setText(text); }

    void setText(const QString &text)
    {
        QString t = text;
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        lines = t.split(QLatin1Char('\n'));
        anchor = caret = Pos();
        steps.clear();
        done = 0;
    }

    QString text() const { return lines.join(QLatin1String("\r\n")); }

    int offsetOf(Pos p) const
    {
        int o = 0;
        for (int i = 0; i < p.line; ++i)
            o += int(lines.at(i).size()) + 2;
        return o + p.col;
    }
    Pos posOf(int offset) const
    {
        for (int i = 0; i < lines.size(); ++i) {
            const int len = int(lines.at(i).size());
            if (offset <= len || i == lines.size() - 1)
                return {i, qMin(offset, len)};
            offset -= len + 2;
        }
        return {};
    }
    Pos selStart() const { return qMin(anchor, caret); }
    Pos selEnd() const { return anchor < caret ? caret : anchor; }
    bool hasSelection() const { return anchor != caret; }
    Pos end() const { return {int(lines.size()) - 1, int(lines.last().size())}; }

    // ---- caret moves (extend: Shift held)
    void moveTo(Pos p, bool extend)
    {
        caret = p;
        if (!extend)
            anchor = p;
    }
    Pos previous(Pos p) const
    {
        if (p.col > 0)
            return {p.line, p.col - (pairEndsAt(p) ? 2 : 1)};
        if (p.line > 0)
            return {p.line - 1, int(lines.at(p.line - 1).size())};
        return p;
    }
    Pos next(Pos p) const
    {
        const QString &l = lines.at(p.line);
        if (p.col < l.size())
            return {p.line, p.col + (l.at(p.col).isHighSurrogate() && p.col + 1 < l.size() ? 2 : 1)};
        if (p.line + 1 < lines.size())
            return {p.line + 1, 0};
        return p;
    }
    void left(bool extend)
    {
        if (!extend && hasSelection())
            moveTo(selStart(), false);
        else
            moveTo(previous(caret), extend);
    }
    void right(bool extend)
    {
        if (!extend && hasSelection())
            moveTo(selEnd(), false);
        else
            moveTo(next(caret), extend);
    }
    void home(bool extend) { moveTo({caret.line, 0}, extend); }
    void lineEnd(bool extend) { moveTo({caret.line, int(lines.at(caret.line).size())}, extend); }
    void docStart(bool extend) { moveTo({}, extend); }
    void docEnd(bool extend) { moveTo(end(), extend); }

    // ---- edits
    void type(const QString &s)
    {
        const bool join = !hasSelection() && !s.contains(QLatin1Char('\n')) && canJoinTyping();
        replaceSelection(s, join ? Kind::Join : (s.contains(QLatin1Char('\n')) || hasSelection() ? Kind::Plain
                                                                                               : Kind::Typing));
    }
    // Backspace and Delete; false when there was nothing to take.
    bool backspace()
    {
        if (hasSelection()) {
            replaceSelection(QString(), Kind::Plain);
            return true;
        }
        if (caret == Pos())
            return false;
        remove(previous(caret), caret);
        return true;
    }
    bool del()
    {
        if (hasSelection()) {
            replaceSelection(QString(), Kind::Plain);
            return true;
        }
        if (caret == end())
            return false;
        remove(caret, next(caret));
        return true;
    }
    bool undo()
    {
        if (done == 0)
            return false;
        const Step &s = steps.at(size_t(--done));
        restore(s.before, s.anchorBefore, s.caretBefore);
        return true;
    }
    bool redo()
    {
        if (done >= int(steps.size()))
            return false;
        const Step &s = steps.at(size_t(done++));
        restore(s.after, s.anchorAfter, s.caretAfter);
        return true;
    }

    QStringList lines;
    Pos anchor, caret;

private:
    enum class Kind { Plain, Typing, Join };
    struct Step {
        QStringList before, after;
        int anchorBefore = 0, caretBefore = 0, anchorAfter = 0, caretAfter = 0;
        bool typing = false;
        int typedEnd = 0;   // offset after the typed stretch (typing steps)
    };

    bool pairEndsAt(Pos p) const
    {
        const QString &l = lines.at(p.line);
        return p.col >= 2 && l.at(p.col - 1).isLowSurrogate() && l.at(p.col - 2).isHighSurrogate();
    }
    bool canJoinTyping() const
    {
        if (done == 0)
            return false;
        const Step &last = steps.at(size_t(done - 1));
        return last.typing && last.typedEnd == offsetOf(caret);
    }
    void restore(const QStringList &text, int anchorOffset, int caretOffset)
    {
        lines = text;
        anchor = posOf(anchorOffset);
        caret = posOf(caretOffset);
    }
    // Replaces [from, to) by `s` ('\n' breaks) and returns where it ends.
    Pos splice(Pos from, Pos to, const QString &s)
    {
        const QString head = lines.at(from.line).left(from.col);
        const QString tail = lines.at(to.line).mid(to.col);
        QStringList added = s.split(QLatin1Char('\n'));
        const Pos after{from.line + int(added.size()) - 1,
                        int(added.size() == 1 ? head.size() + added.first().size() : added.last().size())};
        added.first().prepend(head);
        added.last().append(tail);
        lines.erase(lines.begin() + from.line, lines.begin() + to.line + 1);
        for (int i = 0; i < added.size(); ++i)
            lines.insert(from.line + i, added.at(i));
        return after;
    }
    void record(const QStringList &before, int anchorBefore, int caretBefore, Kind kind)
    {
        steps.resize(size_t(done));   // a change drops what could be redone
        if (kind == Kind::Join) {
            Step &last = steps.at(size_t(done - 1));
            last.after = lines;
            last.anchorAfter = last.caretAfter = last.typedEnd = offsetOf(caret);
            return;
        }
        Step s;
        s.before = before;
        s.after = lines;
        s.anchorBefore = anchorBefore;
        s.caretBefore = caretBefore;
        s.anchorAfter = offsetOf(anchor);
        s.caretAfter = offsetOf(caret);
        s.typing = kind == Kind::Typing;
        s.typedEnd = s.caretAfter;
        steps.push_back(s);
        done = int(steps.size());
    }
    void replaceSelection(const QString &s, Kind kind)
    {
        const QStringList before = lines;
        const int a = offsetOf(anchor), c = offsetOf(caret);
        const Pos from = selStart(), to = selEnd();
        if (from == to && s.isEmpty())
            return;
        anchor = caret = splice(from, to, s);
        record(before, a, c, kind);
    }
    void remove(Pos from, Pos to)
    {
        const QStringList before = lines;
        const int c = offsetOf(caret);
        anchor = caret = splice(from, to, QString());
        record(before, c, c, Kind::Plain);
    }

    std::vector<Step> steps;
    int done = 0;
};
