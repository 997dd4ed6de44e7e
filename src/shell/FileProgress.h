#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include "engine/view/IFileJobObserver.h"

class QProgressBar;
class QStatusBar;

// Shows a long open or save in the main window's status bar: a message
// ("Opening big.html… 45%") and a progress bar with an accessible name,
// with a busy cursor while input is refused. Nothing shows for an
// operation that ends within showAfter() milliseconds, so quick ones do not
// flicker. A change refused while the operation runs (by an assistive tool;
// keys and clicks are dropped) is answered with "The document is being
// saved" (or opened), which stays until the operation ends. Afterwards the
// status bar is as it was.
class FileProgress : public IFileJobObserver {
    Q_DECLARE_TR_FUNCTIONS(FileProgress)

public:
    static constexpr int DefaultShowAfterMs = 500;

    explicit FileProgress(QStatusBar &bar);
    ~FileProgress() override;

    int showAfter() const { return m_showAfterMs; }
    void setShowAfter(int ms) { m_showAfterMs = ms; }
    bool shown() const { return m_shown; }
    QProgressBar *progressBar() const { return m_progress; }

    // "Opening big.html… 45%" / "Saving big.html… 80%".
    static QString message(Kind kind, const QString &fileName, int percent);
    // "The document is being saved" / "The document is being opened".
    static QString refusalMessage(Kind kind);

    void jobStarted(Kind kind, const QString &path) override;
    void jobProgress(qint64 done, qint64 total) override;
    void jobFinished() override;
    void editRefused() override;

private:
    // Keeps the message the status bar showed before the operation, once.
    void keepPreviousMessage();
    void show();
    void update(int percent);

    QStatusBar &m_bar;
    QProgressBar *m_progress = nullptr;
    int m_showAfterMs = DefaultShowAfterMs;
    QElapsedTimer m_clock;
    Kind m_kind = Kind::Opening;
    QString m_fileName;
    bool m_active = false;
    bool m_shown = false;
    bool m_refused = false;   // the refusal message shows
    bool m_keptPrevious = false;
    int m_percent = -1;
    QString m_previousMessage;
};
