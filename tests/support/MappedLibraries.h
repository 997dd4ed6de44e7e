#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// The libraries mapped into this process, read from /proc/self/maps: what
// the suites of the on-demand plugins check before and after a plugin is
// loaded.

// The file names of the libraries mapped into this process.
inline QStringList mappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int slash = line.lastIndexOf('/');
        if (slash >= 0)
            names << QString::fromLocal8Bit(line.mid(slash + 1));
    }
    names.removeDuplicates();
    return names;
}

// True when a library whose file name starts with `prefix` is mapped.
inline bool mapped(const QString &prefix)
{
    for (const QString &name : mappedLibraries()) {
        if (name.startsWith(prefix))
            return true;
    }
    return false;
}
