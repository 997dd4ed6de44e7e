#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QUrl>

// The journal driver (journaldriver.cpp) as the recovery suites run it: a
// child process editing in a main window of its own, on commands, that a
// test kills (SIGKILL) at a chosen moment. It keeps its recovery journals
// where the test's XDG_STATE_HOME says, and the copies of in-place saves
// where its XDG_CACHE_HOME says (the test's own, inherited).
class JournalDriver {
public:
    explicit JournalDriver(const QString &configDir, int intervalMs = 300)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VOROR_DRIVER_CONFIG"), configDir);
        env.insert(QStringLiteral("VOROR_DRIVER_INTERVAL"), QString::number(intervalMs));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(VOROR_JOURNALDRIVER), QStringList());
    }
    ~JournalDriver()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    bool started() { return m_process.waitForStarted(10000); }
    QByteArray send(const QByteArray &command)
    {
        m_process.write(command + '\n');
        return line();
    }
    QByteArray line(int timeoutMs = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (!m_process.canReadLine() && t.elapsed() < timeoutMs)
            m_process.waitForReadyRead(100);
        return m_process.readLine().trimmed();
    }
    // The text the child shows once its journal has written everything.
    QString synced()
    {
        const QByteArray reply = send("sync");
        return reply.startsWith("text ") ? QUrl::fromPercentEncoding(reply.mid(5)) : QStringLiteral("<no reply>");
    }
    void kill()
    {
        m_process.kill();   // SIGKILL
        m_process.waitForFinished(10000);
    }
    qint64 pid() const { return m_process.processId(); }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};
