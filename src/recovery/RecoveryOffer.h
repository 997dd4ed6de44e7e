#pragma once
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "JournalFormat.h"

class IPrompts;
class JournalKeeper;
class QLockFile;
class TextDocument;

// What start-up offers back: first the in-place saves that were cut short
// (put the old contents back, or keep the file as it is), then the journals
// that no running instance holds, one after another (Yes opens the
// recovered text, No deletes the journal, Later keeps it). The first
// recovered text opens in this window when it shows nothing else; every
// other one in a window of its own. A journal or record that cannot be
// read is kept aside as ".bad" and the user is told; nothing is deleted
// without the user's answer. At the end, the copies of old contents that
// cut-short in-place saves kept go once nothing needs them.
class RecoveryOffer {
    Q_DECLARE_TR_FUNCTIONS(RecoveryOffer)

public:
    // The unsaved-work question; Cancel stands for Later.
    static constexpr int QuestionStyle = 3 + 32;
    static QString question(qint64 whenMs, const QString &path);
    static QString whenText(qint64 whenMs);

    // The program's command line that hands a journal to a new window,
    // which recovers it without asking again: this argument, then the
    // journal's path.
    static const QString HandOverArgument;
    // The journal such a command line names (a journal of the recovery
    // folder); empty for any other command line.
    static QString handedJournal(const QStringList &arguments);

    RecoveryOffer(IPrompts &prompts, JournalKeeper &keeper);

    // Whether the window shows nothing a recovered text would replace (a
    // fresh document, empty and unchanged). Unset: it does not.
    std::function<bool()> windowFree;
    // Shows a recovered text in the window: `doc` holds it, `header` its
    // file (empty: untitled), encoding and breaks, `baseStamp` how its file
    // looked when the work began. Set by the window.
    std::function<void(const TextDocument &doc, const JournalFormat::Header &header, const FileStamp &baseStamp)>
        open;
    // Starts a new window of the program on a journal; false when none
    // could be started. Set by the window.
    std::function<bool(const QString &journal)> openElsewhere;

    // Runs the whole offer. Returns how many journals were recovered here.
    int run();
    // Recovers a journal that another window handed over (its user has
    // answered Yes there); false when it is not to be had.
    bool recoverHanded(const QString &journal);

private:
    void offerSaveRecords();
    // True when the journal was recovered into the window.
    bool offerJournal(const QString &path);
    bool recoverHere(const QString &path, std::unique_ptr<QLockFile> lock, qint64 formerPid);
    void keepAside(const QString &path, const QString &why, const QString &what);
    // Renames `path` to its ".bad" name; returns where it is now.
    static QString setAside(const QString &path);
    void removeUnneededCopies();

    IPrompts &m_prompts;
    JournalKeeper &m_keeper;
};
