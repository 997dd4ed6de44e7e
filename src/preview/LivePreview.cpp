#include "LivePreview.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSplitter>

#include "document/DocumentState.h"
#include "document/SettingValues.h"
#include "platform/ISettingsStore.h"
#include "webview/LivePreviewView.h"
#include "engine/view/TextEngineView.h"

const QString LivePreview::SettingKey = QStringLiteral("LivePreview");

namespace {

// How far around the caret a tag being typed is looked for; the check
// costs the same whatever the document's size.
constexpr int TagReach = 1024;

QByteArray charsetOf(TextFileFormat::Encoding e)
{
    switch (e) {
    case TextFileFormat::Encoding::Utf16LE: return QByteArrayLiteral("utf-16le");
    case TextFileFormat::Encoding::Utf16BE: return QByteArrayLiteral("utf-16be");
    case TextFileFormat::Encoding::Windows1252: return QByteArrayLiteral("windows-1252");
    default: return QByteArrayLiteral("utf-8");
    }
}

} // namespace

LivePreview::LivePreview(TextEngineView &editor, DocumentState &doc, LivePreviewView &view,
                         QAction &command, ISettingsStore &settings)
    : m_editor(editor), m_doc(doc), m_view(view), m_command(command), m_settings(settings)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(PauseMs);
    connect(&m_pause, &QTimer::timeout, this, &LivePreview::refresh);
    connect(&editor, &TextEngineView::textEdited, this, [this](int, int, int) { textEdited(); });
    m_command.setCheckable(true);
    m_command.setChecked(false);
    m_view.hide();
    // A page the user stopped (or that asked in a loop) is not shown again
    // at the next pause nor at the next start: the live preview goes off.
    connect(&view, &LivePreviewView::pageStopped, this, [this] { setShown(false); });
}

bool LivePreview::shown() const
{
    return m_view.isVisible() || !m_view.isHidden();
}

void LivePreview::restore()
{
    const QString value = m_settings.get(SettingValues::App, SettingValues::Section, SettingKey,
                                         QStringLiteral("False"));
    // Only shown as stored: nothing is written back at start.
    apply(SettingValues::toFlag(value).value_or(0) != 0);
}

void LivePreview::setShown(bool on)
{
    m_settings.set(SettingValues::App, SettingValues::Section, SettingKey,
                   on ? QStringLiteral("True") : QStringLiteral("False"));
    apply(on);
}

void LivePreview::apply(bool on)
{
    m_command.setChecked(on);
    if (on == !m_view.isHidden())
        return;
    m_view.setVisible(on);
    if (on && !m_sized)
        giveFirstWidth();
    if (on) {
        refresh();
    } else {
        m_pause.stop();
        m_view.clear();
    }
}

void LivePreview::giveFirstWidth()
{
    // The splitter gives a widget shown for the first time the width it
    // asks for, and the pane asks for none until its web view is made (at
    // the first page). So the first time, the pane takes half the area;
    // from then on the splitter keeps the width the user dragged it to,
    // also across hiding and showing and when the window changes size.
    auto *split = qobject_cast<QSplitter *>(m_view.parentWidget());
    if (!split)
        return;
    m_sized = true;
    const int pane = split->indexOf(&m_view);
    QList<int> sizes = split->sizes();
    int total = 0;
    for (int size : std::as_const(sizes))
        total += size;
    total = qMax(total, split->width());
    for (int i = 0; i < sizes.size(); ++i) {
        if (i == pane)
            sizes[i] = total / 2;
        else if (sizes.at(i) > 0)
            sizes[i] = total - total / 2;
    }
    split->setSizes(sizes);
}

void LivePreview::textEdited()
{
    // Per key: only the timer starts again.
    if (!m_view.isHidden())
        m_pause.start();
}

bool LivePreview::inUnfinishedTag(const QString &before, const QString &after)
{
    const int open = before.lastIndexOf(QLatin1Char('<'));
    if (open < 0 || before.lastIndexOf(QLatin1Char('>')) > open)
        return false;
    // After the caret: a '>' closes the tag (an attribute being edited);
    // another '<' or the end of the text first means it is unfinished.
    for (const QChar c : after) {
        if (c == QLatin1Char('>'))
            return false;
        if (c == QLatin1Char('<'))
            return true;
    }
    return true;
}

void LivePreview::refresh()
{
    if (m_view.isHidden())
        return;
    const int caret = m_editor.selStart();
    const int from = qMax(0, caret - TagReach);
    if (inUnfinishedTag(m_editor.textRange(from, caret - from), m_editor.textRange(caret, TagReach)))
        return;   // the next pause after the tag is closed refreshes
    QByteArray bytes;
    TextFileFormat::Encoding written = m_editor.fileFormat().encoding;
    const FileError err = m_editor.saveCopy(QString(), [&](const TextFileIo::PieceSource &source) {
        QByteArray piece;
        for (;;) {
            piece.clear();
            const TextFileIo::Piece next = source(piece);
            if (next == TextFileIo::Piece::Abort)
                return FileError{FileError::Aborted, QString()};
            bytes += piece;
            if (next == TextFileIo::Piece::Last)
                return FileError::none();
        }
    }, &written);
    if (!err.ok())
        return;   // the last page stays
    m_view.showPage(bytes, folder(), name(), charsetOf(written));
}

QString LivePreview::folder() const
{
    if (!m_doc.CurrentFile.isEmpty()) {
        const QFileInfo file(m_doc.CurrentFile);
        if (file.absoluteDir().exists())
            return file.absolutePath();
    }
    return QDir::currentPath();
}

QString LivePreview::name() const
{
    return m_doc.CurrentFile.isEmpty() ? QStringLiteral("untitled.html")
                                       : QFileInfo(m_doc.CurrentFile).fileName();
}
