#pragma once
#include <QHash>
#include <QString>
#include <QTcpServer>
#include <memory>

#include "webengine/PreviewFileRules.h"

// The listening side of PreviewFileServer, on the server's thread: takes
// each connection within the limits (in all, from one address, and while
// the process has descriptors to spare) and hands it to a
// PreviewFileConnection; any other connection is closed at once.
class PreviewFileListener : public QTcpServer {
    Q_OBJECT
public:
    PreviewFileListener();
    ~PreviewFileListener() override;
    // Before the first connection.
    void setRules(std::shared_ptr<const PreviewFileRules> rules) { m_rules = std::move(rules); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    bool fewDescriptorsLeft(qintptr descriptor) const;
    void onAcceptError();

    std::shared_ptr<const PreviewFileRules> m_rules;
    int m_open = 0;
    QHash<QString, int> m_openFrom;   // by the peer's address
};
