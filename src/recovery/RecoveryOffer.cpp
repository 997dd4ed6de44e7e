#include "RecoveryOffer.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>

#include "InPlaceSaveRecord.h"
#include "JournalKeeper.h"
#include "JournalReader.h"
#include "RecoveryFolder.h"
#include "platform/IPrompts.h"
#include "engine/text/TextDocument.h"

namespace {

const char *const Title = QT_TRANSLATE_NOOP("RecoveryOffer", "Recovery");

std::unique_ptr<QLockFile> orphanLock(const QString &path)
{
    return RecoveryFolder::lockIfOrphaned(path);
}

} // namespace

RecoveryOffer::RecoveryOffer(IPrompts &prompts, JournalKeeper &keeper) : m_prompts(prompts), m_keeper(keeper) {}

QString RecoveryOffer::whenText(qint64 whenMs)
{
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(whenMs).toLocalTime();
    const QLocale locale = QLocale::system();
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(when.time(), QLocale::ShortFormat);
}

QString RecoveryOffer::question(qint64 whenMs, const QString &path)
{
    return tr("Voror found unsaved work from %1: %2. Recover it?")
        .arg(whenText(whenMs), path.isEmpty() ? tr("Untitled") : path);
}

int RecoveryOffer::run()
{
    offerSaveRecords();
    int recovered = 0;
    for (const QString &path : RecoveryFolder::journals()) {
        if (offerJournal(path))
            ++recovered;
    }
    return recovered;
}

void RecoveryOffer::keepAside(const QString &path, const QString &why, const QString &what)
{
    const QString bad = path + QLatin1String(RecoveryFolder::BadSuffix);
    QFile::remove(bad);
    const bool moved = QFile::rename(path, bad);
    m_prompts.msgBox(tr("%1 cannot be used: %2.\r\n\r\n%3")
                         .arg(what, why,
                              moved ? tr("It is kept as %1.").arg(bad)
                                    : tr("It stays as %1.").arg(path)),
                     48, tr(Title));
}

void RecoveryOffer::offerSaveRecords()
{
    for (const QString &path : RecoveryFolder::saveRecords()) {
        const auto lock = orphanLock(path);
        if (!lock)
            continue;   // a save under way in a running instance
        InPlaceSaveRecord record;
        if (!InPlaceSaveRecord::read(path, record)) {
            keepAside(path, tr("it is damaged"), tr("A record of an interrupted save"));
            continue;
        }
        if (!QFileInfo::exists(record.copy)) {
            keepAside(path,
                      tr("the copy of the old contents of %1 is missing").arg(record.target),
                      tr("A record of an interrupted save"));
            continue;
        }
        const int answer = m_prompts.msgBox(
            tr("A save of %1 was interrupted (%2): the file may hold part of the new text and part "
                           "of the old.\r\n\r\nPut the old contents back?\r\n\r\nYes puts the file back as it was "
                           "before that save. No keeps the file as it is now; the copy of its old contents "
                           "stays in %3.")
                .arg(record.target, whenText(record.startedMs), record.copy),
            4 + 48, tr(Title));
        if (answer == IPrompts::Yes) {
            const QString problem = record.putOldBytesBack();
            if (!problem.isEmpty()) {
                m_prompts.msgBox(tr("The old contents could not be put back: %1.\r\n\r\nThe copy "
                                                "stays in %2.")
                                     .arg(problem, record.copy),
                                 16, tr(Title));
                continue;   // the record stays: asked again next time
            }
            QFile::remove(record.copy);
        }
        QFile::remove(path);
    }
}

bool RecoveryOffer::offerJournal(const QString &path)
{
    auto lock = orphanLock(path);
    if (!lock)
        return false;   // a running instance's journal
    const JournalReader::Contents contents = JournalReader::read(path);
    if (!contents.readable) {
        keepAside(path, contents.problem, tr("A recovery journal"));
        return false;
    }
    const qint64 when = QFileInfo(path).lastModified().toMSecsSinceEpoch();
    const int answer = m_prompts.msgBox(question(when, contents.header.path),
                                        QuestionStyle | IPrompts::CancelMeansLater, tr(Title));
    if (answer == IPrompts::No) {
        QFile::remove(path);
        return false;
    }
    if (answer != IPrompts::Yes || !open)
        return false;   // Later
    TextDocument doc;
    FileStamp stamp;
    const QString problem = JournalReader::rebuild(contents, doc, &stamp);
    if (!problem.isEmpty()) {
        lock.reset();
        keepAside(path, problem, tr("The recovery journal of %1")
                                     .arg(contents.header.path.isEmpty() ? tr("Untitled")
                                                                         : contents.header.path));
        return false;
    }
    if (!open(doc, contents.header, stamp))
        return false;
    m_keeper.adopt(path, std::move(lock), contents, stamp);
    return true;
}
