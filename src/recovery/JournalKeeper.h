#pragma once
#include <QLockFile>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

#include "JournalFormat.h"
#include "JournalReader.h"
#include "JournalWriter.h"

class TextEngineView;

// Keeps the recovery journal of the document shown in one editing area.
//
// From a clean point (the text equals its file, or a fresh document) the
// first edit starts a journal. Each edit is turned into a record at once
// (its own bytes only: the per-key cost does not depend on the document's
// size) and kept in memory; at most every intervalMs after a change the
// records go to the writer thread, which appends them and fsyncs. The
// journal's base is the document's file (by stamp, and by the digest of its
// bytes, which the writer takes) when it was read from one, else a
// snapshot of the text; when the edits outgrow the text, or the file
// changed on disk, the writer compacts the journal into a snapshot.
//
// A failed write is reported once (reportProblem) and the next write starts
// a whole new journal; typing and saving never wait for the journal. Each
// journal is held with a lock file, so that no other instance offers or
// touches it while this one runs.
class JournalKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultIntervalMs = 2000;
    // An edit adding at least this many units, and a quarter of the text
    // or more, makes the next write a snapshot instead of an edit record.
    static constexpr int LargeEditUnits = 1 << 20;

    // `currentPath` names the document's file (empty when untitled).
    JournalKeeper(TextEngineView &view, std::function<QString()> currentPath, QObject *parent = nullptr);
    // A clean end: the journal goes.
    ~JournalKeeper() override;

    void setEnabled(bool on);
    bool enabled() const { return m_enabled; }
    void setIntervalMs(int ms);
    int intervalMs() const { return m_intervalMs; }

    // The text now equals its file (opened, saved) or is a fresh document:
    // the journal goes, and the next edit starts a new one.
    void markClean();
    // The document is closed without saving: the journal goes.
    void discard();
    // Continues the journal at `journalPath` (locked by `lock`), whose text
    // the editing area now shows as recovered: `contents` as read; the
    // record cut short at its end, if any, is cut off.
    void adopt(const QString &journalPath, std::unique_ptr<QLockFile> lock,
               const JournalReader::Contents &contents, const FileStamp &baseStamp);
    // The text shown is unsaved work that no journal holds as it is now
    // (recovered on another base, or in part): the next write, soon, is
    // the whole text.
    void markUnsaved();

    // The journal on disk now (empty when there is none).
    QString journalPath() const;
    // Writes what is pending now and waits for the writer (tests, drivers).
    void flushNow();

    // Told once when journal writing fails (until a write succeeds again).
    std::function<void(const QString &message)> reportProblem;

    static const QString ProblemMessage;

signals:
    // A write reached the disk (fsynced).
    void written();

private:
    void onEdited(int at, int removed, int added);
    void flush();
    void removeJournal();
    bool startJournal();
    JournalFormat::Header header() const;
    void finished(const QString &problem, quint64 generation, const std::shared_ptr<JournalWriter::Base> &base);

    TextEngineView &m_view;
    std::function<QString()> m_currentPath;
    JournalWriter m_writer;
    QTimer m_timer;
    bool m_enabled = true;
    int m_intervalMs = DefaultIntervalMs;

    bool m_dirty = false;            // edited since the clean point
    bool m_baseFromFile = false;     // the clean point is the file ...
    QString m_basePath;
    FileStamp m_baseStamp;           // ... as it looked then
    // The digest of a file's bytes, taken by the writer, and the stamp the
    // file had: a new journal on the same file needs no second reading.
    QByteArray m_digest;
    FileStamp m_digestStamp;
    QByteArray m_pending;            // edit records not handed to the writer
    // The last edit, not yet a record: typing that goes on where it ended
    // (or Backspace inside it) joins it, so a run of keys is one record.
    struct OpenEdit {
        bool open = false;
        qint64 at = 0;
        qint64 removed = 0;
        QString text;
    } m_openEdit;
    void closeEdit();
    qint64 m_pendingEdits = 0;
    bool m_rewrite = true;           // the next write is a whole journal

    std::shared_ptr<JournalSlot> m_slot;  // the journal on disk
    std::unique_ptr<QLockFile> m_lock;
    qint64 m_journalBytes = 0;       // bytes handed to the writer for it
    qint64 m_journalEdits = 0;
    quint64 m_generation = 0;        // bumped whenever the journal is dropped
    bool m_reported = false;
};
