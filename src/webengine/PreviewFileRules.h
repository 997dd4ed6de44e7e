#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// What every connection of the preview's file server checks and where it
// finds files; fixed while the server listens, shared by its connections
// on the server's thread.
struct PreviewFileRules {
    // The file to serve for a path (the part of the address after the
    // token); empty when none may be served. Called on the server's thread.
    using Resolver = std::function<QString(const QString &path)>;

    struct Limits {
        int connections = 64;          // open at once, in all
        int connectionsPerPeer = 16;   // open at once from one address
        int idleMs = 5000;             // a connection that moves no byte this long is closed
        int reserveDescriptors = 64;   // descriptors always left to the rest of the program
    };

    Resolver resolve;
    QByteArray token;       // the first part of every path served
    QByteArray host;        // the Host header every request must carry
    QByteArray userAgent;   // the User-Agent every request must carry (when not empty)
    Limits limits;
};
