#pragma once
#include <QSize>

class QWidget;

// Makes a window laid out by fixed positions hold its captions in the font
// in use. The designed positions and sizes stay where the captions fit; a
// label or button whose text needs more room grows by what it needs, the
// controls after it (to its right, or below it) move on by the same amount,
// its containers grow with it, and so does the window. Order and alignment
// are kept: controls that started in one column or row still share it.
namespace CaptionFit {

// Fits every caption inside `window`, whose children are placed by hand
// (no layouts). Only controls that are inside the window's client area as
// designed count for its size; one placed beyond its edge (a panel that
// slides out) moves along but does not widen it. Returns how much the
// client area has to grow; the caller resizes the window.
QSize fit(QWidget *window);

// The size the caption of `w` needs, or an empty size for a widget without
// a caption (pictures, text boxes, lists). A label that wraps its caption
// needs its longest word across and all its lines down; a frame needs its
// caption's width (the room above its controls is made by fit()).
QSize captionNeed(const QWidget *w);

} // namespace CaptionFit
