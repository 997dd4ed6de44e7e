/*
 * Reads and writes string settings in one INI file per application under the user-scope folder
 * given at construction. Each call opens a fresh QSettings, so no state but the folder name is
 * kept between calls.
 */
#include "QSettingsStore.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace {

QString settingsKey(const QString &section, const QString &key)
{
    // A section and key join as "View/Zoom"; an empty section leaves the bare key in the file's
    // general group.
    return section.isEmpty() ? key : section + QLatin1Char('/') + key;
}

} // namespace

QSettingsStore::QSettingsStore(const QString &folderName) : m_folder(folderName) {}

QString QSettingsStore::fileName(const QString &app) const
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, m_folder, app).fileName();
}

QString QSettingsStore::get(const QString &app, const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, m_folder, app);
    const QVariant value = settings.value(settingsKey(section, key));
    // A missing key gives the default; a stored empty string does not.
    if (!value.isValid())
        return defaultValue;
    // A hand-edited value with commas reads back as a list; keep it whole.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1String(", "));
    return value.toString();
}

void QSettingsStore::set(const QString &app, const QString &section, const QString &key,
                         const QString &value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, m_folder, app);
    settings.setValue(settingsKey(section, key), value);
    // Flushing at once lets the status show whether the write reached the file; a failure is only
    // logged, never returned.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qWarning("Voror: could not write setting %s/%s to %s", qPrintable(section),
                 qPrintable(key), qPrintable(settings.fileName()));
}
