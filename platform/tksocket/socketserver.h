#pragma once

#include "platform/tksocket/launchgate.h"
#include "platform/tksocket/relay.h"

#include <QHostAddress>
#include <QTcpServer>

namespace tk::tksocket {

// The socket server: accepts clients on TCP and gives each a Relay to a new object of the class it
// names, in the class's registered server program, up to a number of clients at once. Works on the
// thread it lives on.
class SocketServer : public QObject
{
    Q_OBJECT

public:
    explicit SocketServer(QObject* parent = nullptr);

    // Replaces the real start of server programs (tests watch it here).
    void setProgramStarter(ProgramStarter starter) { m_settings.starter = std::move(starter); }
    // How long a connection waits for a server program to answer, started or not.
    void setStartTimeout(int ms) { m_settings.startTimeoutMs = ms; }
    // How long a client may take to send its opening.
    void setOpenTimeout(int ms) { m_settings.openTimeoutMs = ms; }
    // Clients relayed at once; a further one gets an error frame and is closed. By default what the
    // descriptor limit leaves room for (a client, its link and a link being tried each).
    void setMaxRelays(int count) { m_maxRelays = count; }

    bool listen(const QHostAddress& address, quint16 port);
    quint16 serverPort() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }
    int activeRelays() const { return m_active; }

private:
    void acceptAll();

    QTcpServer m_server;
    LaunchGate m_gate;
    RelaySettings m_settings;
    int m_active = 0;
    int m_maxRelays;
};

} // namespace tk::tksocket
