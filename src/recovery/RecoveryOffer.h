#pragma once
#include <QCoreApplication>
#include <QString>

#include <functional>

#include "JournalFormat.h"

class IPrompts;
class JournalKeeper;
class TextDocument;

// What start-up offers back: first the in-place saves that were cut short
// (put the old bytes back, or keep the file as it is), then the journals
// that no running instance holds, one after another (Yes opens the
// recovered text, No deletes the journal, Later keeps it). A journal or
// record that cannot be read is kept aside as ".bad" and the user is told;
// nothing is deleted without the user's answer.
class RecoveryOffer {
    Q_DECLARE_TR_FUNCTIONS(RecoveryOffer)

public:
    // The unsaved-work question; Cancel stands for Later.
    static constexpr int QuestionStyle = 3 + 32;
    static QString question(qint64 whenMs, const QString &path);
    static QString whenText(qint64 whenMs);

    RecoveryOffer(IPrompts &prompts, JournalKeeper &keeper);

    // Shows a recovered text: `doc` holds it, `header` its file, encoding
    // and breaks, `baseStamp` how its file looked when the work began.
    // Returns false when the open document is to stay (the journal is then
    // kept). Set by the window.
    std::function<bool(const TextDocument &doc, const JournalFormat::Header &header,
                       const FileStamp &baseStamp)>
        open;

    // Runs the whole offer. Returns how many journals were recovered.
    int run();

private:
    void offerSaveRecords();
    // True when the journal was recovered into the window.
    bool offerJournal(const QString &path);
    void keepAside(const QString &path, const QString &why, const QString &what);

    IPrompts &m_prompts;
    JournalKeeper &m_keeper;
};
