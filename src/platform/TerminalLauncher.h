#pragma once
#include <QString>
#include <QStringList>

class IPlatform;

// How a batch program is started in a window of its own. Windows: a new
// console of the command interpreter. Linux: a terminal ($TERMINAL, else
// x-terminal-emulator, else xterm) running the file through wine's cmd.
class TerminalLauncher {
public:
    struct Launch {
        QString program;
        QStringList args;
        int error = 0;          // 53 when a terminal or the interpreter is missing
        QString description;    // names what is missing
    };
    static Launch forBatchFile(const IPlatform &platform, const QString &file);
};
