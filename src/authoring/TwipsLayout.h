#pragma once
#include <QWidget>

#include "platform/IPlatform.h"

// Places controls at positions given in twips, converted through the
// platform's screen resolution.
class TwipsLayout {
public:
    explicit TwipsLayout(const IPlatform &platform) : m_platform(platform) {}

    int x(int twips) const { return m_platform.twipsToPixelsX(twips); }
    int y(int twips) const { return m_platform.twipsToPixelsY(twips); }

    // Moves `w` to (left, top); a width or height of 0 keeps the widget's
    // own preferred size in that direction.
    void place(QWidget *w, int left, int top, int width = 0, int height = 0) const
    {
        const QSize hint = w->sizeHint();
        w->setGeometry(x(left), y(top), width > 0 ? x(width) : hint.width(),
                       height > 0 ? y(height) : hint.height());
    }

private:
    const IPlatform &m_platform;
};
