#pragma once
#include <QString>
#include <QStringList>

class ISettingsStore;

// The files most recently opened or saved, newest first, kept in the
// settings store (section "Recent Files", keys "File1" to "File10") so the
// list survives a restart.
class RecentFiles {
public:
    static constexpr int MaxEntries = 10;
    static const QString Section;

    explicit RecentFiles(ISettingsStore &store);

    QStringList entries() const { return m_entries; }
    // Puts `path` (made absolute) first; an older entry of it goes.
    void add(const QString &path);
    void remove(const QString &path);
    void clear();
    // The folder of the newest entry; empty when the list is empty.
    QString lastFolder() const;

    // `path` as a menu shows it: the home folder as "~", and a long path
    // with its middle folders left out ("/srv/…/site/page.html").
    static QString displayName(const QString &path, const QString &home);

private:
    void load();
    void store();

    ISettingsStore &m_store;
    QStringList m_entries;
};
