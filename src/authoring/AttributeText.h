#pragma once
#include <QString>

// Text as it goes into markup that the dialogs write. A value typed into a
// dialog field may hold any character; written inside double quotes it must
// not end the attribute early or open a tag, and an entity the user typed on
// purpose (&amp;, &#38;, &eacute;) stays an entity.
class AttributeText {
public:
    // The value for the inside of a double-quoted attribute: '"' becomes
    // &quot;, '<' &lt;, and '&' &amp; unless it already starts an entity.
    static QString escape(const QString &value);
    // Text between tags: '&', '<' and '>' as entities, every '&' included.
    static QString escapeText(const QString &text);
    // The value an attribute holds once read: character references and the
    // common named entities decoded; anything else left as written.
    static QString unescape(const QString &value);
    // Whether `at` in `text` starts an entity or character reference
    // ("&name;", "&#123;", "&#x7B;").
    static bool startsEntity(const QString &text, qsizetype at);
    // A width or height as a tag takes it: digits, optionally followed by '%'.
    static bool isSize(const QString &text);
};
