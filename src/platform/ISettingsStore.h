#pragma once
#include <QString>

// Per-user store of text values by application, section and key.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    virtual QString get(const QString &app, const QString &section, const QString &key,
                        const QString &defaultValue) const = 0;
    virtual void set(const QString &app, const QString &section, const QString &key,
                     const QString &value) = 0;
};
