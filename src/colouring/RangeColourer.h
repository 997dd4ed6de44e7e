#pragma once
#include <QString>
#include <QVector>

#include "editor/IEditor.h"

class ColorScheme;
class LazyText;

// Colours a stretch of the editing area's text: tags and comments, then
// server-script blocks, then script tags. Used after pastes and inserted
// markup; typed characters are coloured by LiveColourer instead.
// Positions are 1-based text positions (offset + 1).
class RangeColourer {
public:
    // loadedFile is the document's LoadedFile variable; it is read at every
    // call, so it may change between calls.
    RangeColourer(IEditor &editor, const ColorScheme &scheme, const QString &loadedFile);

    // StartPos 0 (or below) means 1, EndPos -1 means the end of the text.
    // NoScript other than 0 suppresses the server-script pass. The caret and
    // selection end as they were, and the editing area gets the focus.
    void ColorRange(int StartPos, int EndPos, qint16 NoScript);
    // The two script passes on their own, with positions already resolved.
    void ColorAspBlocks(int StartPos, int EndPos);
    void ColorCfTags(int StartPos, int EndPos);
    // Replaces the selection by Text and colours the new stretch, as one
    // undo step. NoScript -1 suppresses the server-script pass.
    void InsertColored(const QString &Text, qint16 NoScript);

private:
    // Each pass appends its spans in order; a later span wins.
    void tagPass(LazyText &text, int startPos, int endPos, QVector<ColourSpan> &spans) const;
    void aspPass(LazyText &text, int startPos, int endPos, QVector<ColourSpan> &spans) const;
    void cfPass(LazyText &text, int startPos, int endPos, QVector<ColourSpan> &spans) const;
    // One pass (a MarkupScanner::Pass) from startPos until a unit ends at
    // or past endPos, or the text ends.
    void runPass(int pass, LazyText &text, int startPos, int endPos, QVector<ColourSpan> &spans) const;
    bool loadedFileEndsWith(const char *extension) const;

    IEditor &m_editor;
    const ColorScheme &m_scheme;
    const QString &m_loadedFile;
};
