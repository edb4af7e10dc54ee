#pragma once

#include "platform/remoting/objectserver.h"
#include "platform/remoting/socketconnection.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace tk::db {
class Session;
}
namespace tk::server {
class TRdm_Taskarions;
}

namespace benchdata {

// The real server on a loopback port, on a delivered database in a temporary data folder that fill()
// fills first. The temporary registry it sets up holds the port in SocketPort, as a client finds it.
class BenchServer
{
public:
    explicit BenchServer(const std::function<void(tk::db::Session&)>& fill = {},
                         const tk::remoting::ConnectionLimits& limits = {});

    // A connection to Rdm_Taskarions, not signed in.
    std::unique_ptr<tk::remoting::SocketConnection> opened();
    // The same, signed in as the administrator.
    std::unique_ptr<tk::remoting::SocketConnection> signedIn();
    // A server object of the bench's own on the same database, signed in as the administrator: it
    // makes the statements a floor runs through the bare SQLite API.
    std::unique_ptr<tk::server::TRdm_Taskarions> localObject();
    QString databaseFile() const;
    quint16 port() const { return m_server.tcpPort(); }

private:
    QTemporaryDir m_registry, m_data;
    tk::remoting::ObjectServer m_server;
};

} // namespace benchdata
