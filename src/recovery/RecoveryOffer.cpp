/*
 * Runs the start-up recovery offer, and the takeover of a journal that another window handed over.
 * run() first settles each orphaned in-place save record, then asks about each orphaned journal,
 * and then deletes the copies of old contents that nothing still names. Each step works under the
 * item's orphan lock, so an item whose writer still runs is skipped. Recovered text goes to the
 * window through the open callback, and the journal with its lock goes to the JournalKeeper.
 * Unreadable items are renamed with the bad suffix and reported through IPrompts.
 */
#include "RecoveryOffer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QSet>

#include "InPlaceSaveRecord.h"
#include "JournalKeeper.h"
#include "JournalReader.h"
#include "RecoveryFolder.h"
#include "SaveLeftovers.h"
#include "platform/IPrompts.h"
#include "engine/file/TextFileIo.h"
#include "engine/text/TextDocument.h"

namespace {

const char *const Title = QT_TRANSLATE_NOOP("RecoveryOffer", "Recovery");

// A reason as the end of a sentence: one full stop, whether or not the
// reason (an error's description) brings its own.
QString sentence(const QString &text)
{
    // Trims the text and adds a full stop only when none of the three end marks is there. For
    // example, "file not found" becomes "file not found." while "Disk full!" stays as it is.
    const QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('.')) || t.endsWith(QLatin1Char('!')) || t.endsWith(QLatin1Char('?')))
        return t;
    return t + QLatin1Char('.');
}

QString shownName(const QString &path)
{
    // An empty path stands for an untitled document.
    return path.isEmpty() ? RecoveryOffer::tr("Untitled") : path;
}

} // namespace

const QString RecoveryOffer::HandOverArgument = QStringLiteral("--recover-journal");

RecoveryOffer::RecoveryOffer(IPrompts &prompts, JournalKeeper &keeper) : m_prompts(prompts), m_keeper(keeper) {}

QString RecoveryOffer::whenText(qint64 whenMs)
{
    // Shows the time as a local date and time in the system locale's short formats, joined by one
    // space.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(whenMs).toLocalTime();
    const QLocale locale = QLocale::system();
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(when.time(), QLocale::ShortFormat);
}

QString RecoveryOffer::question(qint64 whenMs, const QString &path)
{
    return tr("Voror found unsaved work from %1: %2. Recover it?").arg(whenText(whenMs), shownName(path));
}

QString RecoveryOffer::handedJournal(const QStringList &arguments)
{
    // Needs exactly two arguments, the hand-over argument and then a path. Any other shape,
    // including extra arguments, gives an empty result.
    if (arguments.size() != 2 || arguments.at(0) != HandOverArgument)
        return QString();
    const QFileInfo journal(arguments.at(1));
    // The name must end in the journal suffix, and the cleaned folder must equal the recovery
    // folder. For example, "/tmp/x.vjournal" gives an empty result, so the command line cannot aim
    // recovery at a file elsewhere.
    if (!journal.fileName().endsWith(QLatin1String(RecoveryFolder::JournalSuffix))
        || QDir::cleanPath(journal.absolutePath()) != QDir::cleanPath(RecoveryFolder::path()))
        return QString();
    return journal.absoluteFilePath();
}

int RecoveryOffer::run()
{
    // Save records are settled before any journal is offered. Copies are removed only after every
    // journal has been handled, because a journal may be rebuilt on those old contents.
    offerSaveRecords();
    int recovered = 0;
    for (const QString &path : RecoveryFolder::journals()) {
        if (offerJournal(path))
            ++recovered;
    }
    removeUnneededCopies();
    return recovered;
}

bool RecoveryOffer::recoverHanded(const QString &journal)
{
    qint64 formerPid = 0;
    // The handing window released its lock before starting this process, so here the lock must be
    // orphaned. A null lock or a vanished file means another instance took the journal first.
    auto lock = RecoveryFolder::lockIfOrphaned(journal, &formerPid);
    if (!lock || !QFileInfo::exists(journal))
        return false;   // taken by another instance meanwhile
    return recoverHere(journal, std::move(lock), formerPid);
}

QString RecoveryOffer::setAside(const QString &path)
{
    // Any older set-aside file of that name is removed first so the rename can take its place. If
    // the rename still fails, the original path is returned and the message says the file stays.
    const QString bad = path + QLatin1String(RecoveryFolder::BadSuffix);
    QFile::remove(bad);
    return QFile::rename(path, bad) ? bad : path;
}

