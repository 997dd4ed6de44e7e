/*
 * Colours each typed character from the state left by earlier keys, and rewrites an opener when
 * its last character is typed. ColorKey runs its checks in a fixed order, and each check may set
 * the pending colour, so the last one that applies decides. It then updates the In* flags and the
 * two-key history that later calls read. Openers are completed through completeOpener, which moves
 * the editor's caret and selection, and the typed key is then swallowed.
 */
#include "LiveColourer.h"

#include "ColorScheme.h"
#include "editor/EditCommand.h"
#include "editor/IEditor.h"

LiveColourer::LiveColourer(IEditor &editor, const ColorScheme &scheme)
    : m_editor(editor), m_scheme(scheme)
{
}

QChar LiveColourer::before(int k) const
{
    // k counts back from the caret: with the caret at offset 4, before(1) reads offset 3, and at
    // offset 0 it gives the null character.
    const int offset = m_editor.selStart() - k;
    return offset < 0 ? QChar() : m_editor.charAt(offset);
}

void LiveColourer::completeOpener(int count, const QString &opener, const QString &colour)
{
    EditCommand command(m_editor);
    // Selects the count characters just before the caret, so the colour and the new text replace
    // them inside the one EditCommand.
    m_editor.setSelStart(m_editor.selStart() - count);
    m_editor.setSelLength(count);
    m_editor.setSelColor(colour);
    m_editor.setSelText(opener);
}

int LiveColourer::ColorKey(int keyAscii)
{
    const QChar ch(ushort(keyAscii & 0xFFFF));
    int result = keyAscii;
    // Setting a colour with nothing selected gives it to the character
    // about to be inserted; when several rules apply the last one wins.
    auto colour = [this](const QString &c) { m_editor.setSelColor(c); };

    if (InTag == 0 && InValue == 0 && InComment == 0 && InAsp == 0 && InCfTag == 0)
        colour(m_scheme.ColorNormal);

    // A '<' inside a comment, server script or script tag does not open a tag.
    if (ch == QLatin1Char('<') && InAsp == 0 && InComment == 0 && InCfTag == 0) {
        colour(m_scheme.ColorTag);
        InTag = -1;
    }

    if (InTag == -1 && (InValue == -1 || InQuote == -1))
        colour(m_scheme.ColorAttrib);

    if (ch == QLatin1Char('=') && InTag == -1)
        InValue = -1;

    // The first quote after '=' opens the value's quotes; the second ends both the quote and the
    // value.
    if (ch == QLatin1Char('"') && InValue == -1) {
        if (InQuote == -1) {
            InValue = 0;
            InQuote = 0;
        } else {
            InQuote = -1;
        }
    }

    if (ch == QLatin1Char(' ') && InQuote == 0 && InTag == -1) {
        colour(m_scheme.ColorTag);
        InValue = 0;
    }

    if (ch == QLatin1Char('!') && before(1) == QLatin1Char('<')) {
        completeOpener(1, QStringLiteral("<!--"), m_scheme.ColorComment);
        InTag = 0;
        InValue = 0;
        InAsp = 0;
        InComment = -1;
        result = 0;
    }

    if (ch == QLatin1Char('%') && before(1) == QLatin1Char('<')) {
        completeOpener(1, QStringLiteral("<%"), m_scheme.ColorScript);
        InTag = 0;
        InValue = 0;
        InComment = 0;
        InAsp = -1;
        result = 0;
    }

    // The script-tag openers, lower case then upper case; ch stays the
    // typed character throughout, each check reads the caret afresh.
    const struct {
        QChar c, f;
    } cases[] = {{QLatin1Char('c'), QLatin1Char('f')}, {QLatin1Char('C'), QLatin1Char('F')}};
    for (const auto &cf : cases) {
        // Typing 'f' after "<c": LastKey is "c" and the caret stands two past the '<', so "<c"
        // becomes "<cf".
        if (LastKey == cf.c && before(2) == QLatin1Char('<') && ch == cf.f) {
            completeOpener(2, QString(u'<') + cf.c + cf.f, m_scheme.ColorScript);
            InTag = InValue = InAsp = InComment = 0;
            InCfTag = -1;
            result = 0;
        }
        if (PrevKey == QLatin1String("/") && before(3) == QLatin1Char('<') && LastKey == cf.c
            && ch == cf.f) {
            completeOpener(3, QStringLiteral("</") + cf.c + cf.f, m_scheme.ColorScript);
            InTag = InValue = InAsp = InComment = 0;
            InCfTag = -1;
            result = 0;
        }
    }

    if (ch == QLatin1Char('>')) {
        // A '>' takes the colour of the block it closes: script for a server-script block or a
        // script tag, comment for a comment, tag when none is open.
        if (InComment == 0 && ((InAsp == 0 && InCfTag == -1) || (InAsp == -1 && InCfTag == 0)))
            colour(m_scheme.ColorScript);
        else if (InComment == -1 && InAsp == 0 && InCfTag == 0)
            colour(m_scheme.ColorComment);
        else if (InComment == 0 && InAsp == 0 && InCfTag == 0)
            colour(m_scheme.ColorTag);
        InTag = InValue = InComment = InAsp = InCfTag = 0;
    }

    PrevKey = LastKey;
    // LastKey keeps the returned code, so after a swallowed key it holds the null character rather
    // than the typed one.
    LastKey = QString(QChar(ushort(result & 0xFFFF)));
    return result;
}
