#pragma once
#include <QString>

// The five colours of the markup roles, kept as the decimal text of a colour
// number (red + 256 * green + 65536 * blue), exactly as they are handed to
// the editing area's SelColor.
class ColorScheme {
public:
    ColorScheme();

    // -1 loads the HTML scheme; any other value loads the plain (all black)
    // scheme. Nothing is recoloured here: only text coloured afterwards shows
    // the new colours.
    void SetColorScheme(qint16 flag);

    QString ColorNormal;   // plain text typed outside any markup
    QString ColorTag;      // a tag from its "<" to its ">"
    QString ColorAttrib;   // attribute values inside a tag
    QString ColorComment;  // a comment, "<!-" to "->"
    QString ColorScript;   // server script "<%..%>" and "<cf"/"</cf" tags

    // The colour numbers of the roles, for building colour spans.
    static quint32 value(const QString &decimal) { return decimal.toUInt(); }
};
