#include "engine/view/FileJob.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <exception>
#include <system_error>
#include <thread>

namespace {

std::atomic<qint64> g_inlineLimit{FileJob::DefaultInlineLimit};
int g_running = 0;   // jobs on a worker; read and written on the UI thread only
IFileJobObserver *g_observer = nullptr;   // the running job's, on the UI thread only

constexpr int kTickMs = 50;   // how often the observer hears of the progress

// While installed, drops what the user does to any window of the program
// (keys, mouse, wheel, touch, input methods, drops, context menus) and
// refuses to close windows. Events are dropped, not deferred: a key typed
// while a document is replaced or written must not land in it afterwards.
class InputBlocker : public QObject {
public:
    InputBlocker() { qApp->installEventFilter(this); }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::NativeGesture:
        case QEvent::Gesture:
            e->ignore();
            return true;
        case QEvent::Close:
            if (watched->isWindowType()
                || (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())) {
                e->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }
};

struct RunningMark {
    explicit RunningMark(IFileJobObserver *observer) : m_outer(g_observer)
    {
        ++g_running;
        g_observer = observer;
    }
    ~RunningMark()
    {
        --g_running;
        g_observer = m_outer;
    }
    IFileJobObserver *m_outer;
};

} // namespace

qint64 FileJob::inlineLimit()
{
    return g_inlineLimit.load();
}

void FileJob::setInlineLimit(qint64 bytes)
{
    g_inlineLimit.store(bytes);
}

bool FileJob::running()
{
    return g_running > 0;
}

void FileJob::tellEditRefused()
{
    if (g_running > 0 && g_observer)
        g_observer->editRefused();
}

void FileJob::run(IFileJobObserver::Kind kind, const QString &path, qint64 bytes,
                  IFileJobObserver *observer, const Work &work)
{
    // Small jobs, jobs asked for while one runs, and jobs without an
    // application to paint run here and now.
    const bool here = bytes < inlineLimit() || running() || !qApp
        || QThread::currentThread() != qApp->thread();
    if (here) {
        work(nullptr);
        return;
    }

    Progress progress;
    std::exception_ptr failure;
    std::atomic<bool> finished{false};
    QEventLoop loop;
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                work(&progress);
            } catch (...) {
                failure = std::current_exception();
            }
            finished.store(true);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error &) {
        // No thread to be had (a tight memory limit, say): here, then.
        work(nullptr);
        return;
    }

    {
        RunningMark mark(observer);
        InputBlocker blocker;
        auto report = [&] {
            if (observer)
                observer->jobProgress(progress.done.load(std::memory_order_relaxed),
                                      progress.total.load(std::memory_order_relaxed));
        };
        if (observer)
            observer->jobStarted(kind, path);
        QTimer tick;
        tick.setInterval(kTickMs);
        QObject::connect(&tick, &QTimer::timeout, &tick, report);
        tick.start();
        if (!finished.load())
            loop.exec();
        worker.join();
    }
    // Input is taken again before the outcome is shown.
    if (observer)
        observer->jobFinished();
    if (failure)
        std::rethrow_exception(failure);
}
