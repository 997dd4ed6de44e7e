#include "RichTextBox.h"

#include "EditingPalette.h"
#include "engine/Utf8Text.h"

#include <QKeyEvent>
#include <cstring>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>

#include "EditCommand.h"
#include "LargeBuffer.h"
#include "TextFileCodec.h"

namespace {

// The widget reports each block end as U+2029; it is turned into '\n' wherever text is read.
constexpr QChar kParagraph(0x2029);

// Red sits in the low byte and blue in bits 16 to 23, so 0x0000FF is pure red.
QColor toQColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 fromQColor(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

QTextCharFormat colourFormat(quint32 colour)
{
    QTextCharFormat f;
    f.setForeground(toQColor(colour));
    return f;
}

} // namespace

RichTextBox::RichTextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QStringLiteral("Courier New"), 11);
    EditingPalette::apply(*this);
    connect(document(), &QTextDocument::contentsChanged, this, &RichTextBox::onDocumentChanged);
    // contentsChange carries the position and sizes needed to patch the mirror in place.
    connect(document(), &QTextDocument::contentsChange, this, &RichTextBox::onContentsChange);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (m_events.selChange)
            m_events.selChange();
    });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] {
        if (m_events.selChange)
            m_events.selChange();
    });
}

void RichTextBox::onDocumentChanged()
{
    // While any Suppress scope on m_suppress is open the callback is held back; setText and
    // setSelText send it themselves once their scope closes.
    if (m_suppress == 0)
        notifyChange();
}

void RichTextBox::onContentsChange(int pos, int removed, int added)
{
    // Only a real text edit outside a command or replay drops the remembered step caret.
    if (m_formatOnly == 0 && m_commandDepth == 0 && m_replaying == 0)
        forgetStepCaret();
    // A format-only change leaves the text and so the mirror as they are; an invalid mirror waits
    // for mirror() to rebuild it.
    if (m_formatOnly > 0 || !m_mirror.valid())
        return;
    // Large changes are cheaper to read afresh when the text is next needed.
    const int rawLength = document()->characterCount() - 1;
    // Beyond 1,048,576 inserted characters, or a change running past the text, the mirror is
    // dropped and rebuilt later instead of patched.
    if (added > (1 << 20) || pos + added > rawLength) {
        m_mirror.invalidate();
        return;
    }
    QString fresh;
    if (added > 0) {
        QTextCursor c(document());
        c.setPosition(pos);
        c.setPosition(pos + added, QTextCursor::KeepAnchor);
        fresh = c.selectedText();
        for (QChar &ch : fresh) {
            if (ch == kParagraph)
                ch = QLatin1Char('\n');
        }
    }
    // A patched mirror whose length disagrees with the document is dropped.
    if (m_mirror.replace(pos, removed, fresh) && m_mirror.length() != rawLength)
        m_mirror.invalidate();
}

const TextMirror &RichTextBox::mirror() const
{
    // The const method rebuilds the mirror from the raw text on first use after it was dropped.
    if (!m_mirror.valid()) {
        QString raw = document()->toRawText();
        for (QChar &c : raw) {
            if (c == kParagraph)
                c = QLatin1Char('\n');
        }
        m_mirror.reset(raw);
    }
    return m_mirror;
}

void RichTextBox::notifyChange()
{
    if (m_events.change)
        m_events.change();
}

// ---- offsets -------------------------------------------------------------

RichTextBox::Where RichTextBox::locate(int offset) const
{
    // Offset of block n's first character is position(n) + n: each earlier
    // separator counts one character more than the widget stores.
    const QTextDocument *doc = document();
    offset = qMax(0, offset);
    // The block at document position offset is an upper bound, since an offset is never less than
    // its position; the search finds the last block n with position(n)+n not past offset. For
    // "ab", "cd" the offsets are a0 b1 CR2 LF3 c4 d5, and offset 4 gives block 1, inBlock 0.
    int hi = doc->findBlock(qMin(offset, doc->characterCount() - 1)).blockNumber();
    int lo = 0;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= offset)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock b = doc->findBlockByNumber(lo);
    Where w;
    w.block = lo;
    w.blockPos = b.position();
    w.blockLen = b.length() - 1;
    // inBlock equals blockLen on a break's CR and blockLen+1 on its LF; the last block has no
    // break, so it stops at its length.
    const int maxIn = b.next().isValid() ? w.blockLen + 1 : w.blockLen;
    w.inBlock = qMin(offset - (w.blockPos + lo), maxIn);
    return w;
}

int RichTextBox::toDocPos(int offset) const
{
    const Where w = locate(offset);
    // The LF half of a break maps to the start of the next line.
    return w.blockPos + qMin(w.inBlock, w.blockLen + 1);
}

