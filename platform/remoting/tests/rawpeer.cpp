/*
 * Test peers that talk to the server below the client library. RawPeer sends hand-built frames
 * over a QTcpSocket and blocks until whole frames come back through a FrameReader. Flooder uses a
 * plain blocking socket with a small receive buffer to keep sending frames whose error answers it
 * never reads, and reports how many bytes the server took in. SocketPair connects two QTcpSockets
 * through a listening server, all in the calling thread.
 */
#include "platform/remoting/tests/rawpeer.h"

#include "platform/remoting/frame.h"

#include <QCborArray>
#include <QCborValue>
#include <QDeadlineTimer>
#include <QtEndian>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tk::remoting::testing {

bool RawPeer::connectTo(quint16 port)
{
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    // Blocks up to 10 s for the connection.
    return m_socket.waitForConnected(10000);
}

void RawPeer::sendBytes(const QByteArray& bytes)
{
    m_socket.write(bytes);
    // Blocks until the bytes are written or 10 s pass; the result is not checked.
    m_socket.waitForBytesWritten(10000);
}

void RawPeer::sendFrame(const QCborMap& map) { sendBytes(encodeFrame(map)); }

// An empty progId leaves the class to be found by its identifier alone.
void RawPeer::sendOpen(const QString& clsid, const QString& progId)
{
    sendFrame(QCborMap{{QStringLiteral("op"), QStringLiteral("open")},
                       {QStringLiteral("clsid"), clsid},
                       {QStringLiteral("progid"), progId}});
}

void RawPeer::sendCall(qint64 id, const QString& method, const QCborArray& args)
{
    sendFrame(QCborMap{{QStringLiteral("op"), QStringLiteral("call")},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("method"), method},
                       {QStringLiteral("args"), args}});
}

QCborMap RawPeer::readMap(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    FrameReader reader(&m_socket);
    QByteArray payload;
    // Tries for a whole frame first and waits only when none is ready; a failed reader or an
    // expired deadline gives an empty map.
    while (!reader.readFrame(&payload)) {
        if (reader.failed() || deadline.hasExpired())
            return {};
        // Waits for the time left, at least 1 ms, so the wait is never 0 or the -1 that
        // QDeadlineTimer reports when it has no deadline.
        m_socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    // A payload that is not a map gives an empty map.
    return QCborValue::fromCbor(payload).toMap();
}

bool RawPeer::waitClosed(int timeoutMs)
{
    // A socket that is already unconnected has no disconnect left to wait for, so it counts as
    // closed at once.
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return true;
    return m_socket.waitForDisconnected(timeoutMs);
}

Flooder::Flooder(quint16 port)
    : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
{
    // The receive buffer is set to 4096 bytes before connecting, so the server's unread answers
    // fill it and back up sooner.
    const int small = 4096;
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Records whether the connect worked; send gives -1 without touching the socket when it did
    // not.
    m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

Flooder::~Flooder() { ::close(m_fd); }

// A server that reads no further once the answers pile up takes what the network holds; the peer gives
// up on the rest.
bool Flooder::flood(const QString& clsid) { return floodUntilStalled(clsid, 50 * 60000, 2000) > 0; }

qint64 Flooder::floodUntilStalled(const QString& clsid, qint64 bytes, int stallMs)
{
    // Splits stallMs for SO_SNDTIMEO: 2000 ms gives 2 seconds and 0 microseconds, 1500 ms gives 1
    // and 500000; a send blocked that long then fails and ends the loop.
    const timeval stall{stallMs / 1000, (stallMs % 1000) * 1000};
    ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &stall, sizeof stall);
    // Counts 60,000-byte frames: flood's 50 * 60000 bytes gives 50 frames, sent after the open.
    return send(clsid, int(bytes / 60000));
}

qint64 Flooder::send(const QString& clsid, int frames)
{
    if (!m_connected)
        return -1;
    QByteArray bytes =
        encodeFrame(QCborMap{{QStringLiteral("op"), QStringLiteral("open")}, {QStringLiteral("clsid"), clsid}});
    // {"op": 60,000 letters}: "Malformed message: unexpected operation" and the letters again.
    const QByteArray frame = encodeFrame(QCborMap{{QStringLiteral("op"), QString(60000, u'x')}});
    qint64 sent = 0;
    // Runs frames + 1 times: the first pass sends the open, each later pass one frame of 60,000
    // letters.
    for (int i = 0; i <= frames; ++i) {
        for (qsizetype at = 0; at < bytes.size();) {
            // MSG_NOSIGNAL makes a closed peer give an error instead of a SIGPIPE; a partial send
            // carries on from where it stopped.
            const ssize_t n = ::send(m_fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            // An error or the send timeout ends the flood, and the bytes sent so far are the
            // result.
            if (n <= 0)
                return sent;
            at += n;
            sent += n;
        }
        bytes = frame;
    }
    return sent;
}

SocketPair::SocketPair()
{
    // Port 0 lets the system pick a free port, read back through serverPort.
    server.listen(QHostAddress::LocalHost, 0);
    writer.connectToHost(QHostAddress::LocalHost, server.serverPort());
    writer.waitForConnected(10000);
    server.waitForNewConnection(10000);
    reader.reset(server.nextPendingConnection());
    // The accepted socket is a child of the server; taking the parent away leaves the unique_ptr
    // as its only owner.
    reader->setParent(nullptr);
}

} // namespace tk::remoting::testing
