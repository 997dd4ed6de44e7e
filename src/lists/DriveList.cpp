#include "lists/DriveList.h"

#include <QDir>
#include <QStorageInfo>

DriveList::DriveList(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("Drive1"));
    setAccessibleName(QStringLiteral("Drive"));
    refresh();
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            emit changed(itemText(index));
    });
}

QStringList DriveList::mountedRoots()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    }
    roots.sort(Qt::CaseInsensitive);
    const QString root = QDir::rootPath();
    roots.removeAll(root);
    roots.prepend(root);
    return roots;
}

QString DriveList::driveOf(const QString &path)
{
    const QStorageInfo volume(path);
    return volume.isValid() ? volume.rootPath() : QDir::rootPath();
}

void DriveList::refresh()
{
    const QString current = drive();
    m_filling = true;
    clear();
    addItems(mountedRoots());
    const int index = findText(current);
    setCurrentIndex(index >= 0 ? index : 0);
    m_filling = false;
}

QString DriveList::drive() const
{
    return currentText();
}

bool DriveList::setDrive(const QString &root)
{
    const int index = findText(root);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}