int RichTextBox::toOffset(int docPos) const
{
    const QTextBlock b = document()->findBlock(docPos);
    // Each earlier block adds one for the unstored CR: 'd' at position 4 in block 1 gives offset
    // 5.
    return docPos + b.blockNumber();
}

// ---- text ----------------------------------------------------------------

QString RichTextBox::text() const
{
    return textRange(0, length());
}

QString RichTextBox::toWidgetBreaks(const QString &text)
{
    // Text without CR already has one-character breaks and passes unchanged.
    if (!text.contains(QLatin1Char('\r')))
        return text;
    return Utf8Text::toSingleBreaks(text);
}

void RichTextBox::setText(const QString &newText)
{
    {
        Suppress s(m_suppress);
        EditCommand command(*this);
        QTextCursor c = textCursor();
        // Taken before the whole document is selected, so the new text gets the caret's format.
        const QTextCharFormat fmt = c.charFormat();
        openEdit(c);
        c.select(QTextCursor::Document);
        c.insertText(toWidgetBreaks(newText), fmt);
        markStandIns(0, c.position());
        c.endEditBlock();
        c.setPosition(0);
        setTextCursor(c);
    }
    // Sent after the inner scope has closed the suppression and the command.
    notifyChange();
}

int RichTextBox::length() const
{
    const QTextDocument *doc = document();
    // characterCount includes one trailing separator; adding blockCount-1 counts each break a
    // second time. For "ab", "cd": 6-1 + 2-1 = 6.
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

QString RichTextBox::textRange(int start, int len) const
{
    QString out;
    // Empty for a non-positive length or a start at or past the end; a negative start is raised to
    // 0 and the length cut to what remains.
    if (len <= 0 || start >= length())
        return out;
    start = qMax(0, start);
    len = qMin(len, length() - start);
    Where w = locate(start);
    if (len > 4096) {
        // Long stretches come from the mirror rather than block by block,
        // copied a line at a time with the breaks widened to CR LF.
        out = newLargeBuffer<QString>(len);
        QChar *o = out.data();
        int left = len;
        // Starting on a CR reads from the separator, which the mirror holds as '\n' and the copy
        // widens to CR LF; starting on an LF emits '\n' and reads from the next block.
        int docPos = w.blockPos + qMin(w.inBlock, w.blockLen);
        if (w.inBlock == w.blockLen + 1) {
            *o++ = QLatin1Char('\n');
            --left;
            docPos = w.blockPos + w.blockLen + 1;
        }
        // The callback's return tells visit whether more pieces are wanted.
        mirror().visit(docPos, [&](QStringView piece) {
            while (left > 0 && !piece.isEmpty()) {
                const qsizetype nl = piece.indexOf(QLatin1Char('\n'));
                const int run = int(qMin<qsizetype>(nl < 0 ? piece.size() : nl, left));
                std::memcpy(o, piece.data(), size_t(run) * sizeof(QChar));
                o += run;
                left -= run;
                // The piece is done when it has no newline left or the run was cut short by the
                // length.
                if (nl < 0 || run < nl)
                    return left > 0;
                // A break whose CR fills the last slot is cut between CR and LF, as the short path
                // also does.
                if (left > 0) {
                    *o++ = QLatin1Char('\r');
                    --left;
                }
                if (left > 0) {
                    *o++ = QLatin1Char('\n');
                    --left;
                }
                piece = piece.mid(nl + 1);
            }
            return left > 0;
        });
        // Shortened when the mirror ends before len characters were written.
        out.truncate(len - left);
        return out;
    }
    out.reserve(len);
    QTextBlock b = document()->findBlockByNumber(w.block);
    int in = w.inBlock;
    // in runs over the block's text, then textLen for the CR and textLen+1 for the LF before
    // moving to the next block; the last block has no break and ends the loop.
    while (b.isValid() && out.size() < len) {
        const int textLen = b.length() - 1;
        if (in < textLen) {
            const QString t = b.text();
            const int take = qMin(textLen - in, len - int(out.size()));
            out.append(QStringView(t).mid(in, take));
            in += take;
            continue;
        }
        if (!b.next().isValid())
            break;
        if (in == textLen) {
            out += QLatin1Char('\r');
            ++in;
            continue;
        }
        out += QLatin1Char('\n');
        b = b.next();
        in = 0;
    }
    return out;
}

QChar RichTextBox::charAt(int offset) const
{
    // Out of range gives a null QChar; the two halves of a break read as '\r' and '\n'.
    if (offset < 0 || offset >= length())
        return QChar();
    const Where w = locate(offset);
    if (w.inBlock < w.blockLen)
        return document()->characterAt(w.blockPos + w.inBlock);
    return w.inBlock == w.blockLen ? QLatin1Char('\r') : QLatin1Char('\n');
}

// ---- selection -----------------------------------------------------------

int RichTextBox::selStart() const
{
    return toOffset(textCursor().selectionStart());
}

void RichTextBox::setSelStart(int offset)
{
    QTextCursor c = textCursor();
    // The offset is clamped first; snapped takes false for a start, as setSelLength does, and true
    // for an end.
    c.setPosition(snapped(toDocPos(qBound(0, offset, length())), false));
    setTextCursor(c);
}

int RichTextBox::selLength() const
{
    const QTextCursor c = textCursor();
    // Each end is mapped on its own, so a selected break counts as two.
    return toOffset(c.selectionEnd()) - toOffset(c.selectionStart());
}

void RichTextBox::setSelLength(int len)
{
    QTextCursor c = textCursor();
    const int start = snapped(c.selectionStart(), false);
    // A negative length gives an empty selection, and the end is kept inside the text.
    const int endOffset = qBound(0, toOffset(start) + qMax(0, len), length());
    c.setPosition(start);
    c.setPosition(snapped(toDocPos(endOffset), true), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString RichTextBox::selText() const
{
    QString s = textCursor().selectedText();
    // Breaks come back as CR LF so the text matches the offset model.
    if (s.contains(kParagraph))
        s.replace(kParagraph, QStringLiteral("\r\n"));
    return s;
}

void RichTextBox::setSelText(const QString &newText)
{
    {
        Suppress s(m_suppress);
        // An undo step of its own (or part of the command's), so that
        // colouring done right after it can join it instead of standing as
        // an undo step; the caret around it is remembered for undo and redo.
        EditCommand command(*this);
        snapCursor();
        QTextCursor c = textCursor();
        openEdit(c);
        // Taken before insertion so markStandIns covers exactly the inserted text.
        const int from = c.selectionStart();
        c.insertText(toWidgetBreaks(newText));
        markStandIns(from, c.position());
        c.endEditBlock();
        setTextCursor(c);
    }
    notifyChange();
}

// ---- colour --------------------------------------------------------------

void RichTextBox::setSelColor(quint32 colour)
{
    Suppress s(m_suppress);
    QTextCursor c = textCursor();
    // With no selection only the typing format changes; the position and revision kept here stop
    // inheritColourAtLineStart from overriding it for that character.
    if (!c.hasSelection()) {
        mergeCurrentCharFormat(colourFormat(colour));
        m_typingColourPos = c.position();
        m_typingColourRevision = document()->revision();
        return;
    }
    colourSpans({ColourSpan{selStart(), selLength(), colour}});
}

void RichTextBox::colourSpans(const QVector<ColourSpan> &spans)
{
    if (spans.isEmpty())
        return;
    Suppress s(m_suppress);
    // Tells onContentsChange the text is unchanged, so the mirror and step caret stay.
    Suppress f(m_formatOnly);
    QTextDocument *doc = document();
    // A colour change is never an undo step of its own: inside a command it
    // belongs to that command, otherwise it joins the edit before it. With
    // nothing to undo it is not recorded at all.
    // (availableRedoSteps() reports one step fewer than there are.)
    const bool record = doc->isUndoRedoEnabled() && (doc->isUndoAvailable() || doc->isRedoAvailable());
    if (!record)
        doc->setUndoRedoEnabled(false);
    QTextCursor c(doc);
    if (!record)
        c.beginEditBlock();
    else if (m_commandDepth > 0)
        openEdit(c);
    else
        c.joinPreviousEditBlock();

    // Spans mostly come in ascending order and close together: walk the
    // blocks forward from the last one, and search afresh only for a span
    // behind it or far ahead of it.
    QTextBlock b;
    int bOffset = 0;   // offset of b's first character
    auto seek = [&](int offset) {
        const Where w = locate(offset);
        b = doc->findBlockByNumber(w.block);
        bOffset = w.blockPos + w.block;
    };
    auto docPos = [&](int offset) {
        if (!b.isValid() || offset < bOffset)
            seek(offset);
        for (int steps = 0;; ++steps) {
            const QTextBlock n = b.next();
            if (!n.isValid())
                break;
            // The next block's first offset is this one's plus b.length(), which counts the
            // separator, plus one for the CR.
            const int nOffset = bOffset + b.length() + 1;
            if (nOffset > offset)
                break;
            // After 64 forward steps the binary search in locate is used instead of walking on.
            if (steps == 64) {
                seek(offset);
                break;
            }
            b = n;
            bOffset = nOffset;
        }
        // A CR maps to the separator and an LF to the next block's start.
        return b.position() + qMin(offset - bOffset, b.length());
    };
    const int total = length();
    for (const ColourSpan &sp : spans) {
        const int from = qBound(0, sp.start, total);
        const int to = qBound(0, sp.start + sp.length, total);
        // Spans are clamped to the text; empty or reversed ones are skipped.
        if (to <= from)
            continue;
        const int p0 = docPos(from);
        const int p1 = docPos(to);
        if (p1 <= p0)
            continue;
        c.setPosition(p0);
        c.setPosition(p1, QTextCursor::KeepAnchor);
        c.mergeCharFormat(colourFormat(sp.colour));
    }
    c.endEditBlock();
    if (!record) {
        doc->setUndoRedoEnabled(true);
        // Nothing was recorded, so the caret records and undo position restart from zero.
        m_stepCarets.clear();
        m_undoPosition = 0;
    } else if (m_commandDepth == 0) {
        // The colouring joined the step before it: its caret record moves
        // to the step's new end.
        const int n = doc->availableUndoSteps();
        // m_stepCarets is keyed by the count of undo steps at the record's step.
        if (n != m_undoPosition) {
            if (m_stepCarets.contains(m_undoPosition))
                m_stepCarets.insert(n, m_stepCarets.take(m_undoPosition));
            m_undoPosition = n;
        }
    }
}

quint32 RichTextBox::colourAt(int offset) const
{
    const int pos = toDocPos(offset);
    const QTextBlock b = document()->findBlock(pos);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        // A position inside no fragment, such as a break or the end, gives 0, as does a fragment
        // without a foreground brush.
        if (pos >= f.position() && pos < f.position() + f.length()) {
            const QBrush br = f.charFormat().foreground();
            return br.style() == Qt::NoBrush ? 0 : fromQColor(br.color());
        }
    }
    return 0;
}

// ---- font, focus, placement ----------------------------------------------

void RichTextBox::setFont(const QString &name, double pointSize)
{
    if (name == m_fontName && pointSize == m_fontSize)
        return;   // the change handling sets the font on every keystroke
    // Counted as format-only so a font change keeps the mirror and step caret.
    Suppress formatOnly(m_formatOnly);
    m_fontName = name;
    m_fontSize = pointSize;
    QFont f;
    // Monospace fallbacks stand in when the named family is missing.
    f.setFamilies({name, QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                   QStringLiteral("Monospace")});
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(pointSize);
    QPlainTextEdit::setFont(f);
}

void RichTextBox::setFocus()
{
    QPlainTextEdit::setFocus(Qt::OtherFocusReason);
}

void RichTextBox::refresh()
{
    viewport()->update();
    update();
}

// A twip is 1/1440 inch: at 96 dpi, 96 px is 1440 twips; qMax guards the division on a zero dpi.
int RichTextBox::twipsX(int px) const { return px * 1440 / qMax(1, logicalDpiX()); }
int RichTextBox::pxX(int twips) const { return twips * logicalDpiX() / 1440; }
int RichTextBox::twipsY(int px) const { return px * 1440 / qMax(1, logicalDpiY()); }
int RichTextBox::pxY(int twips) const { return twips * logicalDpiY() / 1440; }

int RichTextBox::left() const { return twipsX(x()); }
void RichTextBox::setLeft(int twips) { move(pxX(twips), y()); }
int RichTextBox::width() const { return twipsX(QPlainTextEdit::width()); }
void RichTextBox::setWidth(int twips) { resize(qMax(0, pxX(twips)), QPlainTextEdit::height()); }
int RichTextBox::height() const { return twipsY(QPlainTextEdit::height()); }
void RichTextBox::setHeight(int twips) { resize(QPlainTextEdit::width(), qMax(0, pxY(twips))); }

int RichTextBox::lineFromChar(int index) const
{
    // A negative index asks for the line of the selection start; lines are blocks.
    const int pos = index < 0 ? textCursor().selectionStart() : toDocPos(index);
    return document()->findBlock(pos).blockNumber();
}

// ---- typing colour -------------------------------------------------------

void RichTextBox::inheritColourAtLineStart()
{
    const QTextCursor c = textCursor();
    // Only for a bare caret at the start of a line other than the first.
    if (c.hasSelection() || !c.atBlockStart() || c.position() == 0)
        return;
    if (m_typingColourPos == c.position() && m_typingColourRevision == document()->revision())
        return;   // a colour was set for this very character
    // The line break before the caret carries the colour typed before it;
    // a block's character format is that of the break that begins it.
    const QBrush br = c.block().charFormat().foreground();
    const quint32 colour = br.style() == Qt::NoBrush ? 0u : fromQColor(br.color());
    const QBrush now = c.charFormat().foreground();
    if ((now.style() == Qt::NoBrush ? 0u : fromQColor(now.color())) == colour)
        return;   // already so; on an empty line, setting it would be an edit of its own
    Suppress s(m_suppress);
    mergeCurrentCharFormat(colourFormat(colour));
}
