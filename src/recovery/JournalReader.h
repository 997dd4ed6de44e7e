#pragma once
#include <QCoreApplication>
#include <QByteArray>
#include <QString>

#include <vector>

#include "JournalFormat.h"

class TextDocument;

// Reads a recovery journal back: the header, the base and every complete
// edit. A record cut short or failing its CRC ends the journal there (the
// last complete state is what a crash during an append leaves); a journal
// without a readable opening, header or base, or of a newer format, is
// unreadable and says why.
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
        JournalFormat::Header header;
        bool fromFile = false;           // base: the file at basePath ...
        QString basePath;
        FileStamp baseStamp;             // ... as long as it has this stamp
        QByteArray snapshot;             // base: this UTF-8 text ('\n' breaks)
        QByteArray snapshotStyles;
        TextFileFormat::Break snapshotBreak = TextFileFormat::Break::CRLF;
        std::vector<Edit> edits;
        qint64 completeBytes = 0;        // where the last complete record ends
        bool cutShort = false;           // bytes after it (a torn or foreign tail)
    };

    static Contents read(const QString &path);
    static Contents parse(const QByteArray &bytes);

    // Builds the text the journal describes into `doc` (nothing to undo);
    // `baseStamp` receives how the document's file looked when the work
    // began.
    // Returns an empty string, or why it cannot be built (the base file is
    // missing or changed, an edit falls outside the text).
    static QString rebuild(const Contents &contents, TextDocument &doc, FileStamp *baseStamp = nullptr);
};
