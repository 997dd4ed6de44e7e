/*
 * Writes recovery journals on a worker thread of their own. replace builds a whole journal in a
 * ".new" file beside the target, fsyncs it and renames it over the journal; append adds records at
 * the journal's expected end and cuts the file back if that fails. Both go through post, which
 * queues a job that runs the work and then queues its Done callback onto the context object's
 * thread. The slot's mutex orders each rename or open against remove, so a journal removed
 * meanwhile is neither recreated nor reopened.
 */
#include "JournalWriter.h"
#include <QCoreApplication>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BaseFileHash.h"
#include "JournalFormat.h"

namespace {

QString problemOf(int err, const QString &what)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(err)));
}

// write may take fewer bytes than asked, so this loops; EINTR retries, and any other error returns
// false with errno left for the caller.
bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Makes a rename inside `folder` durable.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString writeWhole(const QString &target, QByteArray head, const std::shared_ptr<JournalWriter::Base> &base,
                   const std::shared_ptr<JournalWriter::Snapshot> &snapshot, const QByteArray &tail,
                   JournalSlot &slot)
{
    if (base) {
        // The digest of the base's bytes, read here rather than on the
        // typing path; a file changed since the document read it is no base.
        // A journal removed meanwhile (the document saved or closed) needs
        // no digest: a large file is not read on to the end for nothing.
        const BaseFileHash::Outcome outcome = base->digest.isEmpty()
            ? BaseFileHash::compute(base->path, base->stamp, base->digest, nullptr, [&slot] { return slot.removed(); })
            : BaseFileHash::Outcome::Done;
        // Stopped reports no problem and writes nothing.
        if (outcome == BaseFileHash::Outcome::Stopped)
            return QString();
        // Any outcome other than Done sets base->changed for the caller; no temporary file exists
        // yet at this point.
        if (outcome != BaseFileHash::Outcome::Done) {
            base->changed = true;
            return QStringLiteral("%1: changed").arg(base->path);
        }
        head += JournalFormat::baseFileRecord(base->path, base->stamp, base->digest);
    }
    const QString temp = target + QStringLiteral(".new");
    const QByteArray tempName = QFile::encodeName(temp);
    ::unlink(tempName.constData());
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return problemOf(errno, temp);
    bool ok = writeAll(fd, head.constData(), head.size());
    if (ok && snapshot) {
        const QByteArray prefix = JournalFormat::snapshotPrefix(snapshot->breaks.common(),
                                                                snapshot->breaks.styles());
        // The payload length (prefix plus the text's byte count) must be known before the text is
        // streamed, so the frame start can go out first; the CRC then covers the frame start, the
        // prefix and each text byte, in that order.
        const quint64 payload = quint64(prefix.size()) + quint64(snapshot->text.byteCount());
        const QByteArray start = JournalFormat::frameStart(JournalFormat::Record::Snapshot, payload);
        quint32 crc = JournalFormat::crc32(start.constData(), start.size());
        crc = JournalFormat::crc32(prefix.constData(), prefix.size(), crc);
        ok = writeAll(fd, start.constData(), start.size()) && writeAll(fd, prefix.constData(), prefix.size());
        // The text goes out piece by piece, straight from the shared buffers.
        QByteArray chunk;
        // Pieces are gathered until at least 1 MiB (1 << 20 bytes) is held, so many small pieces
        // cost few write calls; the rest goes out after the walk.
        chunk.reserve(1 << 20);
        snapshot->text.forEachPiece(0, [&](const char *bytes, qsizetype size, qint64) {
            crc = JournalFormat::crc32(bytes, size, crc);
            chunk.append(bytes, size);
            if (chunk.size() >= (1 << 20)) {
                ok = ok && writeAll(fd, chunk.constData(), chunk.size());
                chunk.clear();
            }
            return ok;
        });
        ok = ok && writeAll(fd, chunk.constData(), chunk.size());
        const QByteArray end = JournalFormat::frameEnd(crc);
        ok = ok && writeAll(fd, end.constData(), end.size());
    }
    ok = ok && writeAll(fd, tail.constData(), tail.size());
    ok = ok && ::fsync(fd) == 0;
    // errno is kept before close, which could overwrite it.
    const int err = errno;
    ::close(fd);
    if (!ok) {
        ::unlink(tempName.constData());
        return problemOf(err, temp);
    }
    QString problem;
    // The rename runs under the slot's lock. If remove came first, the rename is skipped, the
    // temporary file deleted and an empty problem returned; if remove comes after, it unlinks the
    // renamed journal.
    const bool kept = slot.unlessRemoved([&] {
        if (::rename(tempName.constData(), QFile::encodeName(target).constData()) != 0)
            problem = problemOf(errno, target);
    });
    if (!kept || !problem.isEmpty()) {
        ::unlink(tempName.constData());
        return problem;
    }
    // Syncing the folder makes the rename itself survive a crash.
    syncFolder(QFileInfo(target).absolutePath());
    return QString();
}

