#include "platform/QSettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <sys/stat.h>

namespace {

QString settingsKey(const QString &section, const QString &key)
{
    return section.isEmpty() ? key : section + QLatin1Char('/') + key;
}

// QSettings reads its file with a plain blocking open: a name that is a
// pipe (or a device) would stop the program before any window shows. Such a
// store is treated as empty and is not written.
bool usableFile(const QString &fileName)
{
    struct stat st;
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return true;   // missing: QSettings makes it or goes without
    return S_ISREG(st.st_mode);
}

// The folder QSettings keeps INI files of `scope` in, found through a name
// that holds no file (constructing QSettings reads its files at once).
QString iniFolder(QSettings::Scope scope)
{
    const QString probe = QSettings(QSettings::IniFormat, scope,
                                    QStringLiteral("voror-settings-probe.d"), QStringLiteral("p"))
                              .fileName();
    return QFileInfo(QFileInfo(probe).absolutePath()).absolutePath();
}

// Every file QSettings reads for this store and application.
bool usableStoreFiles(const QString &folder, const QString &app)
{
    for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        const QString base = iniFolder(scope) + QLatin1Char('/') + folder;
        if (!usableFile(base + QLatin1Char('/') + app + QStringLiteral(".ini"))
            || !usableFile(base + QStringLiteral(".ini")))
            return false;
    }
    return true;
}

} // namespace

QSettingsStore::QSettingsStore(const QString &folderName) : m_folder(folderName) {}

QString QSettingsStore::fileName(const QString &app) const
{
    return iniFolder(QSettings::UserScope) + QLatin1Char('/') + m_folder + QLatin1Char('/') + app
        + QStringLiteral(".ini");
}

QString QSettingsStore::get(const QString &app, const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    if (!usableStoreFiles(m_folder, app))
        return defaultValue;
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, m_folder, app);
    const QVariant value = settings.value(settingsKey(section, key));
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
    if (!usableStoreFiles(m_folder, app)) {
        qWarning("Voror: a settings file of %s is not an ordinary file; setting %s/%s not written",
                 qPrintable(app), qPrintable(section), qPrintable(key));
        return;
    }
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, m_folder, app);
    settings.setValue(settingsKey(section, key), value);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qWarning("Voror: could not write setting %s/%s to %s", qPrintable(section),
                 qPrintable(key), qPrintable(settings.fileName()));
}
