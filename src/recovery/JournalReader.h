#pragma once
#include <QCoreApplication>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

#include "JournalFormat.h"

class TextDocument;

// Reads a recovery journal back: the header, the base and every complete
// edit. A record cut short or failing its CRC ends the journal there (the
// last complete state is what a crash during an append leaves); a journal
// without a readable opening, header or base, or of a newer format, is
// unreadable and says why.
//
// The journal is read a record at a time through a descriptor opened
// without following links: memory holds the records, never the file, and
// bytes past the last complete record (a torn or foreign tail, however
// long) are not read at all. A journal larger than any text's journal can
// be, or a record larger than any text, is refused before it is read.
class JournalReader {
    Q_DECLARE_TR_FUNCTIONS(JournalReader)

public:
    struct Edit {
        qint64 at = 0;
        qint64 removed = 0;
        QString text;
    };
    struct Contents {
        bool readable = false;
        QString problem;                 // why not, when not readable
        // Not readable now, but nothing is wrong with it (there is not
        // memory enough at hand): it should stay where it is.
        bool retryLater = false;
        bool whole = false;              // read whole (else the header and base only)
        JournalFormat::Header header;
        bool fromFile = false;           // base: the file at basePath ...
        QString basePath;
        FileStamp baseStamp;             // ... as it was with this stamp
        QByteArray baseDigest;           // ... and these bytes (empty: not known)
        QByteArray snapshot;             // base: this UTF-8 text ('\n' breaks)
        QByteArray snapshotStyles;
        TextFileFormat::Break snapshotBreak = TextFileFormat::Break::CRLF;
        std::vector<Edit> edits;
        qint64 completeBytes = 0;        // where the last complete record ends
        bool cutShort = false;           // bytes after it (a torn or foreign tail)
    };

    // The most bytes a text's UTF-8 can take: the editing area counts at
    // most MemoryBudget::LargestFile units, none of which takes more than
    // three bytes.
    static const qint64 LargestText;
    // The largest journal the keeper can write: a base (a snapshot of the
    // largest text), edits that reach about the text's size before they
    // are compacted, and one more batch as large.
    static const qint64 LargestJournal;

    enum class Part {
        Head,    // the header and the base's kind, not the snapshot's text nor the edits
        Whole,
    };
    static Contents read(const QString &path, Part part = Part::Whole);

    // Where the text came from when rebuilt.
    enum class Base {
        File,    // the document's file (as it was, or with the same bytes)
        Copy,    // a copy of the file's old bytes: the file itself has changed
        Lost,    // nowhere: only the text the edits brought in is there
        Snapshot,
    };
    struct Rebuilt {
        QString problem;     // not built (an edit falls outside the text)
        Base base = Base::Snapshot;
        QString why;         // Copy, Lost: why the file could not serve
        // File: how the file looks now; Snapshot: how it looked when the
        // work began.
        FileStamp stamp;
    };
    // Builds the text the journal (read whole) describes into `doc`
    // (nothing to undo). A journal built on a file whose stamp changed is
    // built on it all the same when its bytes are the same; else on the
    // first of `copies` (files that may hold the old bytes) holding them;
    // else the texts the edits brought in are put one after another.
    static Rebuilt recover(const Contents &contents, TextDocument &doc, const QStringList &copies);

    // The same, but only on the base as it was: returns an empty string,
    // or why the text cannot be built (the base file is missing or
    // changed, an edit falls outside the text). `baseStamp` receives how
    // the document's file looked when the work began.
    static QString rebuild(const Contents &contents, TextDocument &doc, FileStamp *baseStamp = nullptr);
};
