#include "editor/EditorSearch.h"

#include "editor/IEditor.h"

bool EditorSearch::contains(const IEditor &editor, const QString &needle)
{
    if (needle.isEmpty())
        return true;
    // The editing area's own search (over its stored bytes) finds each
    // place that matches ignoring case; only those are compared exactly.
    const int n = int(needle.size());
    for (int from = 0;;) {
        const int at = editor.findText(needle, from);
        if (at < 0)
            return false;
        if (editor.textRange(at, n) == needle)
            return true;
        from = at + 1;
    }
}
