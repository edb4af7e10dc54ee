/*
 * Owns the acceptor on a thread of its own and forwards the owner's requests to it. The listen
 * calls and the port query block the caller until the acceptor thread has run them. Count changes
 * reported by the shared state from connection threads are posted to this object's thread, where
 * onCountChanged turns them into signals. stop shuts the acceptor down, joins the thread and
 * detaches the callback.
 */
#include "platform/remoting/objectserver.h"

#include "platform/remoting/acceptor.h"
#include "platform/remoting/objectserverstate.h"

#include <QThread>

namespace tk::remoting {

ObjectServer::ObjectServer(QObject* parent)
    : QObject(parent)
    , m_state(std::make_shared<ObjectServerState>())
    , m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("ObjectServer acceptor"));
    m_acceptor = new Acceptor(m_state);
    m_acceptor->moveToThread(m_thread.get());
    // The acceptor is deleted as the thread's loop ends, which stop relies on once wait returns.
    connect(m_thread.get(), &QThread::finished, m_acceptor, &QObject::deleteLater);
    m_thread->start();
    // The callback is called from connection threads, so it queues onCountChanged onto this
    // object's thread instead of emitting there.
    m_state->setCountChanged([this] {
        QMetaObject::invokeMethod(
            this, [this] { onCountChanged(); }, Qt::QueuedConnection);
    });
}

ObjectServer::~ObjectServer() { stop(); }

template<typename F>
auto ObjectServer::onAcceptorThread(F f)
{
    using R = decltype(f());
    if constexpr (std::is_void_v<R>) {
        // With a blocking queued call the caller waits until the acceptor thread has run f, so
        // this must not be called from the acceptor thread itself.
        QMetaObject::invokeMethod(m_acceptor, f, Qt::BlockingQueuedConnection);
    } else {
        // R must be default-constructible; result is written on the acceptor thread and read only
        // after the blocking call has returned.
        R result{};
        QMetaObject::invokeMethod(
            m_acceptor, [&] { result = f(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

void ObjectServer::registerClass(ServerClass serverClass) { m_state->addClass(std::move(serverClass)); }

void ObjectServer::setLimits(const ConnectionLimits& limits) { m_state->setLimits(limits); }

bool ObjectServer::listenTcp(const QHostAddress& address, quint16 port)
{
    if (!m_acceptor)
        return false;
    // m_error is written on the acceptor thread while this thread waits.
    return onAcceptorThread([&] { return m_acceptor->listenTcp(address, port, &m_error); });
}

quint16 ObjectServer::tcpPort() const
{
    if (!m_acceptor)
        return 0;
    quint16 port = 0;
    QMetaObject::invokeMethod(
        m_acceptor, [&] { port = m_acceptor->tcpPort(); }, Qt::BlockingQueuedConnection);
    return port;
}

bool ObjectServer::listenLocal(const QString& name)
{
    if (!m_acceptor)
        return false;
    return onAcceptorThread([&] { return m_acceptor->listenLocal(name, &m_error); });
}

int ObjectServer::liveObjects() const { return m_state->liveObjects(); }

void ObjectServer::setEndsWhenIdle(bool ends) { m_state->setEndsWhenIdle(ends); }

void ObjectServer::stop()
{
    // After a first stop m_acceptor is null, so a second one, such as the destructor's, does
    // nothing.
    if (!m_acceptor)
        return;
    onAcceptorThread([this] { m_acceptor->shutdown(); });
    m_thread->quit();
    m_thread->wait(); // the acceptor is deleted as the thread finishes
    m_acceptor = nullptr;
    m_state->setCountChanged({});
}

void ObjectServer::onCountChanged()
{
    const int live = m_state->liveObjects();
    const quint64 emptied = m_state->timesEmptied();
    // The emptied counter catches a create and release that both happened between two runs. The
    // count reads 0 before and after, so no liveObjectsChanged is emitted, but timesEmptied rose,
    // so lastObjectReleased is emitted once. The next queued run sees the counter unchanged.
    const bool fellToZero = live == 0 && emptied != m_lastEmptied;
    m_lastEmptied = emptied;
    // Several queued runs may see the same count; only a change from the last reported value is
    // signalled.
    if (live != m_lastReported) {
        m_lastReported = live;
        emit liveObjectsChanged(live);
    }
    if (fellToZero)
        emit lastObjectReleased();
}

} // namespace tk::remoting
