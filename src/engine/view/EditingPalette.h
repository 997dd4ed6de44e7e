#pragma once

class QWidget;

// The colour scheme is designed for black text on white: an editing area
// keeps that whatever the desktop theme, with a selection that stays
// readable on it. The rest of the window follows the theme.
class EditingPalette {
public:
    static void apply(QWidget &editingArea);
};
