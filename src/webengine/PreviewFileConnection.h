#pragma once
#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <memory>

#include "webengine/PreviewFileRules.h"

class QTcpSocket;

// One connection of the preview's file server, on the server's thread: one
// request, answered from the file in pieces as the client takes them (so
// that at most a few hundred kilobytes wait in memory), then closed. A
// connection that moves no byte for the idle time is closed.
class PreviewFileConnection : public QObject {
    Q_OBJECT
public:
    // Takes over `socket`.
    PreviewFileConnection(QTcpSocket *socket, std::shared_ptr<const PreviewFileRules> rules,
                          QObject *parent);

private:
    void onReadable();
    void answer(const QByteArray &head);
    void sendStatus(const QByteArray &status, const QByteArray &headers = QByteArray());
    void sendMore();
    void close();
    void end();

    QTcpSocket *m_socket;
    std::shared_ptr<const PreviewFileRules> m_rules;
    QByteArray m_head;
    QFile m_file;
    qint64 m_left = 0;   // bytes of the file still to send
    bool m_closing = false;
    QTimer m_idle;
};
