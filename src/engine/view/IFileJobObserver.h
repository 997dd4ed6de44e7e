#pragma once
#include <QString>
#include <QtGlobal>

// Told about a long file operation as it runs (see FileJob), on the thread
// that shows windows. Decides whether and how to show it.
class IFileJobObserver {
public:
    enum class Kind { Opening, Saving };

    virtual ~IFileJobObserver() = default;
    virtual void jobStarted(Kind kind, const QString &path) = 0;
    // `done` of `total`, now and then while the job runs.
    virtual void jobProgress(qint64 done, qint64 total) = 0;
    // Called once the job ended, successful or not, before its outcome is
    // handled (so no message is shown over a stale progress display).
    virtual void jobFinished() = 0;
    // A change to the text (by an assistive tool, say) was refused because
    // the job runs; between jobStarted() and jobFinished().
    virtual void editRefused() = 0;
};
