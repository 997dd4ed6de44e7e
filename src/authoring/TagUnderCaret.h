#pragma once
#include <QMap>
#include <QString>

class IEditor;

// The link or picture markup around the caret (or the selection), so that
// the hyperlink and image dialogs edit it instead of nesting new markup in
// it. Only a window of text around the caret is read, so the cost does not
// grow with the document.
class TagUnderCaret {
public:
    // How far either side of the caret markup is looked for.
    static constexpr int Reach = 8192;

    // One start tag: its name in upper case and its attributes, names in
    // upper case, values as read (entities decoded).
    struct Tag {
        QString name;
        QMap<QString, QString> attributes;
        int start = -1;   // offset of '<'
        int end = -1;     // offset after '>'
        bool valid() const { return start >= 0; }
    };

    // An anchor element <A ...>caption</A>.
    struct Link {
        Tag open;
        QString caption;   // the markup between the tags
        int end = -1;      // offset after "</A>"
        bool valid() const { return open.valid() && end > open.start; }
    };
    // A picture, possibly the whole content of a link.
    struct Picture {
        Tag img;
        Link link;         // valid when the picture is the link's content
        int start = -1;    // the span OK replaces
        int end = -1;
        bool valid() const { return img.valid(); }
    };

    // Parses the start tag at `at` (which holds '<') in `text`.
    static Tag parseTag(const QString &text, int at);

    // The link whose start tag, caption or end tag holds the caret, or
    // which the selection covers exactly.
    static Link linkAt(const IEditor &editor);
    // The picture whose tag holds the caret (or which the selection covers),
    // with the link around it when it is the link's only content.
    static Picture pictureAt(const IEditor &editor);
};
