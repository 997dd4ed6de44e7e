#pragma once
#include <QString>

#include "ColourLetters.h"
#include "colouring/ColorScheme.h"
#include "colouring/RangeColourer.h"
#include "editor/IEditor.h"
#include "engine/view/TextEngineView.h"

// The colour of every character of an editor's text as a letter (see
// ColourLetters.h), read against the HTML scheme.
inline QString colourLetters(const IEditor &editor)
{
    ColorScheme html;
    html.SetColorScheme(-1);
    QString out;
    out.reserve(editor.length());
    for (int i = 0; i < editor.length(); ++i)
        out += letterFor(editor.colourAt(i), html);
    return out;
}

// The letters of `text` coloured whole by ColorRange(1, -1, 0) with the
// HTML scheme and LoadedFile `loadedFile`, in an editing area of its own:
// what the page shows once it is opened from a file and coloured.
inline QString fullColouringLetters(const QString &text, const QString &loadedFile)
{
    TextEngineView copy;
    copy.setPlainText(text);
    ColorScheme html;
    html.SetColorScheme(-1);
    RangeColourer(copy, html, loadedFile).ColorRange(1, -1, 0);
    return colourLetters(copy);
}
