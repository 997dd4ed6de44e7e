/*
 * Lists the files of one folder that match the pattern and reads them again whenever its
 * FolderWatch reports a change. setPath() and setPattern() read the folder afresh, while refresh()
 * and the watch keep the current file and the scroll position through a ListPlace. m_filling is
 * raised for the whole of fill(), so the clearing and refilling never emit fileSelected.
 */
#include "lists/FileList.h"

#include <QDir>
#include <QKeyEvent>

#include "lists/FolderWatch.h"
#include "lists/ListPlace.h"

FileList::FileList(QWidget *parent) : QListWidget(parent), m_watch(new FolderWatch(this))
{
    setObjectName(QStringLiteral("File1"));
    setAccessibleName(QStringLiteral("File"));
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (item)
            emit fileClicked(item->text());
    });
    connect(this, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item && !m_filling)
            emit fileSelected(item->text());
    });
    // A re-read caused by the watch keeps the user's place, since the user did not ask for it.
    connect(m_watch, &FolderWatch::changed, this, [this] { fill(true); });
}

void FileList::setPath(const QString &folder)
{
    // An empty folder stays empty and lists nothing, rather than turning into the current
    // directory; other paths are made absolute and cleaned, so "a/../b" is stored as ".../b".
    m_path = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
    setToolTip(m_path);
    setAccessibleDescription(m_path);
    fill(false);
}

void FileList::setPattern(const QString &pattern)
{
    m_pattern = pattern;
    fill(false);
}

void FileList::refresh()
{
    fill(true);
}

void FileList::fill(bool keepCurrent)
{
    const ListPlace place(*this, keepCurrent);
    // Raised before clear(), because clear() and restore() both change the current item and would
    // otherwise emit fileSelected.
    m_filling = true;
    clear();
    // The watch follows the path; setting the folder it already watches does nothing.
    m_watch->setFolder(m_path);
    if (!m_path.isEmpty()) {
        QStringList filters;
        // For example, "*.job; ;*.TXT" gives the filters "*.job" and "*.TXT"; a pattern made only
        // of separators or blanks falls back to "*".
        for (const QString &part : m_pattern.split(QLatin1Char(';'))) {
            if (!part.trimmed().isEmpty())
                filters << part.trimmed();
        }
        if (filters.isEmpty())
            filters << QStringLiteral("*");
        // Without QDir::CaseSensitive the name filters ignore case.
        const QDir dir(m_path);
        addItems(dir.entryList(filters, QDir::Files | QDir::Hidden | QDir::System,
                               QDir::Name | QDir::IgnoreCase));
    }
    place.restore(*this);
    m_filling = false;
}

QStringList FileList::fileNames() const
{
    QStringList names;
    for (int i = 0; i < count(); ++i)
        names << item(i)->text();
    return names;
}

void FileList::keyPressEvent(QKeyEvent *event)
{
    // Enter with no current item goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        emit fileClicked(currentItem()->text());
        return;
    }
    QListWidget::keyPressEvent(event);
}
