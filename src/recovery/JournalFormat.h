#pragma once
#include <QByteArray>
#include <QString>

#include "engine/file/FileStamp.h"
#include "engine/text/TextFileFormat.h"

// The recovery journal's bytes. A journal is a fixed opening (magic and
// format version) followed by records; each record is framed as
//   type (1 byte) | payload length (8 bytes LE) | payload | CRC-32 (4 bytes LE)
// where the CRC covers type, length and payload. A record is complete only
// with its CRC, so a journal cut anywhere (a crash during an append) reads
// back as every record before the cut.
//
// Records, in the order a journal holds them:
// - Header: what the document is (path or none, encoding, break style, BOM,
//   whether the encoding is settled, the file's stamp), the writer's process
//   id and the time;
// - one base: BaseFile (the text is the file at the given path, as it was
//   with this stamp; from format 2 on also the digest of its bytes, so that
//   the same bytes are recognised under another stamp or in a copy) or
//   Snapshot (the text itself, UTF-8 with '\n' breaks, with the per-break
//   styles of a mixed file);
// - Edits: at `at` (editor units, a break counting two) `removed` units were
//   replaced by a text. Appending an edit costs only its own bytes, whatever
//   the size of the document.
// A compaction writes a new journal (header, snapshot) and renames it over
// the old one.
namespace JournalFormat {

constexpr char Magic[8] = {'V', 'O', 'R', 'J', 'R', 'N', 'L', '\n'};
constexpr quint32 Version = 2;
constexpr int OpeningBytes = 12;      // magic and version
constexpr int FrameBytes = 1 + 8 + 4; // type, length, CRC

enum class Record : quint8 { Header = 1, BaseFile = 2, Snapshot = 3, Edit = 4 };

struct Header {
    QString path;                  // empty: an untitled document
    TextFileFormat::Encoding encoding = TextFileFormat::Encoding::Utf8;
    TextFileFormat::Break lineBreak = TextFileFormat::Break::CRLF;
    bool encodingSettled = false;
    qint64 pid = 0;
    qint64 writtenMs = 0;          // ms since the epoch, UTC
    // How the document's file looked when the document last read or wrote
    // it (invalid: none), so that saving recovered work still notices a
    // file changed meanwhile.
    FileStamp fileStamp;
};

quint32 crc32(const char *data, qsizetype size, quint32 crc = 0);

QByteArray opening();
// A whole record, framed.
QByteArray frame(Record type, const QByteArray &payload);
// The frame's start (type and length) and end (CRC) for a payload written
// in pieces; `crc` is crc32 of the start and the payload.
QByteArray frameStart(Record type, quint64 payloadBytes);
QByteArray frameEnd(quint32 crc);

QByteArray headerRecord(const Header &header);
// `digest`: BaseFileHash of the file's bytes (empty: not known).
QByteArray baseFileRecord(const QString &path, const FileStamp &stamp, const QByteArray &digest = QByteArray());
QByteArray editRecord(qint64 at, qint64 removed, const QString &text);
// The start of a snapshot payload: break style, per-break styles; the
// UTF-8 text follows.
QByteArray snapshotPrefix(TextFileFormat::Break common, const QByteArray &styles);

void putU64(QByteArray &out, quint64 v);
void putU32(QByteArray &out, quint32 v);
quint64 getU64(const char *p);
quint32 getU32(const char *p);

} // namespace JournalFormat
