#pragma once

#include "platform/remoting/connectionlimits.h"
#include "platform/remoting/serverclass.h"

#include <QHostAddress>
#include <QObject>
#include <memory>

class QThread;

namespace tk::remoting {

class Acceptor;
class ObjectServerState;

// Serves the registered classes to connections over TCP (direct; tests and benchmarks) and over a
// local socket (what TkSocket relays to; see localServerName()). Each connection opens one object of
// the class its first frame names, created by the class's factory on a thread of the connection's own;
// calls of one connection run one at a time on that thread, calls of different connections in
// parallel; the object is destroyed on its thread when the connection ends.
//
// Listening runs on an internal thread, so the owner's thread may block (a modal form, a backup)
// without holding back new connections. The signals arrive on the owner's thread.
class ObjectServer : public QObject
{
    Q_OBJECT

public:
    explicit ObjectServer(QObject* parent = nullptr);
    ~ObjectServer() override; // stop()

    // Register classes before listening; a later registration serves only later connections.
    void registerClass(ServerClass serverClass);
    // The limits for later connections (ConnectionLimits' defaults until set).
    void setLimits(const ConnectionLimits& limits);

    // Port 0 picks a free one; tcpPort() tells which.
    bool listenTcp(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 tcpPort() const;
    // Only this user may connect. A socket file that nobody answers on is taken over.
    bool listenLocal(const QString& name);
    QString errorString() const { return m_error; }

    int liveObjects() const;
    // A server started by activation ends with its last object. From that moment it opens no new one:
    // such a connection is closed before its open is answered, and TkSocket links it to the next start.
    void setEndsWhenIdle(bool ends);

    // Stops listening, closes every connection, destroys every object on its thread and joins all threads.
    void stop();

signals:
    void liveObjectsChanged(int count);
    // The count of live objects fell to zero: a server started by activation ends here.
    void lastObjectReleased();

private:
    void onCountChanged();
    template<typename F>
    auto onAcceptorThread(F f);

    std::shared_ptr<ObjectServerState> m_state;
    std::unique_ptr<QThread> m_thread;
    Acceptor* m_acceptor = nullptr;
    QString m_error;
    int m_lastReported = 0;
    quint64 m_lastEmptied = 0;
};

} // namespace tk::remoting
