/*
 * Runs one accepted connection on its own thread. run() wraps the descriptor in a socket, builds
 * the ServerConnection on the stack and runs the event loop until the connection finishes. Close
 * requests may come from any thread; they are stored under m_mutex and posted only once the
 * connection exists, so a request made before run() reaches that point is kept and delivered
 * later.
 */
#include "platform/remoting/connectionthread.h"

#include "platform/remoting/serverconnection.h"

#include <QLocalSocket>
#include <QTcpSocket>

#include <unistd.h>
#include <utility>

namespace tk::remoting {

namespace {

std::unique_ptr<QIODevice> adopt(ConnectionThread::Transport transport, qintptr descriptor)
{
    if (transport == ConnectionThread::Transport::Tcp) {
        auto socket = std::make_unique<QTcpSocket>();
        if (!socket->setSocketDescriptor(descriptor))
            return nullptr;
        // LowDelayOption turns off Nagle's algorithm, so small frames go out without waiting to be
        // batched.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return socket;
    }
    auto socket = std::make_unique<QLocalSocket>();
    if (!socket->setSocketDescriptor(descriptor))
        return nullptr;
    return socket;
}

} // namespace

ConnectionThread::ConnectionThread(Transport transport, qintptr descriptor, std::shared_ptr<ObjectServerState> state,
                                   QByteArray firstBytes, handover::Answer answer)
    : m_transport(transport)
    , m_descriptor(descriptor)
    , m_state(std::move(state))
    , m_firstBytes(std::move(firstBytes))
    , m_answer(std::move(answer))
{
}

void ConnectionThread::run()
{
    std::unique_ptr<QIODevice> socket = adopt(m_transport, m_descriptor);
    if (!socket) {
        ::close(int(m_descriptor));
        return;
    }
    ServerConnection connection(socket.get(), m_state, std::exchange(m_firstBytes, {}), std::move(m_answer));
    QObject::connect(&connection, &ServerConnection::finished, &connection, [this] { quit(); });
    QObject::connect(&connection, &ServerConnection::signedInChanged, &connection,
                     [this](bool signedIn) { m_signedIn = signedIn; });
    {
        QMutexLocker lock(&m_mutex);
        m_connection = &connection;
        postCloseRequest(); // one that came before the connection stood
    }
    exec();
    // Cleared under the lock before the stack-held connection is destroyed, so a later
    // closeUnlessSignedIn finds no connection and only stores its request.
    QMutexLocker lock(&m_mutex);
    m_connection = nullptr;
}

void ConnectionThread::closeUnlessSignedIn(qint32 code, const QString& message, bool answer)
{
    QMutexLocker lock(&m_mutex);
    m_closeRequest = CloseRequest{code, message, answer};
    postCloseRequest();
}

void ConnectionThread::postCloseRequest()
{
    if (!m_connection || !m_closeRequest)
        return;
    QMetaObject::invokeMethod(
        m_connection,
        [this, connection = m_connection, request = *m_closeRequest] {
            if (!connection->closeUnlessSignedIn(request.code, request.message, request.answer))
                emit closeDeclined();
        },
        Qt::QueuedConnection);
}

} // namespace tk::remoting
