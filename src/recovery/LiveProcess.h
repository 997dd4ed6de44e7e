#pragma once
#include <QString>
#include <QtGlobal>

// Whether the process that left something behind (a lock, a copy, a
// temporary file) still runs on this machine, judged from /proc. A process
// number alone is not enough: numbers are used again, so the process found
// under it must also be the same program and have started before the
// thing it left was written.
class LiveProcess {
public:
    // True when process `pid` runs, is the program called `program` (when
    // not empty: the file name of its executable, as a lock records it),
    // and started no later than `writtenMs` (ms since the epoch; negative:
    // any time).
    static bool runs(qint64 pid, const QString &program = QString(), qint64 writtenMs = -1);

    // When process `pid` started, in ms since the epoch; -1 when unknown.
    static qint64 startedMs(qint64 pid);
    // The file name of the executable of process `pid` (empty when unknown).
    static QString programOf(qint64 pid);

    // How much earlier than its own start a process may seem to have
    // written something: the boot time /proc gives is in whole seconds.
    static constexpr qint64 ClockSlackMs = 2000;
};
