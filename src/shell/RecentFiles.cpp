/*
 * Keeps a newest-first list of at most MaxEntries file paths. The list is read from the settings
 * store once, at construction, and written back in full after each change. A static helper
 * shortens a path for display.
 */
#include "RecentFiles.h"

#include <QDir>
#include <QFileInfo>

#include "platform/ISettingsStore.h"

namespace {

const QString kApp = QStringLiteral("Voror");
// Longer display names lose their middle folders.
constexpr int kDisplayLength = 60;

QString keyOf(int index)
{
    // Slot index 0 is key File1, and index 9 is key File10.
    return QStringLiteral("File") + QString::number(index + 1);
}

} // namespace

const QString RecentFiles::Section = QStringLiteral("Recent Files");

RecentFiles::RecentFiles(ISettingsStore &store) : m_store(store)
{
    load();
}

void RecentFiles::load()
{
    m_entries.clear();
    for (int i = 0; i < MaxEntries; ++i) {
        const QString path = m_store.get(kApp, Section, keyOf(i), QString());
        // Empty slots and repeats are skipped, so a store with a gap still loads the later entries
        // in their order.
        if (!path.isEmpty() && !m_entries.contains(path))
            m_entries << path;
    }
}

void RecentFiles::store()
{
    // Every slot is written, so an entry that left the list leaves the
    // store too.
    for (int i = 0; i < MaxEntries; ++i)
        m_store.set(kApp, Section, keyOf(i), i < m_entries.size() ? m_entries.at(i) : QString());
}

void RecentFiles::add(const QString &path)
{
    if (path.isEmpty())
        return;
    // The path is made absolute before the search, so two spellings of one file become one entry.
    // It then moves to the front, and an eleventh entry drops off the end.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_entries.removeAll(absolute);
    m_entries.prepend(absolute);
    while (m_entries.size() > MaxEntries)
        m_entries.removeLast();
    store();
}

void RecentFiles::remove(const QString &path)
{
    // The path is matched exactly, without being made absolute, and the store is written only when
    // an entry was removed.
    if (m_entries.removeAll(path) > 0)
        store();
}

void RecentFiles::clear()
{
    m_entries.clear();
    store();
}

QString RecentFiles::lastFolder() const
{
    return m_entries.isEmpty() ? QString() : QFileInfo(m_entries.first()).absolutePath();
}

QString RecentFiles::displayName(const QString &path, const QString &home)
{
    QString shown = path;
    const QString homePrefix = home.endsWith(QLatin1Char('/')) ? home : home + QLatin1Char('/');
    if (!home.isEmpty() && home != QLatin1String("/") && shown.startsWith(homePrefix))
        shown = QStringLiteral("~/") + shown.mid(homePrefix.size());
    if (shown.size() <= kDisplayLength)
        return shown;
    // Keep the first folder and as many of the last parts as fit.
    const QStringList parts = shown.split(QLatin1Char('/'));
    if (parts.size() < 4)
        return shown;
    const QString head = parts.first() + QLatin1Char('/') + parts.at(1) + QStringLiteral("/…");
    QString tail = QLatin1Char('/') + parts.last();
    // Folders are added from the file's end back toward the second part, stopping before head plus
    // tail would exceed 60 characters. The folders left between them are replaced by the ellipsis.
    for (int i = parts.size() - 2; i > 1; --i) {
        const QString wider = QLatin1Char('/') + parts.at(i) + tail;
        if (head.size() + wider.size() > kDisplayLength)
            break;
        tail = wider;
    }
    return head + tail;
}
