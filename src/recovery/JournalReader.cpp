/*
 * Reads a recovery journal back and replays it into a document. read opens the file without
 * following links, checks the opening, then walks the framed records one after another, checking
 * each CRC and stopping at the first record that is torn, damaged or out of place; everything
 * before that point is kept, and completeBytes marks where the good part ends. A Part::Head read
 * stops at the base, so a snapshot's text is never loaded. recover then builds the text from the
 * snapshot, or from the base file or a copy whose digest matches, and replays the edits in order;
 * when no base can be found, it keeps only the texts the edits inserted. rebuild wraps recover
 * with no copies and turns a lost base into a reason.
 */
#include "JournalReader.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "BaseFileHash.h"
#include "engine/file/EngineTextFile.h"
#include "engine/file/MemoryBudget.h"
#include "engine/file/TextFileIo.h"
#include "engine/text/TextDocument.h"

using namespace JournalFormat;

// A journal larger than LargestJournal is refused before any record is read.
const qint64 JournalReader::LargestText = 3 * MemoryBudget::LargestFile;
const qint64 JournalReader::LargestJournal = 3 * (LargestText + MemoryBudget::LargestFile) + (qint64(1) << 20);

namespace {

// The largest record: a snapshot of the largest text with a style byte a
// break, and its prefix.
const qint64 LargestRecord = JournalReader::LargestText + MemoryBudget::LargestFile + 64;
// Slice is the most one pread asks for, and the step in which snapshot text is read and folded
// into the CRC.
constexpr qint64 Slice = qint64(1) << 20;

// A bounds-checked reader over one payload. On a short read it clears ok and returns zero or
// empty, and ok never becomes true again, so a parser can read every field and then check ok once.
struct Cursor {
    const char *p;
    qsizetype left;
    bool ok = true;

    quint64 u64()
    {
        if (left < 8) {
            ok = false;
            return 0;
        }
        const quint64 v = getU64(p);
        p += 8;
        left -= 8;
        return v;
    }
    quint32 u32()
    {
        if (left < 4) {
            ok = false;
            return 0;
        }
        const quint32 v = getU32(p);
        p += 4;
        left -= 4;
        return v;
    }
    char byte()
    {
        if (left < 1) {
            ok = false;
            return 0;
        }
        --left;
        return *p++;
    }
    QByteArray bytes(quint64 n)
    {
        // Comparing as unsigned means a huge length taken from the file cannot turn negative and
        // slip past the check.
        if (quint64(left) < n) {
            ok = false;
            return QByteArray();
        }
        QByteArray b(p, qsizetype(n));
        p += n;
        left -= qsizetype(n);
        return b;
    }
};

// Accepts any value between the enum's Utf8 and Windows1252 values, inclusive.
bool validEncoding(char c)
{
    return c >= char(TextFileFormat::Encoding::Utf8) && c <= char(TextFileFormat::Encoding::Windows1252);
}

bool validBreak(char c)
{
    // Only the three values 0, 1 and 2 are accepted.
    return c >= 0 && c <= 2;
}

bool validType(quint8 t)
{
    return t >= quint8(Record::Header) && t <= quint8(Record::Edit);
}

// The journal's file, read where asked.
struct Source {
    int fd = -1;
    qint64 size = 0;