void RecoveryOffer::keepAside(const QString &path, const QString &why, const QString &what)
{
    const QString kept = setAside(path);
    m_prompts.msgBox(tr("%1 cannot be used: %2\r\n\r\n%3")
                         .arg(what, sentence(why),
                              kept != path ? tr("It is kept as %1.").arg(kept) : tr("It stays as %1.").arg(path)),
                     48, tr(Title));
}

void RecoveryOffer::offerSaveRecords()
{
    for (const QString &path : RecoveryFolder::saveRecords()) {
        // The lock lives for one pass of the loop and is released when the pass moves on to the
        // next record.
        const auto lock = RecoveryFolder::lockIfOrphaned(path);
        if (!lock)
            continue;   // a save under way in a running instance
        InPlaceSaveRecord record;
        // A damaged record, or one whose copy is gone, is set aside and reported without asking
        // the user anything.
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
               "before that save. No keeps the file as it is now and deletes the copy of its old "
               "contents, %3. Either way, unsaved work that a recovery journal kept is offered next.")
                .arg(record.target, whenText(record.startedMs), record.copy),
            4 + 48, tr(Title));
        // On Yes, putOldBytesBack returns a problem text and reports whether the file was
        // replaced. On failure after a replacement, the record is set aside so it is not asked
        // again. On failure before one, the record stays for the next start. On success, both the
        // copy and the record are deleted.
        if (answer == IPrompts::Yes) {
            bool replaced = false;
            const QString problem = record.putOldBytesBack(&replaced);
            if (!problem.isEmpty()) {
                if (replaced) {
                    // Never asked again: the record is set aside, the copy
                    // stays with it.
                    const QString kept = setAside(path);
                    m_prompts.msgBox(tr("The old contents could not be put back: %1\r\n\r\nThe copy stays "
                                        "in %2; the record of that save is kept as %3.")
                                         .arg(sentence(problem), record.copy, kept),
                                     16, tr(Title));
                    continue;
                }
                m_prompts.msgBox(tr("The old contents could not be put back: %1\r\n\r\nThe copy "
                                    "stays in %2.")
                                     .arg(sentence(problem), record.copy),
                                 16, tr(Title));
                continue;   // the record stays: asked again next time
            }
            // The copy goes only after the old bytes are back. Otherwise it is still the only
            // record of the file's previous contents.
            QFile::remove(record.copy);
        }
        // No: the copy goes at the end of the offer, once no journal built
        // on those old contents needs it.
        QFile::remove(path);
    }
}

bool RecoveryOffer::offerJournal(const QString &path)
{
    qint64 formerPid = 0;
    auto lock = RecoveryFolder::lockIfOrphaned(path, &formerPid);
    if (!lock)
        return false;   // a running instance's journal
    // The question needs only the header: the text is read on Yes.
    const JournalReader::Contents head = JournalReader::read(path, JournalReader::Part::Head);
    // A journal whose header cannot be read is set aside before any question is asked.
    if (!head.readable) {
        keepAside(path, head.problem, tr("A recovery journal"));
        return false;
    }
    // The time in the question is the journal's last modification time, which is when it was last
    // written.
    const qint64 when = QFileInfo(path).lastModified().toMSecsSinceEpoch();
    const int answer = m_prompts.msgBox(question(when, head.header.path),
                                        QuestionStyle | IPrompts::CancelMeansLater, tr(Title));
    // No deletes the journal, then any temporaries of its file left by the journal's writer or by
    // the lock's former process. A number of 0 for either is skipped.
    if (answer == IPrompts::No) {
        QFile::remove(path);
        SaveLeftovers::removeTemporaries(head.header.path, {head.header.pid, formerPid});
        return false;
    }
    // Cancel, any other answer, or a missing open callback all count as Later. The journal stays,
    // and its lock is dropped when it goes out of scope.
    if (answer != IPrompts::Yes || !open)
        return false;   // Later
    // The lock is released before openElsewhere is called so the new process can take it through
    // recoverHanded. If no window starts, the journal is kept for the next start.
    if (!windowFree || !windowFree()) {
        // This window holds a document already: the work gets a window of
        // its own, which takes the journal over.
        lock.reset();
        if (openElsewhere && openElsewhere(path))
            return false;
        m_prompts.msgBox(tr("No new window could be opened for the unsaved work of %1. It is kept and "
                            "offered again at the next start.")
                             .arg(shownName(head.header.path)),
                         48, tr(Title));
        return false;
    }
    return recoverHere(path, std::move(lock), formerPid);
}

