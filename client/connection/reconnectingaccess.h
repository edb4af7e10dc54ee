#pragma once

#include "platform/dataset/remote/remoteprovideraccess.h"

#include <functional>

namespace tk::client {

// The client datasets' way to the providers of a server connection. A dataset that opens on a
// closed connection (one that failed to open, or was lost) connects it again first, and so does a
// change batch: a batch names each row by its key (and, where all values find a row, by the values it
// had when fetched), so a new server object resolves it as the old one would have, and a change
// another user made meanwhile is refused as any conflict is. The next packet of a selection and a
// record refresh do not reconnect: a new server object knows no selection. A new server object holds no
// session either: when the connection was opened again, the sign-in step runs before anything goes.
class ReconnectingAccess : public tk::dataset::ProviderAccess
{
public:
    explicit ReconnectingAccess(tk::remoting::SocketConnection& connection);

    // Runs after a connection opened again, before anything is fetched; it throws to stop the fetch.
    void setSignInAgain(std::function<void()> step) { m_signInAgain = std::move(step); }

    // Opens the connection again when it is closed, and runs the sign-in step on it.
    void reconnect();

    QByteArray getRecords(const QString& provider, int count, bool fresh) override;
    QByteArray applyUpdates(const QString& provider, const QByteArray& delta, int maxErrors) override;
    QByteArray getParams(const QString& provider) override;
    QByteArray rowRequest(const QString& provider, const QByteArray& values) override;

private:
    tk::dataset::ProviderAccess& connected(bool opening);

    tk::remoting::SocketConnection& m_connection;
    tk::dataset::RemoteProviderAccess m_remote;
    std::function<void()> m_signInAgain;
};

} // namespace tk::client
