#include "editor/EditorSearch.h"

#include <QStringMatcher>

#include "editor/IEditor.h"

namespace {
constexpr int kSlice = 1 << 20;   // UTF-16 units read at a time
}

bool EditorSearch::contains(const IEditor &editor, const QString &needle)
{
    if (needle.isEmpty())
        return true;
    // Slices overlap by the needle's length less one, so no match is cut.
    const int total = editor.length();
    const int n = int(needle.size());
    const QStringMatcher matcher(needle, Qt::CaseSensitive);
    for (int from = 0; from <= total - n; from += kSlice) {
        const QString slice = editor.textRange(from, qMin(total - from, kSlice + n - 1));
        if (matcher.indexIn(slice) >= 0)
            return true;
    }
    return false;
}
