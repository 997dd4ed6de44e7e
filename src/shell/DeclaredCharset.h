#pragma once
#include <QString>
#include <optional>

#include "engine/text/TextFileFormat.h"

class IEditor;

// The character set an HTML page declares for itself in a META tag
// ("<META ... charset=ISO-8859-1">" or "<meta charset="utf-8">"), so that a
// page is written in the encoding a browser will read it with.
class DeclaredCharset {
public:
    // How far into the text a declaration is looked for; browsers look no
    // further (the head of a page comes first).
    static constexpr int ScanLength = 4096;

    // Where the first META declaration of the start of a page stands.
    struct Declaration {
        enum class State {
            None,          // no META tag mentions a charset
            Parsed,        // the label stands at [start, start + length)
            Unparseable,   // a META tag mentions a charset but gives no label
        };
        State state = State::None;
        int start = 0;
        int length = 0;
        QString label;
    };
    static Declaration find(const QString &text);

    // The charset label of the first META declaration in the start of
    // `text` (up to "</head>" or ScanLength characters); empty when none.
    static QString label(const QString &text);
    // The encoding for a label, by the names browsers accept: the Latin-1
    // family as Windows-1252 (as browsers read it), UTF-8 as UTF-8; nothing
    // for any other set, which is left to the document's own encoding.
    static std::optional<TextFileFormat::Encoding> encodingFor(const QString &label);
    // The encoding the page in `editor` declares, looking only at its start.
    static std::optional<TextFileFormat::Encoding> of(const IEditor &editor);
};
