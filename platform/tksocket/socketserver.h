#pragma once

#include "platform/tksocket/launchgate.h"
#include "platform/tksocket/relay.h"

#include <QHostAddress>
#include <QTcpServer>
#include <map>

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
    // Clients held at once. At the limit a newcomer takes the place of the oldest client still waiting
    // for its opening or its server program, which gets an error frame and is closed; when every held
    // client is relayed, the newcomer gets it. By default what the descriptor limit leaves room for (a
    // client, its link and a link being tried each).
    void setMaxRelays(int count) { m_maxRelays = count; }

    bool listen(const QHostAddress& address, quint16 port);
    quint16 serverPort() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }
    int activeRelays() const { return int(m_relays.size()); }

private:
    void acceptAll();
    // Closes the oldest client still waiting for its server; false when there is none.
    bool makeRoom();
    QString busyMessage() const;

    QTcpServer m_server;
    LaunchGate m_gate;
    RelaySettings m_settings;
    std::map<quint64, Relay*> m_relays; // held, by age; one closed to make room no longer counts
    quint64 m_nextId = 0;
    int m_maxRelays;
};

} // namespace tk::tksocket
