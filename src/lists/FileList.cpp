#include "lists/FileList.h"

#include <QDir>
#include <QKeyEvent>

FileList::FileList(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("File1"));
    setAccessibleName(QStringLiteral("File"));
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (item)
            emit fileClicked(item->text());
    });
}

void FileList::setPath(const QString &folder)
{
    m_path = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
    refresh();
}

void FileList::setPattern(const QString &pattern)
{
    m_pattern = pattern;
    refresh();
}

void FileList::refresh()
{
    clear();
    if (m_path.isEmpty())
        return;
    QStringList filters;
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

QStringList FileList::fileNames() const
{
    QStringList names;
    for (int i = 0; i < count(); ++i)
        names << item(i)->text();
    return names;
}

void FileList::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        emit fileClicked(currentItem()->text());
        return;
    }
    QListWidget::keyPressEvent(event);
}