    // Loops because pread may return fewer bytes than asked; retries on EINTR, and fails on an
    // error or at end of file (got == 0).
    bool readAt(qint64 pos, char *into, qint64 n) const
    {
        while (n > 0) {
            const ssize_t got = ::pread(fd, into, size_t(qMin(n, Slice)), off_t(pos));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            into += got;
            pos += got;
            n -= got;
        }
        return true;
    }
};

// Rounds up: 1 byte gives "1", and 1 MiB plus 1 byte gives "2".
QString megabytes(qint64 bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

// The texts the edits brought in, one stretch after another: typing that
// went on where it stopped, and corrections inside it, stay one stretch.
QString insertedTexts(const std::vector<JournalReader::Edit> &edits)
{
    QStringList stretches;
    QString current;
    qint64 currentAt = 0;
    for (const JournalReader::Edit &e : edits) {
        const qint64 end = currentAt + current.size();
        // An edit wholly inside the current stretch is applied to it. For example: "abc" at 10,
        // then "d" at 13 gives "abcd", and replacing 1 unit at 12 with "X" gives "abXd"; an edit
        // at 100 then starts a new stretch.
        if (!current.isEmpty() && e.at >= currentAt && e.at + e.removed <= end) {
            current.replace(int(e.at - currentAt), int(e.removed), e.text);
            continue;
        }
        if (!current.isEmpty())
            stretches << current;
        current = e.text;
        currentAt = e.at;
    }
    if (!current.isEmpty())
        stretches << current;
    // The stretches are separated by a blank line.
    return stretches.join(QStringLiteral("\r\n\r\n"));
}

} // namespace

JournalReader::Contents JournalReader::read(const QString &path, Part part)
{
    Contents c;
    const QByteArray name = QFile::encodeName(path);
    // Never through a link: a journal is a file of the private folder, and
    // one that points elsewhere is no journal of this program's.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    // With O_NOFOLLOW, a symbolic link as the last part of the path fails with ELOOP, which gets
    // its own message.
    if (fd < 0) {
        c.problem = errno == ELOOP ? tr("it is a symbolic link, not a journal")
                                   : tr("it cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return c;
    }
    // Closes the descriptor on every return below, including the one after bad_alloc.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    // fstat on the open descriptor, so the type check and all the reads concern the same file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        c.problem = tr("it is not an ordinary file");
        return c;
    }
    const Source in{fd, qint64(st.st_size)};

    char opening[OpeningBytes];
    if (in.size < OpeningBytes || !in.readAt(0, opening, OpeningBytes)
        || std::memcmp(opening, Magic, sizeof Magic) != 0) {
        c.problem = tr("it is not a recovery journal, or its start is damaged");
        return c;
    }
    // Version 0 counts as damage and anything above Version is refused; version 1 is read, and its
    // BaseFile records carry no digest.
    const quint32 version = getU32(opening + sizeof Magic);
    if (version > Version) {
        c.problem = tr("it was written by a newer version of Voror (journal format %1)").arg(version);
        return c;
    }
    if (version == 0) {
        c.problem = tr("its format number is damaged");
        return c;
    }
    if (in.size > LargestJournal) {
        c.problem = tr("it is larger (%1 MB) than the journal of any text Voror can hold").arg(megabytes(in.size));
        return c;
    }

    qint64 pos = OpeningBytes;
    bool haveHeader = false;
    bool haveBase = false;
    try {
        // pos is always the start of the next record, and completeBytes moves only after a record
        // has been accepted, so any break leaves it at the end of the last good record.
        while (pos < in.size) {
            if (in.size - pos < FrameBytes)
                break;
            char start[9];
            if (!in.readAt(pos, start, 9))
                break;
            const quint8 typeByte = quint8(start[0]);
            const quint64 length = getU64(start + 1);
            // Past the end (a torn append) or past any text: the journal
            // ends here, and nothing of the rest is read.
            if (!validType(typeByte) || length > quint64(in.size - pos - FrameBytes)
                || qint64(length) > LargestRecord)
                break;
            const auto type = Record(typeByte);
            // The CRC starts over the type and length; the payload is folded in later, piece by
            // piece.
            quint32 crc = crc32(start, 9);
            char stored[4];
            // The stored CRC is read first, so that a snapshot can be checked while its text is
            // streamed.
            if (!in.readAt(pos + 9 + qint64(length), stored, 4))
                break;

            // A snapshot counts only after a header and before any base; otherwise it goes to the
            // other branch, where its type matches nothing and it ends the journal.
            if (type == Record::Snapshot && haveHeader && !haveBase) {
                char prefix[9];
                if (length < 9 || !in.readAt(pos + 9, prefix, 9))
                    break;
                const char brk = prefix[0];
                const quint64 styleBytes = getU64(prefix + 1);
                // length is at least 9 and styleBytes at most length - 9, so the text size below
                // cannot be negative.
                if (!validBreak(brk) || styleBytes > length - 9)
                    break;
                // A Head read takes only the break style: the CRC is not checked and completeBytes
                // does not move past this record.
                if (part == Part::Head) {
                    haveBase = true;
                    c.snapshotBreak = TextFileFormat::Break(brk);
                    break;   // the text is read only when asked for
                }
                const qint64 textBytes = qint64(length - 9 - styleBytes);
                // The memory check comes before the two buffers are allocated.
                if (!MemoryBudget::allows(MemoryBudget::neededForFile(textBytes + qint64(styleBytes)))) {
                    c.problem = tr("there is not memory enough at hand to read its text back (%1 MB)")
                                    .arg(megabytes(textBytes));
                    c.retryLater = true;
                    return c;
                }
                QByteArray styles(qsizetype(styleBytes), Qt::Uninitialized);
                QByteArray text(qsizetype(textBytes), Qt::Uninitialized);
                if (!in.readAt(pos + 18, styles.data(), styles.size()))
                    break;
                crc = crc32(prefix, 9, crc);
                crc = crc32(styles.constData(), styles.size(), crc);
                bool whole = true;
                // A 2.5 MiB text is read in three pieces of 1, 1 and 0.5 MiB, each folded into the
                // CRC as it arrives.
                for (qint64 done = 0; whole && done < textBytes; done += Slice) {
                    const qint64 n = qMin(Slice, textBytes - done);
                    whole = in.readAt(pos + 18 + qint64(styleBytes) + done, text.data() + done, n);
                    crc = crc32(text.constData() + done, qsizetype(n), crc);
                }
                // A bad snapshot leaves haveBase false, so the result reports that the starting
                // text is damaged.
                if (!whole || crc != getU32(stored))
                    break;
                c.snapshotBreak = TextFileFormat::Break(brk);
                c.snapshotStyles = std::move(styles);
                c.snapshot = std::move(text);
                haveBase = true;
            } else {
                // A large record (a paste) takes its UTF-16 text as well.
                if (qint64(length) > Slice && !MemoryBudget::allows(qint64(length) * 3)) {
                    c.problem = tr("there is not memory enough at hand to read it back (%1 MB)")
                                    .arg(megabytes(qint64(length) * 3));
                    c.retryLater = true;
                    return c;
                }
                QByteArray payload(qsizetype(length), Qt::Uninitialized);
                if (!in.readAt(pos + 9, payload.data(), payload.size()))
                    break;
                crc = crc32(payload.constData(), payload.size(), crc);
                if (crc != getU32(stored))
                    break;
                Cursor rec{payload.constData(), payload.size()};
                // A second header is out of place and ends the journal.
                if (type == Record::Header && !haveHeader) {
                    Header &h = c.header;
                    const quint32 pathBytes = rec.u32();
                    h.path = QString::fromUtf8(rec.bytes(pathBytes));
                    const char enc = rec.byte();
                    const char brk = rec.byte();
                    h.encodingSettled = rec.byte() != 0;
                    h.pid = qint64(rec.u64());
                    h.writtenMs = qint64(rec.u64());
                    h.fileStamp.valid = rec.byte() != 0;
                    h.fileStamp.device = rec.u64();
                    h.fileStamp.inode = rec.u64();
                    h.fileStamp.size = qint64(rec.u64());
                    h.fileStamp.mtimeNs = qint64(rec.u64());
                    // Every field is read first, then ok and the two enum bytes are checked once;
                    // a failure leaves haveHeader false.
                    if (!rec.ok || !validEncoding(enc) || !validBreak(brk))
                        break;
                    h.encoding = TextFileFormat::Encoding(enc);
                    h.lineBreak = TextFileFormat::Break(brk);
                    haveHeader = true;
                } else if (type == Record::BaseFile && haveHeader && !haveBase) {
                    c.baseStamp.valid = true;
                    c.baseStamp.device = rec.u64();
                    c.baseStamp.inode = rec.u64();
                    c.baseStamp.size = qint64(rec.u64());
                    c.baseStamp.mtimeNs = qint64(rec.u64());
                    // A version 1 record leaves baseDigest empty, so recover can then accept only
                    // the unchanged file.
                    if (version >= 2)
                        c.baseDigest = rec.bytes(rec.u32());
                    if (!rec.ok)
                        break;
                    // Whatever is left of the payload is the path.
                    c.basePath = QString::fromUtf8(rec.p, rec.left);
                    c.fromFile = true;
                    haveBase = true;
                    if (part == Part::Head)
                        break;
                } else if (type == Record::Edit && haveBase) {
                    // at and removed are not range-checked here; recover checks them against the
                    // text as it is rebuilt.
                    Edit e;
                    e.at = qint64(rec.u64());
                    e.removed = qint64(rec.u64());
                    if (!rec.ok)
                        break;
                    e.text = QString::fromUtf8(rec.p, rec.left);
                    c.edits.push_back(std::move(e));
                } else {
                    // A record out of place: the journal goes no further.
                    break;
                }
            }
            pos += FrameBytes + qint64(length);
            c.completeBytes = pos;
        }
    } catch (const std::bad_alloc &) {
        // After bad_alloc everything read so far is dropped, so no partial contents reach the
        // caller.
        c = Contents();
        c.problem = tr("there is not memory enough at hand to read it back");
        c.retryLater = true;
        return c;
    }
    c.whole = part == Part::Whole;
    // cutShort is set only for whole reads: any bytes after the last good record, even fewer than
    // a frame, count. adopt cuts the file back to completeBytes.
    c.cutShort = c.whole && pos < in.size;
    if (!haveHeader)
        c.problem = tr("its header is damaged");
    else if (!haveBase)
        c.problem = tr("the text it starts from is damaged");
    c.readable = haveHeader && haveBase;
    return c;
}

JournalReader::Rebuilt JournalReader::recover(const Contents &c, TextDocument &doc, const QStringList &copies)
{
    Rebuilt r;
    // A Head read lacks the snapshot text and the edits past the base, so it cannot be replayed.
    if (!c.readable || !c.whole) {
        r.problem = c.readable ? tr("it was not read whole") : c.problem;
        return r;
    }
    if (!c.fromFile) {
        // For a snapshot, the stamp is the one the header recorded for the document's file.
        doc.loadUtf8(c.snapshot);
        doc.setBreakStyles(c.snapshotStyles, c.snapshotBreak);
        r.base = Base::Snapshot;
        r.stamp = c.header.fileStamp;
    } else {
        // The file as it was, or the same bytes under another stamp
        // (touched, or put back), or in a copy of its old bytes.
        const FileStamp now = TextFileIo::stampOf(c.basePath);
        bool built = false;
        // The base file comes first and the copies follow; the first candidate that qualifies is
        // used.
        QStringList candidates{c.basePath};
        candidates += copies;
        for (const QString &candidate : candidates) {
            const bool isFile = candidate == c.basePath;
            const FileStamp stamp = isFile ? now : TextFileIo::stampOf(candidate);
            if (!stamp.valid)
                continue;
            // Only the base file under its recorded stamp needs no hashing. Anything else must
            // have the recorded size and a matching digest, so with an empty digest only the
            // unchanged file can qualify.
            if (!(isFile && stamp.sameAs(c.baseStamp))) {
                QByteArray digest;
                if (c.baseDigest.isEmpty() || stamp.size != c.baseStamp.size
                    || BaseFileHash::compute(candidate, stamp, digest) != BaseFileHash::Outcome::Done
                    || digest != c.baseDigest)
                    continue;
            }
            EngineTextFile::Loaded loaded;
            // The stamp read with the text must equal the one just checked; otherwise the file
            // changed between the check and the read.
            if (!EngineTextFile::read(candidate, loaded).ok() || !loaded.stamp.sameAs(stamp))
                continue;   // unreadable, or changed while looked at
            EngineTextFile::apply(std::move(loaded), doc);
            r.base = isFile ? Base::File : Base::Copy;
            // A copy gives no stamp, because the document is then not the file as it now is.
            r.stamp = isFile ? stamp : FileStamp();
            built = true;
            break;
        }
        // A copy still gets a reason, so the caller learns that the base file itself has changed.
        if (!built || r.base == Base::Copy) {
            const QFileInfo info(c.basePath);
            if (now.valid && info.isFile() && info.isReadable()) {
                r.why = tr("the file it was based on, %1, has been changed since").arg(c.basePath);
            } else {
                // Missing, unreadable or no ordinary file: the reading says
                // which, at once (nothing is read).
                EngineTextFile::Loaded loaded;
                r.why = tr("the file it was based on, %1, cannot be read: %2")
                            .arg(c.basePath, EngineTextFile::read(c.basePath, loaded).description);
            }
        }
        // No base: edits cannot be replayed, so an empty document receives only the inserted
        // stretches, with its undo history cleared.
        if (!built) {
            doc.loadUtf8(QByteArray());
            doc.setSelection(0, 0);
            doc.replaceSelection(insertedTexts(c.edits));
            doc.clearUndo();
            doc.setSelection(0, 0);
            r.base = Base::Lost;
            return r;
        }
    }
    for (const Edit &e : c.edits) {
        const qint64 length = doc.length();
        // Testing removed against length - at avoids overflowing at + removed with large values
        // from the file.
        if (e.at < 0 || e.removed < 0 || e.at > length || e.removed > length - e.at) {
            r.problem = tr("an edit in it falls outside the text");
            return r;
        }
        doc.setSelection(int(e.at), int(e.at + e.removed));
        doc.replaceSelection(e.text);
        // Undo steps are not needed; dropping them keeps memory flat.
        doc.clearUndo();
    }
    doc.setSelection(0, 0);
    return r;
}

QString JournalReader::rebuild(const Contents &c, TextDocument &doc, FileStamp *baseStamp)
{
    // With no copies offered, only the base file itself or the snapshot can serve as the base.
    const Rebuilt r = recover(c, doc, QStringList());
    if (!r.problem.isEmpty())
        return r.problem;
    // Only a rebuild on the base as recorded returns empty and fills *baseStamp.
    if (r.base == Base::Copy || r.base == Base::Lost)
        return r.why;
    if (baseStamp)
        *baseStamp = r.stamp;
    return QString();
}
