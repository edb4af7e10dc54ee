#pragma once

#include "platform/dataset/remote/remoteprovideraccess.h"

#include <functional>

namespace tk::client {

// The client datasets' way to the providers of a server connection. A dataset that opens on a
// closed connection (one that failed to open, or was lost) connects it again first. Nothing else
// reconnects: the next packet of a selection, an apply or a record refresh would reach a new server
// object that knows neither the selection nor the signed-in user, so they fail as the server
// methods, which go straight to the connection, do. A new server object holds no session either: when
// the connection was opened again, the sign-in step runs before the first fetch.
class ReconnectingAccess : public tk::dataset::ProviderAccess
{
public:
    explicit ReconnectingAccess(tk::remoting::SocketConnection& connection);

    // Runs after a connection opened again, before anything is fetched; it throws to stop the fetch.
    void setSignInAgain(std::function<void()> step) { m_signInAgain = std::move(step); }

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
