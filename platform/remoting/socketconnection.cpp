/*
 * Client side of a remoting connection. open connects a TCP socket, sends the open request and
 * waits for the answer; call sends a numbered call and waits for the reply with that number. Both
 * wait through waitForFrame, which blocks against a deadline. A framing error, lost connection or
 * expired deadline goes to failAndClose, which closes before throwing. m_opened is set only once
 * the server accepts the open.
 */
#include "platform/remoting/socketconnection.h"

#include "platform/registry/registry.h"
#include "platform/remoting/frame.h"
#include "platform/remoting/messages.h"
#include "platform/remoting/plainmessage.h"
#include "platform/remoting/remoteerror.h"
#include "platform/remoting/socketport.h"
#include "platform/remoting/streamsocket.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <algorithm>
#include <limits>

namespace tk::remoting {

namespace {

// Time left for a blocking socket wait: -1 (no limit) for a forever deadline, else the remaining
// time clamped to 0..INT_MAX so a long limit cannot overflow int.
int remainingMs(const QDeadlineTimer& deadline)
{
    if (deadline.isForever())
        return -1;
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
}

} // namespace

SocketConnection::SocketConnection() = default;

SocketConnection::~SocketConnection() { close(); }

void SocketConnection::setHost(const QString& host)
{
    m_host = host;
    if (!host.isEmpty())
        m_address.clear();
}

quint16 SocketConnection::port() const { return m_port ? *m_port : readSocketPort(); }

void SocketConnection::open()
{
    if (isConnected())
        return;
    // Drops a socket left over from an earlier, broken connection before a new one starts.
    close();
    if (m_beforeConnect)
        m_beforeConnect();
    quint16 targetPort = 0;
    // A bad SocketPort value reaches the caller as RemoteError, like every other open failure.
    try {
        targetPort = port();
    } catch (const tk::registry::RegistryError& e) {
        throw RemoteError(e.message());
    }
    const QString target = m_host.isEmpty() ? m_address : m_host;
    // One deadline covers both the connect and the wait for the open's answer.
    const QDeadlineTimer deadline(m_openTimeoutMs);

    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(target, targetPort);
    if (!m_socket->waitForConnected(remainingMs(deadline))) {
        const QString reason = m_socket->errorString();
        failAndClose(QStringLiteral("Could not connect to %1 port %2: %3").arg(target).arg(targetPort).arg(reason),
                     hresult::Disconnected);
    }
    // LowDelayOption turns off Nagle's algorithm, so small call frames leave at once.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_reader = std::make_unique<FrameReader>(m_socket.get());

    m_socket->write(wire::encode(wire::OpenRequest{m_serverGuid, m_serverName}));
    m_socket->flush();
    const QCborMap answer =
        decodeFrame(waitForFrame(deadline, m_openTimeoutMs, [] { return QStringLiteral("the open"); }));
    std::optional<wire::ErrorReply> refused;
    try {
        refused = wire::parseOpenAnswer(answer);
    } catch (const RemoteError& e) {
        failAndClose(e.message(), e.code());
    }
    if (refused)
        failAndClose(refused->message, refused->code);
    m_opened = true;
}

void SocketConnection::close()
{
    m_opened = false;
    m_reader.reset();
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
}

bool SocketConnection::isConnected() const
{
    return m_opened && m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

Variant SocketConnection::call(const QString& method, const QList<Variant>& args)
{
    if (!isConnected())
        throw RemoteError(QStringLiteral("The connection to the server is not open"), hresult::Disconnected);
    // Ids start at 1 and close never resets them; they pair each reply with its call.
    const qint64 id = ++m_lastId;
    streamsocket::send(m_socket.get(), wire::encode(wire::CallRequest{id, method, args}));
    const QDeadlineTimer deadline(m_callTimeoutMs);
    for (;;) {
        const QByteArray payload =
            waitForFrame(deadline, m_callTimeoutMs, [&] { return QStringLiteral("the call of %1").arg(method); });
        // If the plain reader yields no result, the frame is decoded and parsed as a general reply
        // instead.
        std::optional<wire::ResultReply> result = wire::readPlainResult(payload);
        if (!result) {
            wire::Reply reply = wire::parseReply(decodeFrame(payload));
            if (const auto* error = std::get_if<wire::ErrorReply>(&reply)) {
                // An error with no id, or with this call's id, belongs to this call. An error for
                // any other id answers an earlier call that gave up waiting, so it is skipped.
                if (!error->id || *error->id == id)
                    throw RemoteError(error->message, error->code);
                continue;
            }
            result = std::get<wire::ResultReply>(std::move(reply));
        }
        if (result->id == id)
            return result->value;
        // else an answer to an earlier call that gave up waiting
    }
}

QByteArray SocketConnection::waitForFrame(const QDeadlineTimer& deadline, int limitMs,
                                          const std::function<QString()>& waitingFor)
{
    QByteArray payload;
    while (!m_reader->readFrame(&payload)) {
        if (m_reader->failed())
            failAndClose(m_reader->errorString(), hresult::InvalidData);
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            failAndClose(QStringLiteral("The connection to the server was lost during %1").arg(waitingFor()),
                         hresult::Disconnected);
        if (deadline.hasExpired())
            failAndClose(QStringLiteral("The server did not answer %1 within %2 ms").arg(waitingFor()).arg(limitMs),
                         hresult::Timeout);
        // Waits at most the remaining time. The loop then checks failure, connection state and
        // deadline again, so waking early does no harm.
        m_socket->waitForReadyRead(remainingMs(deadline));
    }
    return payload;
}

void SocketConnection::failAndClose(const QString& message, qint32 code)
{
    // Closing first means the thrown error leaves the connection closed, so later calls fail at
    // once.
    close();
    throw RemoteError(message, code);
}

} // namespace tk::remoting
