/*
 * Turns a file job's events into status-bar feedback. jobStarted resets the state and starts a
 * clock, and jobProgress stays silent until showAfter() milliseconds pass, then shows the bar and
 * sets the wait cursor. editRefused swaps the message for a refusal notice, and jobFinished
 * removes the bar, restores the cursor and puts back the saved message. m_shown records whether
 * the wait cursor is set, so it is restored exactly once.
 */
#include "FileProgress.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QStatusBar>

FileProgress::FileProgress(QStatusBar &bar) : m_bar(bar)
{
    m_progress = new QProgressBar(&bar);
    m_progress->setObjectName(QStringLiteral("FileProgressBar"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);   // the message beside it has the figure
    m_progress->setMaximumWidth(160);
    m_progress->setAccessibleName(tr("File progress"));
    m_progress->hide();
}

FileProgress::~FileProgress()
{
    // A job still shown at destruction would otherwise leave the wait cursor set by show() in
    // place.
    if (m_shown)
        QApplication::restoreOverrideCursor();
}

QString FileProgress::message(Kind kind, const QString &fileName, int percent)
{
    const QString verb = kind == Kind::Opening ? tr("Opening") : tr("Saving");
    return QStringLiteral("%1 %2\u2026 %3%").arg(verb, fileName).arg(percent);
}

QString FileProgress::refusalMessage(Kind kind)
{
    return kind == Kind::Opening ? tr("The document is being opened") : tr("The document is being saved");
}

void FileProgress::jobStarted(Kind kind, const QString &path)
{
    m_kind = kind;
    m_fileName = QFileInfo(path).fileName();
    m_active = true;
    m_shown = false;
    m_refused = false;
    m_keptPrevious = false;
    m_percent = -1;
    m_clock.start();
    // With a delay of 0 this shows the bar at once, at 0%.
    jobProgress(0, 0);
}

void FileProgress::jobProgress(qint64 done, qint64 total)
{
    if (!m_active)
        return;
    // Example: done 450, total 1000 gives 45; a total of 0 gives 0, and qBound keeps a done past
    // total at 100.
    const int percent = total > 0 ? int(qBound(qint64(0), done * 100 / total, qint64(100))) : 0;
    if (!m_shown) {
        // A job that ends before the delay never touches the status bar or the cursor.
        if (m_clock.elapsed() < m_showAfterMs)
            return;
        show();
    }
    update(percent);
}

void FileProgress::keepPreviousMessage()
{
    // Only the first call records, so a refusal before show() cannot overwrite the saved message
    // with this class's own text.
    if (m_keptPrevious)
        return;
    m_keptPrevious = true;
    m_previousMessage = m_bar.currentMessage();
}

void FileProgress::show()
{
    m_shown = true;
    keepPreviousMessage();
    const QString verb = m_kind == Kind::Opening ? tr("Opening") : tr("Saving");
    m_progress->setAccessibleName(verb + QLatin1Char(' ') + m_fileName);
    m_progress->setValue(0);
    m_bar.addPermanentWidget(m_progress);
    m_progress->show();
    // Typing and clicks are refused until the operation ends.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void FileProgress::update(int percent)
{
    // m_percent starts at -1, so the first update always writes, even at 0.
    if (percent == m_percent)
        return;
    m_percent = percent;
    m_progress->setValue(percent);
    // After a refusal the bar goes on moving under its message.
    if (!m_refused)
        m_bar.showMessage(message(m_kind, m_fileName, percent));
}

void FileProgress::editRefused()
{
    if (!m_active)
        return;
    keepPreviousMessage();
    m_refused = true;
    m_bar.showMessage(refusalMessage(m_kind));
}

void FileProgress::jobFinished()
{
    if (!m_active)
        return;
    m_active = false;
    // The flag is copied before it is reset, so the cursor is restored only when show() set it.
    const bool shown = m_shown;
    m_shown = false;
    m_refused = false;
    if (shown) {
        m_bar.removeWidget(m_progress);
        m_progress->hide();
        m_progress->setAccessibleName(tr("File progress"));
        QApplication::restoreOverrideCursor();
    }
    if (m_keptPrevious) {
        m_keptPrevious = false;
        if (m_previousMessage.isEmpty())
            m_bar.clearMessage();
        else
            m_bar.showMessage(m_previousMessage);
    }
}
