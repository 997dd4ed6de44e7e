#pragma once
#include <QString>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

#include "engine/text/ColourSpan.h"
#include "engine/text/LineBreakStyles.h"
#include "engine/text/ColourRuns.h"
#include "engine/text/TextBuffer.h"
#include "engine/text/TextReplacement.h"

// A document of the text engine without any widget: the text (a piece table
// over UTF-8), the colour of every character (runs beside the text), the
// selection, and undo and redo. Offsets are IEditor offsets: UTF-16 code
// units with a line break counting two (CR LF).
//
// Rules kept here so that every view behaves alike:
// - no offset falls between CR and LF (it moves past the LF) or between
//   the halves of a surrogate pair;
// - inserted text takes the pending colour set with an empty selection, or
//   when replacing a selection the colour of its last character, or else the
//   colour of the character before, a line break included (text typed at a
//   line's start carries on the colour the line before ends in); at the very
//   start of the text, the colour of its first character (black when the
//   text is empty or starts with a line break);
// - colours are never an undo step, but text taken out and put back by undo
//   and redo keeps the colours it had;
// - edits between beginCommand and endCommand (which nest) are one undo
//   step; undo puts the selection back where it was before the step, redo
//   where the step left it; consecutive typing joins one step.
class TextDocument {
public:
    TextDocument();

    // ---- text
    QString text() const { return textRange(0, length()); }
    int length() const { return int(m_buffer.length()); }
    QString textRange(int start, int count) const;
    QChar charAt(int offset) const { return m_buffer.charAt(offset); }
    // IEditor::findText on this document's text.
    int findText(const QString &needle, int from) const;
    // Replaces everything (one undo step); the caret goes to the start.
    void setText(const QString &text);
    // Replaces everything with UTF-8 bytes ('\n' breaks) from byte `from`
    // on, in black, with nothing to undo.
    void loadUtf8(const QByteArray &bytes, qsizetype from = 0);
    // The same with a buffer built beforehand (it may have been built on
    // another thread; it is taken over here, on the document's).
    void loadBuffer(TextBuffer &&buffer);
    // Counts the changes of the text (edits, undo, redo, loads; never a
    // colour or a selection): two equal revisions mean the same text.
    quint64 revision() const { return m_revision; }

    // ---- selection (anchor: fixed end; caret: moving end)
    int anchor() const { return m_anchor; }
    int caret() const { return m_caret; }
    int selStart() const { return qMin(m_anchor, m_caret); }
    int selEnd() const { return qMax(m_anchor, m_caret); }
    int selLength() const { return selEnd() - selStart(); }
    QString selText() const { return textRange(selStart(), selLength()); }
    void setSelection(int anchor, int caret);
    void setSelStart(int offset) { setSelection(offset, offset); }
    void setSelLength(int length);
    // Replaces the selection; the caret ends after the new text. `typing`
    // lets consecutive typed characters join one undo step.
    void replaceSelection(const QString &text, bool typing = false);
    // IEditor::replaceStretches: the stretches become one change (one
    // edit of the span from the first stretch's start to the last one's
    // end), built in one pass over that span's bytes and colour runs;
    // undo keeps the span's old pieces and runs, so undo and redo cost
    // what the change cost, however many stretches it had.
    void replaceStretches(const QVector<TextReplacement> &stretches);
    // Removes [from, to) with nothing selected, as Delete and Backspace
    // do: undo puts the caret back where it was, with nothing selected.
    void removeAroundCaret(int from, int to);
    // Offset moved to a character boundary (see above).
    int snap(int offset, bool forward) const { return int(m_buffer.snap(offset, forward)); }

