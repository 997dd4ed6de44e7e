#pragma once
#include <QString>

class IPrompts;

// The colour chooser behind the page style dialog's colour boxes.
namespace Colorpicker {

// Colour the dialog opens with: red, green and blue 192.
constexpr quint32 kStartColour = 12632256;

// "#RRGGBB" for a colour value red + 256 * green + 65536 * blue.
QString colourText(quint32 value);

// Opens the colour dialog at the start colour and returns the colour text,
// a blank and the colour value in decimal ("#FF8000 33023"). A cancelled
// dialog gives the start colour, "#C0C0C0 12632256".
QString PickColor(IPrompts &prompts);
// The same, and tells whether a colour was picked (false on cancel), so
// that a caller can leave things as they were.
QString PickColor(IPrompts &prompts, bool &picked);
// The same with the dialog opened at `start` (a colour value), the colour
// the user is changing; a cancelled dialog gives `start`.
QString PickColor(IPrompts &prompts, quint32 start, bool &picked);

} // namespace Colorpicker
