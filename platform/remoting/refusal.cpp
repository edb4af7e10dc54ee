/*
 * Sends one error frame and closes the socket. Deletion is scheduled both on the peer's close and
 * after lingerMs, so a peer that never closes still has its socket freed.
 */
#include "platform/remoting/refusal.h"

#include "platform/remoting/messages.h"
#include "platform/remoting/streamsocket.h"

#include <QTimer>

namespace tk::remoting {

void refuseConnection(QIODevice* socket, qint32 code, const QString& message, int lingerMs)
{
    QObject::connect(socket, &QIODevice::readyRead, socket, [socket] { socket->readAll(); });
    streamsocket::onClosed(socket, socket, [socket] { socket->deleteLater(); });
    QTimer::singleShot(lingerMs, socket, [socket] { socket->deleteLater(); });
    socket->write(wire::encode(wire::ErrorReply{std::nullopt, code, message}));
    streamsocket::closeGracefully(socket);
}

} // namespace tk::remoting
