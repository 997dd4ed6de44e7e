#pragma once
#include <QAbstractButton>
#include <QColor>

// A clickable colour box: a flat square of exactly its colour inside a thin
// frame. It paints itself, because a style's button drawing lightens or
// shades the palette it is given and would show another colour.
class ColourSwatch : public QAbstractButton {
    Q_OBJECT
public:
    // Width of the frame around the colour, in pixels; a focused box draws
    // its focus mark inside this border only.
    static constexpr int kFrame = 2;

    explicit ColourSwatch(QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour = Qt::white;
};
