/*
 * Serves an icon from PNG files named "<base>-<size>.png", one for each square side listed at
 * construction. A request picks the smallest listed side that covers it, or else the largest. That
 * file is loaded on first use into the slot with the same index, then scaled to the exact request.
 * For modes other than Normal the picture goes to the application style to be restyled. paint()
 * asks pixmap() for device pixels, so a high-density screen gets a larger file.
 */
#include "widgets/PictureIconEngine.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

PictureIconEngine::PictureIconEngine(const QString &base, const QList<int> &sizes)
    : m_base(base), m_sizes(sizes)
{
    // chosenSize() takes the first size that is large enough, so the list must be ascending. The
    // picture list is sized after sorting, so index i of both lists means one size.
    std::sort(m_sizes.begin(), m_sizes.end());
    m_pictures.resize(m_sizes.size());
}

QIcon PictureIconEngine::icon(const QString &base, const QList<int> &sizes)
{
    return QIcon(new PictureIconEngine(base, sizes));
}

int PictureIconEngine::chosenSize(const QSize &wanted) const
{
    // Example: with sizes {16, 32, 48}, a request of 20x24 gives side 24 and picks 32, and a
    // request of 64 picks 48. With no sizes the result is 0, which picture() does not find unless
    // 0 was listed.
    const int side = std::max(wanted.width(), wanted.height());
    for (int size : m_sizes) {
        if (size >= side)
            return size;
    }
    return m_sizes.isEmpty() ? 0 : m_sizes.last();
}

QPixmap PictureIconEngine::picture(int size)
{
    const qsizetype index = m_sizes.indexOf(size);
    if (index < 0)
        return {};
    // A reference, so a loaded picture stays in the list; a failed load leaves it null and is
    // tried again next time.
    QPixmap &picture = m_pictures[index];
    if (picture.isNull())
        picture.load(QStringLiteral("%1-%2.png").arg(m_base).arg(size), "PNG");
    return picture;
}

QPixmap PictureIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State)
{
    QPixmap drawn = picture(chosenSize(size));
    if (drawn.isNull() || size.isEmpty())
        return {};
    if (drawn.size() != size)
        drawn = drawn.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (mode != QIcon::Normal) {
        // Without a QApplication there is no widget style, so the plain picture is returned for
        // every mode.
        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QStyleOption option(0);
            option.palette = QApplication::palette();
            drawn = app->style()->generatedIconPixmap(mode, drawn, &option);
        }
    }
    return drawn;
}

void PictureIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    // Example: a 16x16 rect at ratio 2 asks for 32x32 and picks the 32 file; setting the ratio
    // makes it fill 16 logical pixels.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
    drawn.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, drawn);
}

QSize PictureIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    const int side = std::min(size.width(), size.height());
    return QSize(side, side);
}

QList<QSize> PictureIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> sizes;
    for (int size : m_sizes)
        sizes << QSize(size, size);
    return sizes;
}

QIconEngine *PictureIconEngine::clone() const
{
    return new PictureIconEngine(*this);
}

QString PictureIconEngine::key() const
{
    return QStringLiteral("PictureIconEngine");
}

bool PictureIconEngine::isNull()
{
    // Only an empty size list makes the icon null; missing files are not checked here.
    return m_sizes.isEmpty();
}
