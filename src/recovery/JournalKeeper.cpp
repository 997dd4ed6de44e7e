#include "JournalKeeper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BaseFileHash.h"
#include "RecoveryFolder.h"
#include "engine/file/TextFileIo.h"
#include "engine/view/TextEngineView.h"

const QString JournalKeeper::ProblemMessage =
    QStringLiteral(QT_TRANSLATE_NOOP("JournalKeeper", "The recovery journal cannot be written (%1); unsaved work is not protected against a crash."));

JournalKeeper::JournalKeeper(TextEngineView &view, std::function<QString()> currentPath, QObject *parent)
    : QObject(parent), m_view(view), m_currentPath(std::move(currentPath)), m_writer(this)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &JournalKeeper::flush);
    connect(&view, &TextEngineView::textEdited, this,
            [this](int at, int removed, int added) { onEdited(at, removed, added); });
}

JournalKeeper::~JournalKeeper()
{
    removeJournal();
}

void JournalKeeper::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    if (!on) {
        removeJournal();
        return;
    }
    // The edits made while off were not kept: start from the whole text.
    m_rewrite = true;
    if (m_dirty)
        m_timer.start(m_intervalMs);
}

void JournalKeeper::setIntervalMs(int ms)
{
    m_intervalMs = qMax(0, ms);
}

void JournalKeeper::markClean()
{
    removeJournal();
    m_dirty = false;
    m_basePath = m_view.diskPath();
    m_baseStamp = m_view.diskStamp(m_basePath);
    m_baseFromFile = m_baseStamp.valid;
    m_rewrite = !m_baseFromFile;
}

void JournalKeeper::discard()
{
    removeJournal();
    m_dirty = false;
}

