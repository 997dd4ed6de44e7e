#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/file/FileStamp.h"
#include "engine/text/LineBreakStyles.h"
#include "engine/text/TextBuffer.h"

// One journal file on disk, shared between the window's thread (which may
// remove it at any time) and the writer (which appends to it or replaces
// it). Removal wins: a replacement finished after it is thrown away.
class JournalSlot {
public:
    explicit JournalSlot(QString path) : m_path(std::move(path)) {}
    const QString &path() const { return m_path; }
    // Deletes the journal (and any replacement being written).
    void remove();
    // Runs `step` unless the journal was removed; false when it was.
    bool unlessRemoved(const std::function<void()> &step);
    bool removed();

private:
    QString m_path;
    std::mutex m_mutex;
    bool m_removed = false;
};

// Writes journals on a thread of its own, so that neither the write nor
// its fsync ever waits on the typing path. Work is done in the order it is
// posted; each piece reports back on the window's thread (through
// `context`) with an empty string or what went wrong.
class JournalWriter {
public:
    explicit JournalWriter(QObject *context);
    ~JournalWriter();   // finishes the posted work first

    using Done = std::function<void(const QString &problem)>;

    // A whole new journal: `head` (opening and header), then a base
    // record: of the file `base` names when given (its digest taken first,
    // when not known yet), else a snapshot record of `snapshot`'s text;
    // then `tail` (edit records). Written beside the journal, made durable
    // and renamed over it.
    struct Snapshot {
        TextBuffer text;
        LineBreakStyles breaks;
    };
    struct Base {
        QString path;
        FileStamp stamp;
        QByteArray digest;      // filled in by the writer when empty
        bool changed = false;   // set when the file no longer had the stamp: nothing was written
    };
    void replace(std::shared_ptr<JournalSlot> slot, QByteArray head, std::shared_ptr<Base> base,
                 std::shared_ptr<Snapshot> snapshot, QByteArray tail, Done done);
    // Appends `records` to a journal expected to hold `expectedBytes`; on
    // failure the journal is cut back to that length.
    void append(std::shared_ptr<JournalSlot> slot, QByteArray records, qint64 expectedBytes, Done done);

    // Waits until everything posted so far is written.
    void drain();

private:
    void post(std::function<QString()> work, Done done);
    void run();

    QObject *m_context;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_queue;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};
