#pragma once

#include "platform/remoting/objectserver.h"
#include "platform/remoting/socketconnection.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace tk::db {
class Session;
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
    QString databaseFile() const;

private:
    QTemporaryDir m_registry, m_data;
    tk::remoting::ObjectServer m_server;
};

} // namespace benchdata