void JournalKeeper::adopt(const QString &journalPath, std::unique_ptr<QLockFile> lock,
                          const JournalReader::Contents &contents, const FileStamp &baseStamp)
{
    removeJournal();
    m_dirty = true;
    m_basePath = contents.basePath;
    m_baseStamp = baseStamp;
    m_baseFromFile = contents.fromFile;
    if (contents.cutShort) {
        // Cut back in place, never through a link.
        const int fd = ::open(QFile::encodeName(journalPath).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
        struct stat st;
        if (fd >= 0) {
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
                (void)::ftruncate(fd, off_t(contents.completeBytes));
            ::close(fd);
        }
    }
    // The file's bytes were found to be the base's (whatever its stamp).
    if (contents.fromFile && !contents.baseDigest.isEmpty() && baseStamp.valid) {
        m_digest = contents.baseDigest;
        m_digestStamp = baseStamp;
    }
    m_slot = std::make_shared<JournalSlot>(journalPath);
    m_lock = std::move(lock);
    m_journalBytes = contents.completeBytes;
    m_journalEdits = qint64(contents.edits.size());
    m_rewrite = false;
}

void JournalKeeper::markUnsaved()
{
    m_dirty = true;
    m_baseFromFile = false;
    m_rewrite = true;
    m_pending.clear();
    m_pendingEdits = 0;
    m_openEdit = OpenEdit();
    if (m_enabled && !m_timer.isActive())
        m_timer.start(m_intervalMs);
}

QString JournalKeeper::journalPath() const
{
    return m_slot ? m_slot->path() : QString();
}

void JournalKeeper::flushNow()
{
    m_timer.stop();
    flush();
    m_writer.drain();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void JournalKeeper::onEdited(int at, int removed, int added)
{
    m_dirty = true;
    if (!m_enabled)
        return;
    if (removed < 0) {
        // The whole text was replaced without a clean point.
        m_rewrite = true;
    } else if (added >= LargeEditUnits && qint64(added) * 4 >= m_view.length()) {
        // An edit that brings in much of the text (undoing Select All and
        // Delete, Replace All over the whole text, a huge paste): a
        // snapshot of the pieces costs nothing here, while a record would
        // copy the text on the typing path.
        m_rewrite = true;
    }
    if (m_rewrite) {
        // The next write is the whole text: no record needed.
        m_pending.clear();
        m_pendingEdits = 0;
        m_openEdit.open = false;
    } else {
        OpenEdit &e = m_openEdit;
        const qint64 end = e.at + e.text.size();   // units: a break is "\r\n"
        if (e.open && removed == 0 && at == end) {
            e.text += m_view.textRange(at, added);
        } else if (e.open && added == 0 && at + removed == end && at >= e.at) {
            e.text.chop(removed);
        } else {
            closeEdit();
            e.open = true;
            e.at = at;
            e.removed = removed;
            e.text = m_view.textRange(at, added);
        }
    }
    if (!m_timer.isActive())
        m_timer.start(m_intervalMs);
}

JournalFormat::Header JournalKeeper::header() const
{
    JournalFormat::Header h;
    h.path = m_currentPath ? m_currentPath() : QString();
    h.encoding = m_view.fileFormat().encoding;
    h.lineBreak = m_view.fileFormat().lineBreak;
    h.encodingSettled = m_view.encodingSettled();
    h.pid = QCoreApplication::applicationPid();
    h.writtenMs = QDateTime::currentMSecsSinceEpoch();
    h.fileStamp = m_view.diskStamp(h.path);
    return h;
}

bool JournalKeeper::startJournal()
{
    if (m_slot)
        return true;
    if (RecoveryFolder::ensure().isEmpty())
        return false;
    const QString path = RecoveryFolder::newName(RecoveryFolder::JournalSuffix);
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);   // stale only when its process is gone
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    m_slot = std::make_shared<JournalSlot>(path);
    m_journalBytes = 0;
    m_journalEdits = 0;
    return true;
}

void JournalKeeper::closeEdit()
{
    if (!m_openEdit.open)
        return;
    m_pending += JournalFormat::editRecord(m_openEdit.at, m_openEdit.removed, m_openEdit.text);
    ++m_pendingEdits;
    m_openEdit = OpenEdit();
}

void JournalKeeper::flush()
{
    if (!m_enabled || !m_dirty)
        return;
    closeEdit();
    if (!startJournal()) {
        finished(tr("no private folder %1").arg(RecoveryFolder::path()), m_generation, nullptr);
        return;
    }
    const qint64 textBytes = m_view.doc().buffer().byteCount();
    // The file the journal builds on changed on disk: it can no longer be
    // the base.
    const bool baseGone = m_baseFromFile && !TextFileIo::stampOf(m_basePath).sameAs(m_baseStamp);
    // Compacting once the edits outgrow the text keeps both the bytes
    // written per edit and the time to rebuild bounded.
    const bool outgrown = m_journalBytes + m_pending.size() > qMax<qint64>(qint64(1) << 20, textBytes)
        || m_journalEdits + m_pendingEdits > qMax<qint64>(20000, textBytes / 256);
    const quint64 generation = m_generation;

    if (baseGone)
        m_baseFromFile = false;
    if (m_rewrite || baseGone || outgrown || m_journalBytes == 0) {
        QByteArray head = JournalFormat::opening() + JournalFormat::headerRecord(header());
        std::shared_ptr<JournalWriter::Base> base;
        std::shared_ptr<JournalWriter::Snapshot> snapshot;
        QByteArray tail;
        qint64 baseBytes = 0;
        if (m_baseFromFile && !m_rewrite && !outgrown && !baseGone) {
            // The writer takes the digest of the file's bytes, unless it is
            // known for the file as it is.
            base = std::make_shared<JournalWriter::Base>();
            base->path = m_basePath;
            base->stamp = m_baseStamp;
            if (m_digestStamp.sameAs(m_baseStamp))
                base->digest = m_digest;
            baseBytes = JournalFormat::baseFileRecord(m_basePath, m_baseStamp,
                                                      QByteArray(BaseFileHash::DigestBytes, '\0'))
                            .size();
            tail = m_pending;
            m_journalEdits = m_pendingEdits;
        } else {
            // A copy of the pieces: cheap, and the writer may read it while
            // the text changes on.
            snapshot = std::make_shared<JournalWriter::Snapshot>(
                JournalWriter::Snapshot{m_view.doc().buffer(), m_view.doc().breakStyles()});
            m_baseFromFile = false;
            m_journalEdits = 0;
        }
        const qint64 snapshotBytes = snapshot
            ? JournalFormat::FrameBytes
                + JournalFormat::snapshotPrefix(snapshot->breaks.common(), snapshot->breaks.styles()).size()
                + snapshot->text.byteCount()
            : 0;
        m_journalBytes = head.size() + baseBytes + snapshotBytes + tail.size();
        m_writer.replace(m_slot, std::move(head), base, std::move(snapshot), std::move(tail),
                         [this, generation, base](const QString &problem) { finished(problem, generation, base); });
        m_rewrite = false;
    } else if (!m_pending.isEmpty()) {
        m_writer.append(m_slot, m_pending, m_journalBytes,
                        [this, generation](const QString &problem) { finished(problem, generation, nullptr); });
        m_journalBytes += m_pending.size();
        m_journalEdits += m_pendingEdits;
    }
    m_pending.clear();
    m_pendingEdits = 0;
}

void JournalKeeper::finished(const QString &problem, quint64 generation,
                             const std::shared_ptr<JournalWriter::Base> &base)
{
    if (generation != m_generation)
        return;   // about a journal dropped since
    if (base && !base->digest.isEmpty()) {
        m_digest = base->digest;
        m_digestStamp = base->stamp;
    }
    if (base && base->changed) {
        // The file changed before its bytes were read: the journal starts
        // again from the whole text. Writes posted after this one were
        // about the journal that was not written; they are not news.
        ++m_generation;
        if (m_baseFromFile && m_basePath == base->path && m_baseStamp.sameAs(base->stamp))
            m_baseFromFile = false;
        m_rewrite = true;
        if (m_dirty && m_enabled && !m_timer.isActive())
            m_timer.start(m_intervalMs);
        return;
    }
    if (problem.isEmpty()) {
        m_reported = false;
        emit written();
        return;
    }
    // What is on disk is no longer known to match: write it whole next time.
    m_rewrite = true;
    if (m_dirty && m_enabled && !m_timer.isActive())
        m_timer.start(m_intervalMs);
    if (!m_reported && reportProblem)
        reportProblem(tr(ProblemMessage.toUtf8().constData()).arg(problem));
    m_reported = true;
}

void JournalKeeper::removeJournal()
{
    m_timer.stop();
    m_openEdit = OpenEdit();
    m_pending.clear();
    m_pendingEdits = 0;
    ++m_generation;
    if (m_slot)
        m_slot->remove();
    m_slot.reset();
    m_lock.reset();
    m_journalBytes = 0;
    m_journalEdits = 0;
    m_rewrite = true;
}
