#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <cstdio>
#include <ctime>

// Helpers shared by the benchmark programs.
namespace bench {

// Realistic hand-written HTML of about `bytes` bytes, CR LF line breaks.
inline QByteArray html(qint64 bytes)
{
    QByteArray out;
    out.reserve(bytes + 256);
    out += "<HTML>\r\n<HEAD>\r\n<TITLE>Benchmark page</TITLE>\r\n</HEAD>\r\n<BODY BGCOLOR=\"#FFFFFF\">\r\n";
    int n = 0;
    while (out.size() < bytes - 40) {
        ++n;
        out += "<p class=\"para\">Lorem ipsum <b>dolor</b> sit amet, <a href=\"page";
        out += QByteArray::number(n % 997);
        out += ".html\">consectetur</a> adipiscing <font color=\"red\" size=3>elit</font>.</p>\r\n";
        if (n % 50 == 0)
            out += "<!-- section marker -->\r\n<TABLE WIDTH=100% BORDER=0><TR><TD ALIGN=center>cell</TD></TR></TABLE>\r\n";
    }
    out += "</BODY>\r\n</HTML>\r\n";
    return out;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A memory figure of this process from /proc/self/status, in MiB.
inline double statusMiB(const QByteArray &field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Peak resident memory (VmHWM) and resident memory now (VmRSS), in MiB.
inline double peakMiB() { return statusMiB("VmHWM:"); }
inline double currentMiB() { return statusMiB("VmRSS:"); }

// CPU time this process has used (all its threads), in milliseconds: a
// figure that other work on the machine does not inflate.
inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One figure of a report, in aligned columns.
inline void line(const char *what, double value, const char *unit)
{
    std::printf("%-46s %10.3f %s\n", what, value, unit);
    std::fflush(stdout);
}

} // namespace bench
