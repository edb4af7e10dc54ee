#pragma once

#include "platform/remoting/handover.h"

#include <QHostAddress>
#include <QObject>
#include <map>
#include <memory>
#include <set>

class QLocalServer;
class QTcpServer;

namespace tk::remoting {

class ConnectionThread;
class ObjectServerState;

// The listening side of an object server, on a thread of its own so that a busy main thread never
// holds back new connections. Starts one ConnectionThread per accepted connection, up to the limit
// of connections, and reaps it when the connection ends. At the limit a newcomer takes the place of
// the oldest connection that has not signed in; only when all have signed in is it refused.
class Acceptor : public QObject
{
    Q_OBJECT

public:
    explicit Acceptor(std::shared_ptr<ObjectServerState> state);
    ~Acceptor() override;

    bool listenTcp(const QHostAddress& address, quint16 port, QString* error);
    quint16 tcpPort() const;
    // Takes hand-overs from TkSocket too, unless another server holds that name.
    bool listenLocal(const QString& name, QString* error);
    // Stops listening, ends every connection and waits for its thread.
    void shutdown();

private:
    bool listenOn(QLocalServer* server, const QString& name, QString* error);
    void startConnection(bool tcp, qintptr descriptor, const QByteArray& firstBytes = {}, handover::Answer answer = {});
    void refuse(bool tcp, qintptr descriptor, int maxConnections, handover::Answer answer);
    // Closes the oldest connection that has not signed in; false when there is none to close.
    bool makeRoom(int maxConnections);
    void reap(quint64 id);

    std::shared_ptr<ObjectServerState> m_state;
    QTcpServer* m_tcp = nullptr;
    QLocalServer* m_local = nullptr;
    QLocalServer* m_handovers = nullptr;
    std::map<quint64, std::unique_ptr<ConnectionThread>> m_threads; // by age
    std::set<quint64> m_makingRoom; // told to close for a newcomer and not yet gone; not counted
    quint64 m_nextId = 0;
    int m_refusals = 0;
    bool m_shutDown = false;
};

} // namespace tk::remoting
