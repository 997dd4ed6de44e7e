/*
 * Finds the anchor or IMG markup around the caret by reading a window of at most Reach characters
 * on either side of the selection. windowAround copies that window, and tagHolding, isNameAt and
 * linkAround search it in window offsets. parseTag reads one start tag's name and attributes.
 * linkAt and pictureAt add the window's base to what they find, turning it back into document
 * offsets, so markup lying outside the window is not seen.
 */
#include "TagUnderCaret.h"

#include <QRegularExpression>

#include "AttributeText.h"
#include "editor/IEditor.h"

namespace {
struct Window {
    QString text;
    int base = 0;     // document offset of text[0]
    int caret = 0;    // caret (or selection start) within text
    int selEnd = 0;   // selection end within text
};

// Example: a caret at 10000 with nothing selected gives base 1808 and a caret of 8192 within the
// text. Near the document's start the base clamps to 0, and near its end the range clamps to the
// document's length.
Window windowAround(const IEditor &editor)
{
    Window w;
    const int caret = editor.selStart();
    w.base = qMax(0, caret - TagUnderCaret::Reach);
    const int end = qMin(editor.length(), caret + editor.selLength() + TagUnderCaret::Reach);
    w.text = editor.textRange(w.base, end - w.base);
    w.caret = caret - w.base;
    w.selEnd = w.caret + editor.selLength();
    return w;
}

// The start of the tag holding `pos` (between its '<' and its '>'), or -1.
int tagHolding(const QString &text, int pos)
{
    // The position is clamped into the text, so a caret at the very end still searches back from
    // the last character.
    const int open = int(text.lastIndexOf(QLatin1Char('<'), qMax(0, qMin(pos, int(text.size()) - 1))));
    if (open < 0)
        return -1;
    const int close = int(text.indexOf(QLatin1Char('>'), open));
    // A '>' before pos means the nearest tag closed before the caret, as in "<b>x" with pos 3, so
    // the caret is in text rather than in a tag.
    if (close < 0 || close < pos)
        return -1;
    return open;
}

bool isNameAt(const QString &text, int at, QLatin1String name)
{
    // The name must be followed by a character that is not a letter or digit. So "a" matches "<a
    // href" and "<A>" but not "<abbr".
    if (!QStringView(text).mid(at + 1).startsWith(name, Qt::CaseInsensitive))
        return false;
    const int after = at + 1 + int(name.size());
    return after >= text.size() || !text[after].isLetterOrNumber();
}

TagUnderCaret::Tag shifted(TagUnderCaret::Tag tag, int base)
{
    // An invalid tag keeps its -1 offsets, so its validity survives the shift.
    if (tag.valid()) {
        tag.start += base;
        tag.end += base;
    }
    return tag;
}

// The link in `w.text` whose extent holds [from, to], in window offsets.
TagUnderCaret::Link linkAround(const Window &w, int from, int to)
{
    TagUnderCaret::Link link;
    // The nearest "<A" start tag at or before `from`, then its "</A>".
    int at = from;
    // Each earlier '<' is tried in turn, and tags other than A and /A are passed over.
    while (at >= 0) {
        const int open = int(w.text.lastIndexOf(QLatin1Char('<'), at));
        if (open < 0)
            return link;
        if (isNameAt(w.text, open, QLatin1String("a"))) {
            const TagUnderCaret::Tag tag = TagUnderCaret::parseTag(w.text, open);
            if (!tag.valid())
                return link;
            static const QRegularExpression close(QStringLiteral("</a\\s*>"), QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = close.match(w.text, tag.end);
            // The end tag must reach at least to `to`, so a selection running past the link's end
            // finds no link.
            if (!m.hasMatch() || int(m.capturedEnd()) < to)
                return link;
            link.open = tag;
            link.caption = w.text.mid(tag.end, m.capturedStart() - tag.end);
            link.end = int(m.capturedEnd());
            return link;
        }
        if (isNameAt(w.text, open, QLatin1String("/a"))) {
            const int closeGt = int(w.text.indexOf(QLatin1Char('>'), open));
            if (closeGt >= 0 && closeGt < from)
                return link;   // the caret is after a closed link
        }
        at = open - 1;
    }
    return link;
}
} // namespace

TagUnderCaret::Tag TagUnderCaret::parseTag(const QString &text, int at)
{
    Tag tag;
    static const QRegularExpression name(QStringLiteral("<([A-Za-z][A-Za-z0-9]*)"));
    // The name must start exactly at `at`. A '<' followed by '/', '!' or a digit gives an invalid
    // tag.
    const QRegularExpressionMatch n = name.match(text, at, QRegularExpression::NormalMatch,
                                                 QRegularExpression::AnchorAtOffsetMatchOption);
    if (!n.hasMatch())
        return tag;
    static const QRegularExpression attribute(
        QStringLiteral("\\G\\s*(?:([^\\s=>/\"']+)(?:\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+)))?|/)"));
    int pos = int(n.capturedEnd());
    for (;;) {
        // Each match starts where the previous one ended. It takes a name with an optional value
        // (double-quoted, single-quoted or bare) or a lone '/'. Example: <a href="x.htm"
        // target=_top> gives HREF = x.htm and TARGET = _top.
        const QRegularExpressionMatch m = attribute.match(text, pos);
        if (!m.hasMatch() || m.capturedLength() == 0)
            break;
        if (m.hasCaptured(1)) {
            QString value = m.hasCaptured(2) ? m.captured(2) : m.hasCaptured(3) ? m.captured(3) : m.captured(4);
            // QMap::insert replaces an existing key, so of two attributes with the same name in
            // any case, the later value is kept.
            tag.attributes.insert(m.captured(1).toUpper(), AttributeText::unescape(value));
        }
        pos = int(m.capturedEnd());
    }
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    // Without a '>' right after the attributes, as with a tag cut off at the window's end, the tag
    // stays invalid even though some attributes may already be filled.
    if (pos >= text.size() || text[pos] != QLatin1Char('>'))
        return tag;
    // The name and offsets are set only here, so only a tag closed by '>' is valid.
    tag.name = n.captured(1).toUpper();
    tag.start = at;
    tag.end = pos + 1;
    return tag;
}

TagUnderCaret::Link TagUnderCaret::linkAt(const IEditor &editor)
{
    const Window w = windowAround(editor);
    // The caption is copied window text and needs no shift; only the offsets are moved.
    Link link = linkAround(w, w.caret, w.selEnd);
    if (!link.valid())
        return Link();
    link.open = shifted(link.open, w.base);
    link.end += w.base;
    return link;
}

TagUnderCaret::Picture TagUnderCaret::pictureAt(const IEditor &editor)
{
    const Window w = windowAround(editor);
    Picture picture;
    int at = tagHolding(w.text, w.caret);
    // A selection that starts with the picture (or its link) counts too.
    if (w.selEnd > w.caret && w.text[w.caret] == QLatin1Char('<'))
        at = w.caret;
    if (at < 0)
        return picture;
    int imgAt = -1;
    if (isNameAt(w.text, at, QLatin1String("img"))) {
        imgAt = at;
    } else if (isNameAt(w.text, at, QLatin1String("/img"))) {
        // Takes the nearest "<img" before the </IMG>. The name check after parseTag rejects a
        // prefix match such as "<imgx".
        imgAt = int(w.text.lastIndexOf(QLatin1String("<img"), at, Qt::CaseInsensitive));
    } else if (isNameAt(w.text, at, QLatin1String("a")) || isNameAt(w.text, at, QLatin1String("/a"))) {
        const Link link = linkAround(w, at, at);
        if (link.valid()) {
            static const QRegularExpression onlyImg(QStringLiteral("^\\s*<img\\b"), QRegularExpression::CaseInsensitiveOption);
            if (onlyImg.match(link.caption).hasMatch())
                imgAt = link.open.end + int(link.caption.indexOf(QLatin1Char('<')));
        }
    }
    if (imgAt < 0)
        return picture;
    const Tag img = parseTag(w.text, imgAt);
    // Rejects an IMG not closed by '>' and any tag whose full name is not IMG.
    if (!img.valid() || img.name != QLatin1String("IMG"))
        return picture;
    picture.img = img;
    picture.start = img.start;
    picture.end = img.end;
    // An "</IMG>" written after the tag belongs to it.
    static const QRegularExpression closeImg(QStringLiteral("\\G\\s*</img\\s*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch c = closeImg.match(w.text, img.end);
    if (c.hasMatch())
        picture.end = int(c.capturedEnd());
    // Wrapped in a link when the link holds nothing else.
    const Link link = linkAround(w, img.start, picture.end);
    // The link must begin before the picture and hold only blanks before it and only </A> after
    // the picture (or after its </IMG>). Only then does the replaced span grow to the whole link.
    if (link.valid() && link.open.end <= img.start) {
        const QStringView before = QStringView(w.text).mid(link.open.end, img.start - link.open.end);
        const QStringView after = QStringView(w.text).mid(picture.end, link.end - picture.end);
        static const QRegularExpression closeA(QStringLiteral("^\\s*</a\\s*>$"), QRegularExpression::CaseInsensitiveOption);
        if (before.trimmed().isEmpty() && closeA.match(after.toString()).hasMatch()) {
            picture.link = link;
            picture.start = link.open.start;
            picture.end = link.end;
        }
    }
    // Every offset found in the window becomes a document offset, while a link that was not found
    // keeps its -1 values.
    picture.img = shifted(picture.img, w.base);
    picture.start += w.base;
    picture.end += w.base;
    if (picture.link.valid()) {
        picture.link.open = shifted(picture.link.open, w.base);
        picture.link.end += w.base;
    }
    return picture;
}
