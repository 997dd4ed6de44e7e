#include "ColourSwatch.h"

#include <QPainter>

ColourSwatch::ColourSwatch(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void ColourSwatch::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

QSize ColourSwatch::sizeHint() const
{
    return {25, 25};
}

void ColourSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect outer = rect();
    // The frame: a one-pixel dark line, and while the box has the keyboard
    // focus a second line in the highlight colour inside it.
    painter.fillRect(outer, hasFocus() ? palette().color(QPalette::Highlight)
                                       : palette().color(QPalette::Window));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::WindowText));
    painter.drawRect(outer.adjusted(0, 0, -1, -1));
    painter.fillRect(outer.adjusted(kFrame, kFrame, -kFrame, -kFrame), m_colour);
}
