#pragma once
#include <QIconEngine>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

// An icon drawn at build time to PNGs of a few square sizes
// ("<base>-<size>.png", usually in the resources). Each size is read the
// first time it is asked for, so an icon costs only the sizes shown; the
// disabled and selected looks are made by the style, as for any icon.
// Unlike an SVG icon it needs no SVG module at start.
class PictureIconEngine : public QIconEngine {
public:
    PictureIconEngine(const QString &base, const QList<int> &sizes);

    // An icon of this engine.
    static QIcon icon(const QString &base, const QList<int> &sizes);

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    // The size of the picture to draw for a request of `wanted`: the
    // smallest that is not smaller, else the largest.
    int chosenSize(const QSize &wanted) const;
    // The picture of that size, read once.
    QPixmap picture(int size);

    QString m_base;
    QList<int> m_sizes;            // ascending
    QList<QPixmap> m_pictures;     // by index of m_sizes; null until read
};
