#pragma once

#include "platform/remoting/variant.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QDeadlineTimer;
class QTcpSocket;

namespace tk::remoting {

class FrameReader;

// The client's connection to one server object: through TkSocket on the server machine, or straight to
// an ObjectServer. It asks for its object by class identifier (serverGuid), or by program identifier
// (serverName) when no class identifier is set.
//
// Host and address: setting a non-empty host clears the address, setting an empty host leaves the
// address alone; the connection goes to the host when one is set, else to the address ("127.0.0.1" at
// first). The port is the registry value SocketPort (211 when missing) unless set here.
//
// open() and call() block the calling thread on the socket, without an event loop, until the answer
// arrives or the time limit passes: a GUI thread does not repaint meanwhile, as the platform's
// synchronous calls did not. Every failure (refused connect, refused class, server error, lost
// connection, time limit) raises RemoteError; a lost connection or a time limit also closes the
// connection, so later calls fail at once until open() succeeds again. Use from one thread only.
class SocketConnection
{
public:
    SocketConnection();
    ~SocketConnection();
    SocketConnection(const SocketConnection&) = delete;
    SocketConnection& operator=(const SocketConnection&) = delete;

    QString host() const { return m_host; }
    void setHost(const QString& host);
    QString address() const { return m_address; }
    void setAddress(const QString& address) { m_address = address; }
    // The port set here, else SocketPort from the registry (read at each open).
    quint16 port() const;
    void setPort(quint16 port) { m_port = port; }
    QString serverGuid() const { return m_serverGuid; }
    void setServerGuid(const QString& clsid) { m_serverGuid = clsid; }
    QString serverName() const { return m_serverName; }
    void setServerName(const QString& progId) { m_serverName = progId; }

    int openTimeout() const { return m_openTimeoutMs; }
    void setOpenTimeout(int ms) { m_openTimeoutMs = ms; }
    int callTimeout() const { return m_callTimeoutMs; }
    void setCallTimeout(int ms) { m_callTimeoutMs = ms; }

    // Runs before each connect, to set the host from the settings.
    void setBeforeConnect(std::function<void()> handler) { m_beforeConnect = std::move(handler); }

    // Connects and opens the server object; nothing when already open.
    void open();
    void close();
    bool isConnected() const;

    // Calls a method by name; returns its result (empty for a method without one). The server's error
    // arrives as RemoteError with the server's text and code.
    Variant call(const QString& method, const QList<Variant>& args = {});

private:
    // The next frame's payload; waitingFor names what was awaited when none comes.
    QByteArray waitForFrame(const QDeadlineTimer& deadline, int limitMs, const std::function<QString()>& waitingFor);
    [[noreturn]] void failAndClose(const QString& message, qint32 code);

    QString m_host;
    QString m_address = QStringLiteral("127.0.0.1");
    std::optional<quint16> m_port;
    QString m_serverGuid;
    QString m_serverName;
    int m_openTimeoutMs = 45000; // beyond TkSocket's 30 s wait for a starting server, so its own message arrives
    int m_callTimeoutMs = 120000;
    std::function<void()> m_beforeConnect;

    std::unique_ptr<QTcpSocket> m_socket;
    std::unique_ptr<FrameReader> m_reader;
    bool m_opened = false;
    qint64 m_lastId = 0;
};

} // namespace tk::remoting
