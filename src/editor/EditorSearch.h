#pragma once
#include <QString>

class IEditor;

// Looking for a text in an editing area without building a copy of all of
// its text (which for a large document takes long and much memory).
class EditorSearch {
public:
    // Whether `needle` occurs in the text (line breaks as CR LF), case
    // sensitive: the same as editor.text().contains(needle).
    static bool contains(const IEditor &editor, const QString &needle);
};