QString appendRecords(JournalSlot &slot, const QByteArray &records, qint64 expected)
{
    int fd = -1;
    int err = 0;
    // Opening under the slot's lock means a removed journal is never reopened; that case reports
    // no problem.
    if (!slot.unlessRemoved([&] {
            fd = ::open(QFile::encodeName(slot.path()).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
            err = errno;
        }))
        return QString();
    if (fd < 0)
        return problemOf(err, slot.path());
    struct stat st;
    // A size other than `expected` means the file is not the one the records follow, so nothing is
    // appended.
    if (::fstat(fd, &st) != 0 || st.st_size != expected) {
        ::close(fd);
        return QCoreApplication::translate("JournalWriter", "%1: the journal is not as it was left").arg(slot.path());
    }
    // The explicit seek puts the records exactly at `expected`.
    bool ok = ::lseek(fd, expected, SEEK_SET) == expected && writeAll(fd, records.constData(), records.size())
        && ::fdatasync(fd) == 0;
    err = errno;
    if (!ok) {
        // A part-written record would end the journal there: take it back.
        if (::ftruncate(fd, expected) == 0)
            ::fdatasync(fd);
    }
    ::close(fd);
    // err was taken right after the failed step, before ftruncate or close could change errno.
    return ok ? QString() : problemOf(err, slot.path());
}

} // namespace

void JournalSlot::remove()
{
    // Setting the flag and unlinking under one lock keeps unlessRemoved steps from running between
    // them.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_removed = true;
    ::unlink(QFile::encodeName(m_path).constData());
}

bool JournalSlot::removed()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_removed;
}

bool JournalSlot::unlessRemoved(const std::function<void()> &step)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_removed)
        return false;
    step();
    return true;
}

// m_thread is the last member, so it starts only after the mutex, queue and flags exist.
JournalWriter::JournalWriter(QObject *context) : m_context(context), m_thread([this] { run(); }) {}

JournalWriter::~JournalWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // run returns only once the queue is empty, so join waits for all posted work.
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void JournalWriter::replace(std::shared_ptr<JournalSlot> slot, QByteArray head, std::shared_ptr<Base> base,
                            std::shared_ptr<Snapshot> snapshot, QByteArray tail, Done done)
{
    // The shared pointers are captured by value, keeping the slot, base and snapshot alive until
    // the job runs.
    post([slot, head, base, snapshot, tail] { return writeWhole(slot->path(), head, base, snapshot, tail, *slot); },
         std::move(done));
}

void JournalWriter::append(std::shared_ptr<JournalSlot> slot, QByteArray records, qint64 expectedBytes,
                           Done done)
{
    post([slot, records, expectedBytes] { return appendRecords(*slot, records, expectedBytes); },
         std::move(done));
}

void JournalWriter::post(std::function<QString()> work, Done done)
{
    QObject *context = m_context;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back([work = std::move(work), done = std::move(done), context] {
            const QString problem = work();
            if (done)
                QMetaObject::invokeMethod(context, [done, problem] { done(problem); }, Qt::QueuedConnection);
        });
    }
    m_wake.notify_all();
}

void JournalWriter::drain()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // m_busy is needed because the queue is already empty while its last job still runs.
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

void JournalWriter::run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            // A wake with stop set but work queued keeps working; return happens only on an empty
            // queue.
            if (m_queue.empty()) {
                if (m_stop)
                    return;
                continue;
            }
            job = std::move(m_queue.front());
            m_queue.pop_front();
            // Setting m_busy in the same lock as the pop keeps drain from seeing an empty queue
            // while a job is unclaimed.
            m_busy = true;
        }
        job();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_busy = false;
        }
        // drain's waiters are woken only after m_busy is cleared, so their predicate can pass.
        m_idle.notify_all();
    }
}
