#pragma once
#include <QString>

#include <atomic>
#include <functional>

#include "engine/view/IFileJobObserver.h"

// Runs a file read or write so that the program's windows keep painting:
// the work goes to a worker thread while this (the UI) thread runs a local
// event loop that refuses user input and the closing of windows, and tells
// an observer how far the work has come.
//
// Small jobs (under inlineLimit() bytes) run straight away on this thread,
// as they take far less time than anyone would notice, and a thread would
// only add to it.
class FileJob {
public:
    // What the work reports; written on the worker, read on this thread.
    struct Progress {
        std::atomic<qint64> done{0};
        std::atomic<qint64> total{0};
        void set(qint64 d, qint64 t)
        {
            total.store(t, std::memory_order_relaxed);
            done.store(d, std::memory_order_relaxed);
        }
    };
    // `progress` is null when the work runs on this thread: nobody is
    // told then, and the work need not report.
    using Work = std::function<void(Progress *progress)>;

    static constexpr qint64 DefaultInlineLimit = qint64(8) * 1024 * 1024;

    // Runs `work` for a job on `bytes` bytes of the file at `path`. An
    // exception the work throws comes out of run() on this thread. `work`
    // must not touch widgets or anything this thread changes.
    static void run(IFileJobObserver::Kind kind, const QString &path, qint64 bytes,
                    IFileJobObserver *observer, const Work &work);

    // Whether a job is running on a worker (this thread then runs a local
    // event loop inside run()).
    static bool running();
    // Tells the observer of the job running on a worker that a change to
    // the text was refused because of it (nothing when none runs).
    static void tellEditRefused();

    // Jobs below this many bytes run on this thread (tests set 0 to send
    // every job to a worker).
    static qint64 inlineLimit();
    static void setInlineLimit(qint64 bytes);
};
