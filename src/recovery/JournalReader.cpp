#include "JournalReader.h"

#include <QFile>

#include "engine/file/EngineTextFile.h"
#include "engine/text/TextDocument.h"

using namespace JournalFormat;

namespace {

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

bool validEncoding(char c)
{
    return c >= char(TextFileFormat::Encoding::Utf8) && c <= char(TextFileFormat::Encoding::Windows1252);
}

bool validBreak(char c)
{
    return c >= 0 && c <= 2;
}

} // namespace

JournalReader::Contents JournalReader::read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Contents c;
        c.problem = tr("it cannot be read (%1)").arg(f.errorString());
        return c;
    }
    return parse(f.readAll());
}

JournalReader::Contents JournalReader::parse(const QByteArray &bytes)
{
    Contents c;
    if (bytes.size() < OpeningBytes || !bytes.startsWith(QByteArray(Magic, sizeof Magic))) {
        c.problem = tr("it is not a recovery journal, or its start is damaged");
        return c;
    }
    const quint32 version = getU32(bytes.constData() + sizeof Magic);
    if (version > Version) {
        c.problem = tr("it was written by a newer version of Voror (journal format %1)")
                        .arg(version);
        return c;
    }
    if (version == 0) {
        c.problem = tr("its format number is damaged");
        return c;
    }
    qsizetype pos = OpeningBytes;
    bool haveHeader = false;
    bool haveBase = false;
    while (pos < bytes.size()) {
        if (bytes.size() - pos < FrameBytes)
            break;
        const char *start = bytes.constData() + pos;
        const auto type = Record(quint8(start[0]));
        const quint64 length = getU64(start + 1);
        if (length > quint64(bytes.size() - pos - FrameBytes))
            break;
        const char *payload = start + 9;
        const quint32 stored = getU32(payload + length);
        if (crc32(start, qsizetype(9 + length)) != stored)
            break;
        Cursor in{payload, qsizetype(length)};
        if (type == Record::Header && !haveHeader) {
            Header &h = c.header;
            const quint32 pathBytes = in.u32();
            h.path = QString::fromUtf8(in.bytes(pathBytes));
            const char enc = in.byte();
            const char brk = in.byte();
            h.encodingSettled = in.byte() != 0;
            h.pid = qint64(in.u64());
            h.writtenMs = qint64(in.u64());
            h.fileStamp.valid = in.byte() != 0;
            h.fileStamp.device = in.u64();
            h.fileStamp.inode = in.u64();
            h.fileStamp.size = qint64(in.u64());
            h.fileStamp.mtimeNs = qint64(in.u64());
            if (!in.ok || !validEncoding(enc) || !validBreak(brk))
                break;
            h.encoding = TextFileFormat::Encoding(enc);
            h.lineBreak = TextFileFormat::Break(brk);
            haveHeader = true;
        } else if (type == Record::BaseFile && haveHeader && !haveBase) {
            c.baseStamp.valid = true;
            c.baseStamp.device = in.u64();
            c.baseStamp.inode = in.u64();
            c.baseStamp.size = qint64(in.u64());
            c.baseStamp.mtimeNs = qint64(in.u64());
            if (!in.ok)
                break;
            c.basePath = QString::fromUtf8(in.p, in.left);
            c.fromFile = true;
            haveBase = true;
        } else if (type == Record::Snapshot && haveHeader && !haveBase) {
            const char brk = in.byte();
            const quint64 styles = in.u64();
            c.snapshotStyles = in.bytes(styles);
            if (!in.ok || !validBreak(brk))
                break;
            c.snapshotBreak = TextFileFormat::Break(brk);
            c.snapshot = QByteArray(in.p, in.left);
            haveBase = true;
        } else if (type == Record::Edit && haveBase) {
            Edit e;
            e.at = qint64(in.u64());
            e.removed = qint64(in.u64());
            if (!in.ok)
                break;
            e.text = QString::fromUtf8(in.p, in.left);
            c.edits.push_back(std::move(e));
        } else {
            // A record out of place: the journal goes no further.
            break;
        }
        pos += FrameBytes + qsizetype(length);
        c.completeBytes = pos;
    }
    c.cutShort = pos < bytes.size();
    if (!haveHeader)
        c.problem = tr("its header is damaged");
    else if (!haveBase)
        c.problem = tr("the text it starts from is damaged");
    c.readable = haveHeader && haveBase;
    return c;
}

QString JournalReader::rebuild(const Contents &c, TextDocument &doc, FileStamp *baseStamp)
{
    if (!c.readable)
        return c.problem;
    if (c.fromFile) {
        EngineTextFile::Loaded loaded;
        const FileError err = EngineTextFile::read(c.basePath, loaded);
        if (!err.ok())
            return tr("the file it was based on, %1, cannot be read: %2")
                .arg(c.basePath, err.description);
        if (!loaded.stamp.sameAs(c.baseStamp))
            return tr("the file it was based on, %1, has been changed since").arg(c.basePath);
        if (baseStamp)
            *baseStamp = loaded.stamp;
        EngineTextFile::apply(std::move(loaded), doc);
    } else {
        doc.loadUtf8(c.snapshot);
        doc.setBreakStyles(c.snapshotStyles, c.snapshotBreak);
        if (baseStamp)
            *baseStamp = c.header.fileStamp;
    }
    for (const Edit &e : c.edits) {
        const qint64 length = doc.length();
        if (e.at < 0 || e.removed < 0 || e.at > length || e.removed > length - e.at)
            return tr("an edit in it falls outside the text");
        doc.setSelection(int(e.at), int(e.at + e.removed));
        doc.replaceSelection(e.text);
        // Undo steps are not needed; dropping them keeps memory flat.
        doc.clearUndo();
    }
    doc.setSelection(0, 0);
    return QString();
}
