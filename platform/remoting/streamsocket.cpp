/*
 * Helpers that accept a QIODevice that is either a QAbstractSocket or a QLocalSocket and pass each
 * operation to whichever it is; a device of neither kind is left alone. send first tries to write
 * a TCP frame straight to the descriptor, then falls back to Qt's buffered write.
 */
#include "platform/remoting/streamsocket.h"

#include <QAbstractSocket>
#include <QLocalSocket>

#include <cerrno>
#include <sys/socket.h>

namespace tk::remoting::streamsocket {

void onClosed(QIODevice* socket, QObject* context, std::function<void()> f)
{
    if (auto* s = qobject_cast<QAbstractSocket*>(socket)) {
        QObject::connect(s, &QAbstractSocket::disconnected, context, f);
        // An error that leaves the socket connected is not a close, so only a dropping error calls
        // f. Since disconnected may also fire, f can run twice and must tolerate it.
        QObject::connect(s, &QAbstractSocket::errorOccurred, context, [s, f] {
            if (s->state() != QAbstractSocket::ConnectedState)
                f();
        });
    } else if (auto* l = qobject_cast<QLocalSocket*>(socket)) {
        QObject::connect(l, &QLocalSocket::disconnected, context, f);
        QObject::connect(l, &QLocalSocket::errorOccurred, context, [l, f] {
            if (l->state() != QLocalSocket::ConnectedState)
                f();
        });
    }
}

void flush(QIODevice* socket)
{
    if (auto* s = qobject_cast<QAbstractSocket*>(socket))
        s->flush();
    else if (auto* l = qobject_cast<QLocalSocket*>(socket))
        l->flush();
}

void send(QIODevice* socket, const QByteArray& bytes)
{
    qsizetype sent = 0;
    auto* s = qobject_cast<QAbstractSocket*>(socket);
    // The direct write is used only when Qt's own buffer is empty, so these bytes never overtake
    // data Qt still holds.
    if (s && s->socketType() == QAbstractSocket::TcpSocket && s->state() == QAbstractSocket::ConnectedState
        && s->bytesToWrite() == 0 && s->socketDescriptor() >= 0) {
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; the failure comes back as -1
            // instead.
            const ssize_t n =
                ::send(int(s->socketDescriptor()), bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n > 0)
                sent += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break; // full for now, or failed: the socket finds out and says so as it would
        }
    }
    // Whatever ::send did not take goes through Qt's buffer and is flushed. For example, after the
    // first 70 KB of a 100 KB frame fill the kernel buffer, the last 30 KB go this way.
    if (sent < bytes.size()) {
        socket->write(bytes.constData() + sent, bytes.size() - sent);
        flush(socket);
    }
}

void closeGracefully(QIODevice* socket)
{
    if (auto* s = qobject_cast<QAbstractSocket*>(socket))
        s->disconnectFromHost();
    else if (auto* l = qobject_cast<QLocalSocket*>(socket))
        l->disconnectFromServer();
}

void abort(QIODevice* socket)
{
    if (auto* s = qobject_cast<QAbstractSocket*>(socket))
        s->abort();
    else if (auto* l = qobject_cast<QLocalSocket*>(socket))
        l->abort();
}

bool isConnected(const QIODevice* socket)
{
    if (auto* s = qobject_cast<const QAbstractSocket*>(socket))
        return s->state() == QAbstractSocket::ConnectedState;
    if (auto* l = qobject_cast<const QLocalSocket*>(socket))
        return l->state() == QLocalSocket::ConnectedState;
    // A device of neither socket kind counts as not connected.
    return false;
}

void setReadBufferSize(QIODevice* socket, qint64 size)
{
    if (auto* s = qobject_cast<QAbstractSocket*>(socket))
        s->setReadBufferSize(size);
    else if (auto* l = qobject_cast<QLocalSocket*>(socket))
        l->setReadBufferSize(size);
}

} // namespace tk::remoting::streamsocket
