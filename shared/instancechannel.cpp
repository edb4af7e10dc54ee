/*
 * Carries a one-line handshake over a local socket. The running instance listens, answers "ok"
 * only to the exact line "forward" and then runs its callback; a refused start sends that line and
 * waits for the answer. Each wait is bounded at two seconds.
 */
#include "shared/instancechannel.h"

#include "platform/ui/guard.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <stdexcept>

namespace tk::shared {

namespace {

const QByteArray kRequest = QByteArrayLiteral("forward\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
constexpr int kLongestLine = 64;
constexpr int kWaitMs = 2000;

} // namespace

InstanceListener::InstanceListener(const QString& socketPath, std::function<void()> onRequest)
    : m_server(new QLocalServer(this))
    , m_onRequest(std::move(onRequest))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by an instance that was killed would refuse the listen; the caller holds
    // the record, so no live instance owns it.
    QLocalServer::removeServer(socketPath);
    if (!m_server->listen(socketPath))
        throw std::runtime_error(
            QStringLiteral("Cannot listen on %1: %2").arg(socketPath, m_server->errorString()).toStdString());
    connect(m_server, &QLocalServer::newConnection, this,
            tk::ui::guarded(this, &InstanceListener::accept, "InstanceListener::accept"));
}

InstanceListener::~InstanceListener() { m_server->close(); }

void InstanceListener::accept()
{
    // Takes every queued connection, since one newConnection signal can stand for several.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this,
                tk::ui::guarded([this, socket] { readRequest(socket); }, "InstanceListener::read"));
        // Data that arrived before readyRead was connected raises no signal, so it is read here.
        if (socket->bytesAvailable() > 0)
            readRequest(socket);
    }
}

void InstanceListener::readRequest(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        // With no newline yet, more than 64 buffered bytes cannot become a valid request, so the
        // peer is cut off.
        if (socket->bytesAvailable() > kLongestLine)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kLongestLine + 1);
    if (line != kRequest) {
        socket->abort();
        return;
    }
    socket->write(kAnswer);
    socket->flush();
    socket->disconnectFromServer();
    // The callback runs after the answer is flushed, so the asking process is not kept waiting by
    // the window work.
    if (m_onRequest)
        m_onRequest();
}

bool askInstanceToComeForward(const QString& socketPath)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(kWaitMs))
        return false;
    // The running instance may be busy starting up; it still reads the request later.
    while (!socket.canReadLine() && socket.waitForReadyRead(kWaitMs)) { }
    return socket.canReadLine() && socket.readLine(kLongestLine) == kAnswer;
}

} // namespace tk::shared
