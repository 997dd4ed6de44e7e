/*
 * Default bodies for the IEditor methods an editing area may override. Search goes through
 * SliceSearch over textRange, runs are turned into colour spans, and the byte and stretch fast
 * paths report that they cannot be used.
 */
#include "editor/IEditor.h"

#include "engine/text/SliceSearch.h"

int IEditor::findText(const QString &needle, int from) const
{
    return int(SliceSearch::find(
        length(), [this](qint64 start, qint64 count) { return textRange(int(start), int(count)); }, needle, from));
}

void IEditor::colourRuns(int from, const ColourRuns::Runs &runs)
{
    QVector<ColourSpan> spans;
    spans.reserve(qsizetype(runs.size()));
    qint64 at = from;
    for (const ColourRuns::Run &r : runs) {
        // Each run starts where the previous one ended: from 10 with runs of 3 and 5 gives spans
        // at 10 and 13.
        spans.append(ColourSpan{int(at), int(r.length), r.colour});
        at += r.length;
    }
    colourSpans(spans);
}

int IEditor::appendUtf8(int, int, QByteArray &) const
{
    return -1;
}

bool IEditor::colourStretch(int, const ColourRuns::Stretch &)
{
    return false;
}

std::vector<quint32> IEditor::reserveColours(const std::vector<quint32> &)
{
    return {};
}

QByteArray IEditor::storedRun(int, int, qsizetype &byte, qsizetype &count, int &end) const
{
    byte = -1;
    count = 0;
    end = -1;
    return QByteArray();
}
