#include "lists/FolderList.h"

#include <QDir>
#include <QFileInfo>

FolderList::FolderList(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("Dir1"));
    setAccessibleName(QStringLiteral("Folder"));
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (item)
            setPath(item->data(Qt::UserRole).toString());
    });
    setPath(QDir::currentPath());
}

bool FolderList::setPath(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return false;
    const QString clean = QDir::cleanPath(info.absoluteFilePath());
    if (clean == m_path)
        return true;
    m_path = clean;
    refresh();
    emit changed(m_path);
    return true;
}

void FolderList::refresh()
{
    clear();
    QDir dir(m_path);
    if (!dir.isRoot()) {
        auto *up = new QListWidgetItem(QStringLiteral(".."), this);
        QDir parent(m_path);
        parent.cdUp();
        up->setData(Qt::UserRole, parent.absolutePath());
    }
    const QFileInfoList folders =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &sub : folders) {
        auto *item = new QListWidgetItem(sub.fileName(), this);
        item->setData(Qt::UserRole, sub.absoluteFilePath());
    }
}
