/*
 * Forces fixed colours onto an editing area's palette in the active, inactive and disabled groups:
 * black text on white, white text on a blue selection, and grey text when disabled.
 */
#include "engine/view/EditingPalette.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

void EditingPalette::apply(QWidget &editingArea)
{
    QPalette pal = editingArea.palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Base, Qt::white);
        pal.setColor(g, QPalette::Text, g == QPalette::Disabled ? QColor(120, 120, 120) : QColor(Qt::black));
        pal.setColor(g, QPalette::Highlight, QColor(0x00, 0x78, 0xD7));
        pal.setColor(g, QPalette::HighlightedText, Qt::white);
    }
    editingArea.setPalette(pal);
}
