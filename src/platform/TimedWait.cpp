#include "platform/TimedWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

void TimedWait::pause(int ms)
{
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    // A timer may fire a little early, so wait again for what is left.
    for (qint64 left = ms; left > 0; left = ms - clock.elapsed()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(int(left));
        loop.exec();
        // The loop ended before the timer: the application is quitting.
        if (timer.isActive())
            return;
    }
}
