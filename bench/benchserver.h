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
// fills first.
class BenchServer
{
public:
    explicit BenchServer(const std::function<void(tk::db::Session&)>& fill);

    // A connection to Rdm_Taskarions, signed in as the administrator.
    std::unique_ptr<tk::remoting::SocketConnection> signedIn();
    QString databaseFile() const;

private:
    QTemporaryDir m_registry, m_data;
    tk::remoting::ObjectServer m_server;
};

} // namespace benchdata
