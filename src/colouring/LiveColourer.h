#pragma once
#include <QString>

class IEditor;
class ColorScheme;

// Colours characters as they are typed and completes the openers "<!"
// (to "<!--"), "<%", "<cf" and "</cf" (either case). It looks at no more
// than three characters before the caret, so its cost does not depend on
// the size of the document.
class LiveColourer {
public:
    LiveColourer(IEditor &editor, const ColorScheme &scheme);

    // Called with the code of each typed character before it is inserted.
    // Returns the code to insert: the same one, or 0 when an opener was
    // completed here and the key must be swallowed.
    int ColorKey(int keyAscii);

    // Where the typing stands; -1 true, 0 false. Kept from key to key;
    // nothing but ColorKey changes them.
    qint16 InTag = 0;      // a "<" was typed and its ">" not yet
    qint16 InValue = 0;    // an "=" was typed inside the tag
    qint16 InQuote = 0;    // a quote opened an attribute value
    qint16 InComment = 0;  // inside a comment opened by "<!"
    qint16 InAsp = 0;      // inside a server-script block opened by "<%"
    qint16 InCfTag = 0;    // inside a script tag opened by "<cf" or "</cf"
    QString LastKey;       // character handled by the previous call
    QString PrevKey;       // character handled by the call before that

private:
    // The character k places before the caret, or a null character when
    // that would be before the start of the text.
    QChar before(int k) const;
    // Replaces the `count` characters before the caret by `opener` in the
    // given colour, as one undo step.
    void completeOpener(int count, const QString &opener, const QString &colour);

    IEditor &m_editor;
    const ColorScheme &m_scheme;
};
