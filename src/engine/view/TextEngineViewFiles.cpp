// Loading and saving the engine's document.
#include "engine/view/TextEngineView.h"

#include <QFileInfo>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <cerrno>
#include <new>
#include <optional>

#include "engine/file/FileErrors.h"
#include "engine/view/EarlyPage.h"
#include "engine/view/FileJob.h"
#include "engine/file/EngineSavePieces.h"
#include "engine/file/EngineTextFile.h"

FileError TextEngineView::loadFile(const QString &path)
{
    // A large file is read and decoded on a worker while the window keeps
    // painting; the document is replaced here, in one step, once all of it
    // is in. Its first page shows as soon as it is read (showEarlyPage()),
    // drawn over the document, which stays as it was until then.
    EngineTextFile::Loaded loaded;
    FileError err;
    const quint64 load = ++m_loads;
    m_runningLoad = load;
    // The early page goes as the load ends, whatever its outcome.
    auto endLoad = [this] {
        m_runningLoad = 0;
        if (m_earlyPage) {
            m_earlyPage.reset();
            viewport()->update();
        }
    };
    const qint64 size = QFileInfo(path).size();
    const EngineTextFile::Head head = [this, load, size](const QByteArray &first) {
        // From the worker: shown by this thread, in its event loop.
        const bool wholeFile = first.size() >= size;
        QMetaObject::invokeMethod(
            this, [this, load, first, wholeFile] { showEarlyPage(load, first, wholeFile); },
            Qt::QueuedConnection);
    };
    try {
        FileJob::run(IFileJobObserver::Kind::Opening, path, size, m_fileJobs, [&](FileJob::Progress *progress) {
            EngineTextFile::Progress report;
            if (progress)
                report = [progress](qint64 done, qint64 total) { progress->set(done, total); };
            err = EngineTextFile::read(path, loaded, report, progress ? head : EngineTextFile::Head());
        });
    } catch (...) {
        endLoad();
        throw;
    }
    endLoad();
    if (!err.ok())
        return err;
    const TextFileFormat format = loaded.format;
    const FileStamp stamp = loaded.stamp;
    try {
        EngineTextFile::apply(std::move(loaded), m_doc);
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM, path);
    }
    m_format = format;
    // A file of plain ASCII reads the same in every encoding the program
    // writes, so it has none of its own yet.
    m_encodingSettled = format.encoding != TextFileFormat::Encoding::Utf8 || !m_doc.buffer().isAscii();
    m_diskPath = QFileInfo(path).absoluteFilePath();
    m_diskStamp = stamp;
    verticalScrollBar()->setValue(0);
    setHOffset(0);
    m_desiredX = -1;
    notifyChange();
    return FileError::none();
}

void TextEngineView::showEarlyPage(quint64 load, const QByteArray &head, bool wholeFile)
{
    if (load != m_runningLoad || m_earlyPage)
        return;
    // As many lines as the view may show once its window is on screen
    // (during start-up it may not be yet).
    const int screenLines = screen() ? screen()->geometry().height() / m_lineHeight : 0;
    const int lines = qMax(visibleLines(), screenLines) + 1;
    m_earlyPage = EarlyPage::fromHead(head, wholeFile, lines, WholeLineUnits, SegmentUnits);
    if (!m_earlyPage)
        return;
    viewport()->update();
    emit earlyPageShown();
}

void TextEngineView::paintEarlyPage(QPainter &p, const QRect &dirty)
{
    EarlyPage::Look look;
    look.font = font();
    look.option = lineOption();
    look.lineHeight = m_lineHeight;
    look.advance = m_advance;
    look.width = viewport()->width();
    m_earlyPage->paint(p, dirty, look);
}

void TextEngineView::adoptText(const TextDocument &built, const TextFileFormat &format, bool encodingSettled,
                               const QString &diskPath, const FileStamp &stamp)
{
    TextBuffer copy = built.buffer();
    m_doc.loadBuffer(std::move(copy));
    m_doc.setBreakStyles(built.breakStyles().styles(), built.breakStyles().common());
    m_format = format;
    // Per-break styles are written back only when the format names them.
    m_format.breaks = built.breakStyles().tracked() ? built.breakStyles().styles() : QByteArray();
    m_encodingSettled = encodingSettled;
    m_diskPath = diskPath.isEmpty() ? QString() : QFileInfo(diskPath).absoluteFilePath();
    m_diskStamp = diskPath.isEmpty() ? FileStamp() : stamp;
    verticalScrollBar()->setValue(0);
    setHOffset(0);
    m_desiredX = -1;
    notifyChange();
}

FileStamp TextEngineView::diskStamp(const QString &path) const
{
    if (path.isEmpty() || QFileInfo(path).absoluteFilePath() != m_diskPath)
        return FileStamp();
    return m_diskStamp;
}

FileError TextEngineView::saveFile(const QString &path)
{
    // A large text is written by a worker from a copy of the document's
    // pieces (the bytes they point to are shared and never change), while
    // the window keeps painting and refuses input.
    const qint64 bytes = m_doc.buffer().byteCount();
    std::optional<TextBuffer> buffer;
    std::optional<LineBreakStyles> breaks;
    const TextFileFormat format = m_format;
    if (bytes >= FileJob::inlineLimit()) {
        try {
            buffer.emplace(m_doc.buffer());
            breaks.emplace(m_doc.breakStyles());
        } catch (const std::bad_alloc &) {
            return FileErrors::fromErrno(ENOMEM, path);
        }
    }
    FileStamp stamp;
    FileError err;
    FileJob::run(IFileJobObserver::Kind::Saving, path, bytes, m_fileJobs, [&](FileJob::Progress *progress) {
        if (!buffer) {
            err = EngineTextFile::save(path, m_doc, format, &stamp);
            return;
        }
        EngineTextFile::Progress report;
        if (progress)
            report = [progress](qint64 done, qint64 total) { progress->set(done, total); };
        err = EngineTextFile::save(path, *buffer, *breaks, format, &stamp, report);
    });
    if (err.ok()) {
        m_diskPath = QFileInfo(path).absoluteFilePath();
        m_diskStamp = stamp;
    }
    return err;
}

FileError TextEngineView::saveCopy(const QString &trailer, const CopyWriter &writer,
                                   TextFileFormat::Encoding *written)
{
    try {
        // In the document's own format; when that cannot hold the text, in
        // UTF-8.
        for (int attempt = 0; attempt < 2; ++attempt) {
            TextFileFormat format = m_format;
            if (attempt == 1)
                format.encoding = TextFileFormat::Encoding::Utf8;
            EngineSavePieces pieces(m_doc, format, trailer);
            const FileError err = writer(std::ref(pieces));
            const bool refused = pieces.unencodable || pieces.misread;
            if (!(refused && err.number == FileError::Aborted)) {
                if (written)
                    *written = format.encoding;
                return err;
            }
        }
        return FileErrors::fromErrno(EIO);
    } catch (const std::bad_alloc &) {
        return FileErrors::fromErrno(ENOMEM);
    }
}

void TextEngineView::useUtf8ForSaving()
{
    m_format.encoding = TextFileFormat::Encoding::Utf8;
    m_encodingSettled = true;
}

void TextEngineView::useNewDocumentFormat()
{
    m_format = TextFileFormat();
    m_encodingSettled = false;
    m_doc.clearBreakStyles();
    // Nothing on disk is this document's any more.
    m_diskPath.clear();
    m_diskStamp = FileStamp();
}

void TextEngineView::setSaveEncoding(TextFileFormat::Encoding encoding)
{
    m_format.encoding = encoding;
}
