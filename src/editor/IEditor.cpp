#include "editor/IEditor.h"

#include "engine/text/SliceSearch.h"

int IEditor::findText(const QString &needle, int from) const
{
    return int(SliceSearch::find(
        length(), [this](qint64 start, qint64 count) { return textRange(int(start), int(count)); }, needle, from));
}
