#pragma once
#include "platform/ISettingsStore.h"

// Settings in per-user INI files, one file per application name, kept in
// one folder of the user's configuration folder. Every write reaches the
// disk before set() returns.
class QSettingsStore : public ISettingsStore {
public:
    explicit QSettingsStore(const QString &folderName = QStringLiteral("Voror"));

    QString get(const QString &app, const QString &section, const QString &key,
                const QString &defaultValue) const override;
    void set(const QString &app, const QString &section, const QString &key,
             const QString &value) override;

    // The file that holds an application's values.
    QString fileName(const QString &app) const;

private:
    QString m_folder;
};