bool RecoveryOffer::recoverHere(const QString &path, std::unique_ptr<QLockFile> lock, qint64 formerPid)
{
    // Reads the whole journal, text included. When retryLater is set, the journal stays unchanged;
    // otherwise it is set aside as damaged.
    const JournalReader::Contents contents = JournalReader::read(path);
    if (!contents.readable) {
        lock.reset();
        if (contents.retryLater) {
            m_prompts.msgBox(tr("The recovery journal %1 cannot be read now: %2\r\n\r\nIt stays, and is "
                                "offered again at the next start.")
                                 .arg(path, sentence(contents.problem)),
                             48, tr(Title));
            return false;
        }
        keepAside(path, contents.problem, tr("A recovery journal"));
        return false;
    }
    const QString name = shownName(contents.header.path);
    // Copies are looked for only when the work was based on a file. They are matched by that
    // file's name and inode.
    const QStringList copies = contents.fromFile
        ? SaveLeftovers::copiesOf(TextFileIo::backupFolder(), contents.basePath, contents.baseStamp.inode)
        : QStringList();
    TextDocument doc;
    const JournalReader::Rebuilt rebuilt = JournalReader::recover(contents, doc, copies);
    if (!rebuilt.problem.isEmpty()) {
        lock.reset();
        keepAside(path, rebuilt.problem, tr("The recovery journal of %1").arg(name));
        return false;
    }
    JournalFormat::Header header = contents.header;
    FileStamp stamp = rebuilt.stamp;
    // When the work was rebuilt on a copy, or its base is lost, the text opens without a path or
    // stamp.
    const bool untitled = rebuilt.base == JournalReader::Base::Copy || rebuilt.base == JournalReader::Base::Lost;
    if (untitled) {
        // Never tied to a file that no longer holds what the work was
        // based on: saving it must not overwrite that file unasked.
        header.path.clear();
        stamp = FileStamp();
    }
    open(doc, header, stamp);
    const QString cannot = tr("The unsaved work of %1 cannot be put back into that file: %2")
                               .arg(contents.basePath, sentence(rebuilt.why));
    // On Lost, the journal is not adopted; it is set aside whole, with its lock released.
    // markUnsaved lets the keeper journal the reopened text from scratch.
    if (rebuilt.base == JournalReader::Base::Lost) {
        // The journal stays as it is, set aside: the whole work is in it,
        // should the old file turn up. The window journals its text anew.
        lock.reset();
        const QString kept = setAside(path);
        m_keeper.markUnsaved();
        m_prompts.msgBox(cannot
                             + tr("\r\n\r\nThe old contents of the file are kept nowhere, so the work cannot be "
                                  "rebuilt as it was. The text typed in it opens as a new, untitled "
                                  "document, one piece after another; the recovery journal is kept as %1.")
                                   .arg(kept),
                         48, tr(Title));
        return true;
    }
    // The keeper takes over the journal file and its lock, with the stamp the text was opened
    // with. Leftover temporaries of both former processes then go.
    m_keeper.adopt(path, std::move(lock), contents, stamp);
    SaveLeftovers::removeTemporaries(contents.header.path, {contents.header.pid, formerPid});
    // On Copy, the keeper journals the text as unsaved and the user is told to save it under a new
    // name.
    if (rebuilt.base == JournalReader::Base::Copy) {
        m_keeper.markUnsaved();
        m_prompts.msgBox(cannot
                             + tr("\r\n\r\nIt was rebuilt on the old contents of the file, which the interrupted "
                                  "save had kept, and opens as a new, untitled document, so that nothing in "
                                  "the file is overwritten. Save it under a name of your choice."),
                         64, tr(Title));
    }
    return true;
}

// A copy is kept when any save record names it (set-aside records too) or when any readable
// journal based on a file matches it. A journal that is unreadable or has no file base protects no
// copy.
void RecoveryOffer::removeUnneededCopies()
{
    const QString folder = TextFileIo::backupFolder();
    if (folder.isEmpty())
        return;
    // Still needed: the copies that records name (those set aside too), and
    // those a journal may be built on.
    QSet<QString> needed;
    for (const QString &path : RecoveryFolder::saveRecords() + RecoveryFolder::setAsideSaveRecords()) {
        InPlaceSaveRecord record;
        if (InPlaceSaveRecord::read(path, record))
            needed.insert(record.copy);
    }
    for (const QString &path : RecoveryFolder::journals()) {
        const JournalReader::Contents head = JournalReader::read(path, JournalReader::Part::Head);
        if (!head.readable || !head.fromFile)
            continue;
        for (const QString &copy : SaveLeftovers::copiesOf(folder, head.basePath, head.baseStamp.inode))
            needed.insert(copy);
    }
    // removeCopies also keeps any copy whose writing process still runs.
    SaveLeftovers::removeCopies(folder, needed);
}
