#include "platform/remoting/tests/rawpeer.h"

#include "platform/remoting/frame.h"

#include <QCborArray>
#include <QCborValue>
#include <QDeadlineTimer>
#include <QtEndian>

namespace tk::remoting::testing {

bool RawPeer::connectTo(quint16 port)
{
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    return m_socket.waitForConnected(10000);
}

void RawPeer::sendBytes(const QByteArray& bytes)
{
    m_socket.write(bytes);
    m_socket.waitForBytesWritten(10000);
}

void RawPeer::sendFrame(const QCborMap& map) { sendBytes(encodeFrame(map)); }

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
    while (!reader.readFrame(&payload)) {
        if (reader.failed() || deadline.hasExpired())
            return {};
        m_socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return QCborValue::fromCbor(payload).toMap();
}

bool RawPeer::waitClosed(int timeoutMs)
{
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return true;
    return m_socket.waitForDisconnected(timeoutMs);
}

SocketPair::SocketPair()
{
    server.listen(QHostAddress::LocalHost, 0);
    writer.connectToHost(QHostAddress::LocalHost, server.serverPort());
    writer.waitForConnected(10000);
    server.waitForNewConnection(10000);
    reader.reset(server.nextPendingConnection());
    reader->setParent(nullptr);
}

} // namespace tk::remoting::testing
