#pragma once
#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QSet>
#include <QTest>
#include <unistd.h>

#include "FileBytes.h"

// CPU time (clock ticks) used so far by the web engine's renderer
// processes that descend from this process. A renderer is forked from the
// engine's zygote and may keep the zygote's command line.
inline qint64 rendererTicks()
{
    QHash<qint64, qint64> parentOf;
    QHash<qint64, qint64> ticksOf;
    QSet<qint64> zygotes;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        bool number = false;
        const qint64 pid = it.fileName().toLongLong(&number);
        if (!number)
            continue;
        const QByteArray stat = readBytes(it.filePath() + QStringLiteral("/stat"));
        const int close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() < 13)
            continue;
        parentOf.insert(pid, fields.at(1).toLongLong());
        const QByteArray command = readBytes(it.filePath() + QStringLiteral("/cmdline"));
        if (command.contains("--type=zygote"))
            zygotes.insert(pid);
        if (command.contains("--type=renderer") || command.contains("--type=zygote"))
            ticksOf.insert(pid, fields.at(11).toLongLong() + fields.at(12).toLongLong());
    }
    // A zygote's own time is not a renderer's.
    for (qint64 z : std::as_const(zygotes)) {
        if (!zygotes.contains(parentOf.value(z)))
            ticksOf.remove(z);
    }
    qint64 total = 0;
    for (auto r = ticksOf.constBegin(); r != ticksOf.constEnd(); ++r) {
        for (qint64 p = r.key(); p > 1; p = parentOf.value(p, 0)) {
            if (p == ::getpid()) {
                total += r.value();
                break;
            }
        }
    }
    return total;
}

// Share of one core the renderers used over `ms` milliseconds.
inline double rendererLoad(int ms)
{
    const qint64 before = rendererTicks();
    QTest::qWait(ms);
    return double(rendererTicks() - before) / double(::sysconf(_SC_CLK_TCK)) / (ms / 1000.0);
}

