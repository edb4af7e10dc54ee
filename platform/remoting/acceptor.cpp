#include "platform/remoting/acceptor.h"

#include "platform/remoting/connectionlimits.h"
#include "platform/remoting/connectionthread.h"
#include "platform/remoting/handoverreceiver.h"
#include "platform/remoting/hresult.h"
#include "platform/remoting/objectserverstate.h"
#include "platform/remoting/refusal.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <unistd.h>

namespace tk::remoting {

namespace {

// The accepted descriptor goes to the connection's thread, which creates its socket there.
class TcpListener : public QTcpServer
{
public:
    TcpListener(QObject* parent, std::function<void(qintptr)> onIncoming)
        : QTcpServer(parent)
        , m_onIncoming(std::move(onIncoming))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override { m_onIncoming(descriptor); }

private:
    std::function<void(qintptr)> m_onIncoming;
};

class LocalListener : public QLocalServer
{
public:
    LocalListener(QObject* parent, std::function<void(qintptr)> onIncoming)
        : QLocalServer(parent)
        , m_onIncoming(std::move(onIncoming))
    {
        setSocketOptions(QLocalServer::UserAccessOption);
    }

protected:
    void incomingConnection(quintptr descriptor) override { m_onIncoming(qintptr(descriptor)); }

private:
    std::function<void(qintptr)> m_onIncoming;
};

bool someoneListens(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    return probe.waitForConnected(1000);
}

QString socketPath(const QString& name) { return QDir::isAbsolutePath(name) ? name : QDir::tempPath() + u'/' + name; }

// Refusals being written at once, and connections closing to make room; beyond it a connection is
// closed without an answer.
constexpr int kMaxRefusals = 32;

QString busyMessage(int maxConnections)
{
    return QStringLiteral("The server is busy: it serves %1 connections already. Try again later.").arg(maxConnections);
}

} // namespace

Acceptor::Acceptor(std::shared_ptr<ObjectServerState> state)
    : m_state(std::move(state))
{
}

Acceptor::~Acceptor() { shutdown(); }

bool Acceptor::listenTcp(const QHostAddress& address, quint16 port, QString* error)
{
    if (!m_tcp) {
        m_tcp = new TcpListener(this, [this](qintptr d) { startConnection(true, d); });
        keepAcceptingAfterErrors(m_tcp);
    }
    if (m_tcp->listen(address, port))
        return true;
    *error = m_tcp->errorString();
    return false;
}

quint16 Acceptor::tcpPort() const { return m_tcp ? m_tcp->serverPort() : 0; }

bool Acceptor::listenLocal(const QString& name, QString* error)
{
    if (!m_local)
        m_local = new LocalListener(this, [this](qintptr d) { startConnection(false, d); });
    // Hand-overs are taken before the server answers on its name, so that TkSocket, which tries them
    // first, never finds only the name and relays a client needlessly.
    if (handover::supported() && !m_handovers) {
        m_handovers = new LocalListener(this, [this](qintptr d) {
            if (m_shutDown) {
                ::close(int(d));
                return;
            }
            new HandoverReceiver(
                d,
                [this](qintptr client, const QByteArray& firstBytes, handover::Answer answer) {
                    startConnection(true, client, firstBytes, std::move(answer));
                },
                this);
        });
        // Without hand-overs TkSocket relays: slower, but served all the same.
        QString why;
        if (!listenOn(m_handovers, handover::serverName(name), &why))
            qWarning("No hand-overs on %s: %s", qPrintable(name), qPrintable(why));
    }
    if (listenOn(m_local, name, error))
        return true;
    if (m_handovers)
        m_handovers->close();
    return false;
}

bool Acceptor::listenOn(QLocalServer* server, const QString& name, QString* error)
{
    // Qt puts a restricted socket in place by renaming it over the path, which would take the name away
    // from a server that still listens there. A file that nobody answers on was left by a crash.
    if (QFileInfo::exists(socketPath(name))) {
        if (someoneListens(name)) {
            *error = QStringLiteral("Another server listens on %1").arg(name);
            return false;
        }
        QLocalServer::removeServer(name);
    }
    if (server->listen(name))
        return true;
    *error = server->errorString();
    return false;
}

void Acceptor::startConnection(bool tcp, qintptr descriptor, const QByteArray& firstBytes, handover::Answer answer)
{
    if (m_shutDown) {
        ::close(int(descriptor));
        return;
    }
    const int maxConnections = m_state->limits().maxConnections;
    if (int(m_threads.size() - m_makingRoom.size()) >= maxConnections && !makeRoom(maxConnections)) {
        refuse(tcp, descriptor, maxConnections, std::move(answer));
        return;
    }
    const quint64 id = ++m_nextId;
    auto thread =
        std::make_unique<ConnectionThread>(tcp ? ConnectionThread::Transport::Tcp : ConnectionThread::Transport::Local,
                                           descriptor, m_state, firstBytes, std::move(answer));
    connect(
        thread.get(), &QThread::finished, this, [this, id] { reap(id); }, Qt::QueuedConnection);
    connect(
        thread.get(), &ConnectionThread::closeDeclined, this, [this, id] { m_makingRoom.erase(id); },
        Qt::QueuedConnection);
    thread->start();
    m_threads.emplace(id, std::move(thread));
}

void Acceptor::refuse(bool tcp, qintptr descriptor, int maxConnections, handover::Answer answer)
{
    answer.accept();
    if (m_refusals >= kMaxRefusals) {
        ::close(int(descriptor));
        return;
    }
    QIODevice* socket = nullptr;
    if (tcp) {
        auto* s = new QTcpSocket;
        s->setSocketDescriptor(descriptor);
        socket = s;
    } else {
        auto* s = new QLocalSocket;
        s->setSocketDescriptor(quintptr(descriptor));
        socket = s;
    }
    ++m_refusals;
    connect(socket, &QObject::destroyed, this, [this] { --m_refusals; });
    refuseConnection(socket, hresult::RetryLater, busyMessage(maxConnections));
}

// The connection told to go counts as gone at once: its close takes a short while at most, and when
// many are closing already it is reset without an answer. One that signs in just before its thread
// gets the request stays, and counts again: the server then serves one connection more than its limit
// until one ends.
bool Acceptor::makeRoom(int maxConnections)
{
    for (const auto& [id, thread] : m_threads) {
        if (thread->signedIn() || m_makingRoom.contains(id))
            continue;
        const bool answer = int(m_makingRoom.size()) < kMaxRefusals;
        thread->closeUnlessSignedIn(hresult::RetryLater, busyMessage(maxConnections), answer);
        m_makingRoom.insert(id);
        return true;
    }
    return false;
}

void Acceptor::reap(quint64 id)
{
    const auto it = m_threads.find(id);
    if (it == m_threads.end())
        return;
    it->second->wait();
    m_threads.erase(it);
    m_makingRoom.erase(id);
}

void Acceptor::shutdown()
{
    m_shutDown = true;
    if (m_tcp)
        m_tcp->close();
    if (m_local)
        m_local->close();
    if (m_handovers)
        m_handovers->close();
    for (auto& [id, thread] : m_threads)
        thread->quit();
    for (auto& [id, thread] : m_threads)
        thread->wait();
    m_threads.clear();
    m_makingRoom.clear();
}

} // namespace tk::remoting
