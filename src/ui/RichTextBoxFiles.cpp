// Loading and saving the editing area's text.
#include "RichTextBox.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>

#include <cerrno>
#include <new>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "FileErrors.h"
#include "TextFileCodec.h"

namespace {

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// The character property that marks a stand-in put in place of one of the
// separators the widget cannot hold: the original's index plus one.
constexpr int kOriginalProperty = QTextFormat::UserProperty + 0x2029;

// Rough memory a load needs for a text, measured on these machines: the
// widget takes about five bytes per character of long lines (ten with the
// decoding buffers) and about 450 bytes per line (4.4 GB for ten million
// empty lines).
qint64 widgetBytesFor(qsizetype chars, qsizetype lines)
{
    return qint64(chars) * 10 + qint64(lines) * 450;
}

// False when a limit on the address space leaves no room for `needed`
// more bytes.
bool addressSpaceAllows(qint64 needed)
{
#ifdef Q_OS_LINUX
    struct rlimit lim;
    if (::getrlimit(RLIMIT_AS, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY)
        return true;
    QFile statm(QStringLiteral("/proc/self/statm"));
    qint64 used = 0;
    if (statm.open(QIODevice::ReadOnly))
        used = statm.readLine().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
    return used + needed < qint64(lim.rlim_cur);
#else
    Q_UNUSED(needed);
    return true;
#endif
}

} // namespace

void RichTextBox::replaceWithLoaded(DecodedText &decoded)
{
    Suppress s(m_suppress);
    setPlainText(decoded.text);
    markLoadedBreaksAndStandIns(decoded.format);
    m_mirror.reset(decoded.text);
}

void RichTextBox::markLoadedBreaksAndStandIns(const TextFileFormat &format)
{
    QTextDocument *doc = document();
    // Each line after the first remembers the style of the break before
    // it. A line made by an edit has none and takes the file's usual
    // style; a break removed by an edit takes its line's memory with it.
    if (!format.breaks.isEmpty()) {
        qsizetype i = 0;
        for (QTextBlock b = doc->firstBlock().next(); b.isValid() && i < format.breaks.size();
             b = b.next())
            b.setUserState(format.breaks.at(i++));
    }
    if (!m_standIns.active())
        return;
    // Mark the stand-ins, outside the undo history (the load cleared it).
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    markStandIns(0, doc->characterCount());
    doc->setUndoRedoEnabled(undo);
}

void RichTextBox::markStandIns(int from, int to)
{
    if (!m_standIns.active())
        return;
    Suppress f(m_formatOnly);
    QTextDocument *doc = document();
    QTextCursor c(doc);
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        const QString t = b.text();
        const int first = qMax(0, from - b.position());
        const int last = qMin(int(t.size()), to - b.position());
        for (int k = first; k < last; ++k) {
            const int index = m_standIns.standInIndex(t.at(k).unicode());
            if (index < 0)
                continue;
            QTextCharFormat mark;
            mark.setProperty(kOriginalProperty, index + 1);
            c.setPosition(b.position() + k);
            c.setPosition(b.position() + k + 1, QTextCursor::KeepAnchor);
            c.mergeCharFormat(mark);
        }
    }
}

int RichTextBox::standInOriginalAt(int docPos) const
{
    QTextCursor c(document());
    c.setPosition(docPos + 1);
    return c.charFormat().intProperty(kOriginalProperty) - 1;
}

QByteArray RichTextBox::breakStylesForSaving() const
{
    if (m_format.breaks.isEmpty())
        return QByteArray();   // one style for every break
    QByteArray styles;
    styles.reserve(document()->blockCount());
    for (QTextBlock b = document()->firstBlock().next(); b.isValid(); b = b.next()) {
        const int s = b.userState();
        styles.append(s >= 0 && s <= 2 ? char(s) : char(m_format.lineBreak));
    }
    return styles;
}

FileError RichTextBox::loadFile(const QString &path)
{
    // The previous text, to put back if the new one does not fit after all.
    QString previous;
    bool replaced = false;
    try {
        DecodedText decoded;
        FileStamp stamp;
        const FileError err = TextFileCodec::readFile(path, decoded, &stamp);
        if (!err.ok())
            return err;
        const qsizetype lines = decoded.text.count(QLatin1Char('\n')) + 1;
        if (decoded.text.size() > MaxLoadChars || lines > MaxLoadLines
            || !addressSpaceAllows(widgetBytesFor(decoded.text.size(), lines)))
            return FileErrors::fromErrno(ENOMEM, path);
        SeparatorStandIns standIns;
        if (!standIns.hide(decoded.text) && standIns.impossible())
            return FileError{75, QStringLiteral("The file holds every character that could stand in for "
                                                "its paragraph and frame separators, so the editing "
                                                "area cannot show it faithfully.")};
        previous = document()->toRawText();
        replaced = true;
        m_standIns = standIns;
        replaceWithLoaded(decoded);
        m_format = decoded.format;
        // A file of plain ASCII reads the same in every encoding the
        // program writes, so it has none of its own yet.
        m_encodingSettled = decoded.format.encoding != TextFileFormat::Encoding::Utf8
            || !isAscii(decoded.text);
        m_diskPath = QFileInfo(path).absoluteFilePath();
        m_diskStamp = stamp;
        notifyChange();
        return FileError::none();
    } catch (const std::bad_alloc &) {
        if (replaced) {
            // Back to the document that was open; its colours are lost.
            try {
                Suppress s(m_suppress);
                m_mirror.invalidate();
                setPlainText(previous);
                m_standIns.clear();
            } catch (const std::bad_alloc &) {
            }
            previous.clear();
        }
        return FileErrors::fromErrno(ENOMEM, path);
    }
}

FileStamp RichTextBox::diskStamp(const QString &path) const
{
    if (path.isEmpty() || QFileInfo(path).absoluteFilePath() != m_diskPath)
        return FileStamp();
    return m_diskStamp;
}

FileError RichTextBox::saveFile(const QString &path)
{
    try {
        // The text is encoded and written a chunk at a time, so saving a large
        // document needs neither a copy of its text nor one of its bytes.
        const TextMirror &text = mirror();
        SavePieces pieces(*this, m_format);
        const TextFileIo::PieceSource source = std::ref(pieces);
        FileStamp stamp;
        const FileError err =
            TextFileCodec::writeFileAtomic(path, source, qint64(text.length()), &stamp);
        if (pieces.unencodable)
            return FileError{FileError::Unencodable,
                             QStringLiteral("The text holds characters that the file's encoding cannot store.")};
        if (pieces.misread)
            return FileError{FileError::Misread,
                             QStringLiteral("In the file's encoding the text would read back as another text.")};
        if (err.ok()) {
            m_diskPath = QFileInfo(path).absoluteFilePath();
            m_diskStamp = stamp;
        }
        return err;
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM, path);
    }
}

void RichTextBox::useUtf8ForSaving()
{
    m_format.encoding = TextFileFormat::Encoding::Utf8;
    m_encodingSettled = true;
}

void RichTextBox::useNewDocumentFormat()
{
    m_format = TextFileFormat();
    m_encodingSettled = false;
    m_standIns = SeparatorStandIns();
    // Nothing on disk is this document's any more.
    m_diskPath.clear();
    m_diskStamp = FileStamp();
}

void RichTextBox::setSaveEncoding(TextFileFormat::Encoding encoding)
{
    m_format.encoding = encoding;
}