    // ---- colour
    void setSelColor(quint32 colour);
    void colourSpans(const QVector<ColourSpan> &spans);
    // IEditor::colourRuns.
    void colourRuns(int from, const ColourRuns::Runs &runs);
    // The colours of [from, from + stretch.length()) replaced by a stretch
    // of runs coloured elsewhere, in one insertion.
    void colourStretch(int from, const ColourRuns::Stretch &stretch);
    std::vector<quint32> reserveColours(const std::vector<quint32> &colours)
    {
        return m_colours.reserveColours(colours);
    }
    quint32 colourAt(int offset) const { return m_colours.at(offset); }
    std::optional<quint32> pendingColour() const { return m_pending; }

    // ---- lines
    int lineCount() const { return m_buffer.lineCount(); }
    int lineOf(int offset) const { return m_buffer.lineOf(offset); }
    int lineStart(int line) const { return int(m_buffer.lineStart(line)); }
    int lineEnd(int line) const { return int(m_buffer.lineEnd(line)); }
    // IEditor's line from character: -1 asks for the caret's line; an
    // offset on the LF of a break counts as the next line's start.
    int lineFromChar(int index) const;

    // ---- undo
    void beginCommand();
    void endCommand();
    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < int(m_steps.size()); }
    void undo();
    void redo();
    void clearUndo();

    const TextBuffer &buffer() const { return m_buffer; }
    const ColourRuns &colours() const { return m_colours; }
    // The style of each break, for a document read from a file that mixed
    // them (see LineBreakStyles); set after a load, cleared by clearBreakStyles.
    const LineBreakStyles &breakStyles() const { return m_breaks; }
    void setBreakStyles(const QByteArray &styles, TextFileFormat::Break common) { m_breaks.reset(styles, common); }
    void clearBreakStyles() { m_breaks.clear(); }

    // Raised after every change of the text: where, units removed, units
    // inserted. And after every change of the selection.
    std::function<void(int at, int removed, int added)> edited;
    std::function<void()> selectionChanged;
    // Raised after colours changed in [from, to), the text staying the same.
    std::function<void(int from, int to)> recoloured;

private:
    struct Change {
        qint64 at = 0;
        TextBuffer::Pieces removed;
        ColourRuns::Stretch removedRuns;
        TextBuffer::Pieces inserted;
        ColourRuns::Stretch insertedRuns;   // filled when the change is undone
        QByteArray removedBreaks;        // styles of the breaks, when kept
        QByteArray insertedBreaks;
    };
    struct Step {
        std::vector<Change> changes;
        int anchorBefore = 0, caretBefore = 0;
        int anchorAfter = 0, caretAfter = 0;
        bool typing = false;
    };
    quint32 insertColour(int from, int to) const;
    // Records `ch` (after the undone steps are dropped): as a part of the
    // open command's step, else as a step of its own whose undo puts the
    // selection back as given; `typing` lets later typing join that step.
    Step &addChange(Change &&ch, int anchorBefore, int caretBefore, bool typing);
    // anchorBefore/caretBefore: the selection undo puts back.
    void replace(int from, int to, const QString &text, quint32 colour, bool typing, int anchorBefore,
                 int caretBefore);
    void moveSelection(int anchor, int caret);
    void takeOut(qint64 at, qint64 units, TextBuffer::Pieces *pieces, ColourRuns::Stretch *runs,
                 QByteArray *breaks);
    // Puts pieces back at `at` with their colours and break styles (undo
    // and redo), each in one insertion however many runs and pieces they
    // hold, so that undo costs what the change cost; empty `breaks` for breaks that had none gives them the
    // common style.
    void putBack(qint64 at, const TextBuffer::Pieces &pieces, const ColourRuns::Stretch &runs,
                 const QByteArray &breaks);

    TextBuffer m_buffer;
    ColourRuns m_colours;
    LineBreakStyles m_breaks;
    int m_anchor = 0;
    int m_caret = 0;
    std::optional<quint32> m_pending;
    quint64 m_revision = 0;

    std::vector<Step> m_steps;
    int m_done = 0;          // steps[0..done) can be undone
    int m_depth = 0;         // open beginCommand calls
    bool m_stepOpen = false; // the last step still takes changes of the open command
};
