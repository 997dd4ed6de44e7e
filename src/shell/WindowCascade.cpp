/*
 * Gives each running instance a numbered window place by locking the first free file of a fixed
 * series, and computes the frame for that place. take() works once, and the lock it holds lives as
 * long as the object. placed() is plain arithmetic on rectangles.
 */
#include "WindowCascade.h"

#include <QDir>
#include <QLockFile>

#include "engine/file/TemporaryFiles.h"

WindowCascade::WindowCascade(const QString &folder) : m_folder(folder) {}

WindowCascade::~WindowCascade() = default;

int WindowCascade::take()
{
    if (m_taken)
        return m_place;
    // Set before the folder is checked, so a failed first attempt is not retried and -1 stays.
    m_taken = true;
    const QString folder = m_folder.isEmpty() ? TemporaryFiles(QString()).folder()
                                              : TemporaryFiles::privateFolder(m_folder);
    if (folder.isEmpty())
        return m_place;
    for (int n = 0; n < kPlaces; ++n) {
        auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("window-%1.lock").arg(n)));
        // Held for the whole run: never stale by age, only when the
        // instance that holds it is gone.
        lock->setStaleLockTime(0);
        // No waiting: a place that another instance holds is skipped at once.
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            m_place = n;
            return m_place;
        }
    }
    // All places are held, so the last one is shared and no lock is kept.
    m_place = kPlaces - 1;
    return m_place;
}

QRect WindowCascade::placed(const QRect &window, int place, int step, const QRect &area)
{
    if (place <= 0 || step <= 0 || area.isEmpty() || window.isEmpty())
        return window;
    QRect r = window;
    // Leaves room for at least one step, and keeps at least 1 pixel of width.
    r.setWidth(qMin(r.width(), qMax(1, area.width() - step)));
    r.setHeight(qMin(r.height(), qMax(1, area.height() - step)));
    const qint64 roomX = area.width() - r.width();
    const qint64 roomY = area.height() - r.height();
    const qint64 startX = qBound<qint64>(0, qint64(r.left()) - area.left(), roomX);
    const qint64 startY = qBound<qint64>(0, qint64(r.top()) - area.top(), roomY);
    const qint64 shift = qint64(place) * step;
    // Example: area 0,0 of 1000 by 800, window 600 by 400 at 100,100, step 30. Place 3 gives
    // 190,190. Place 12 gives 460 modulo 401, that is 59, on each axis.
    r.moveTopLeft(QPoint(area.left() + int((startX + shift) % (roomX + 1)),
                         area.top() + int((startY + shift) % (roomY + 1))));
    return r;
}
