#include "platform/tksocket/socketserver.h"

#include <QTcpSocket>

namespace tk::tksocket {

SocketServer::SocketServer(QObject* parent)
    : QObject(parent)
{
    m_settings.starter = detachedProgramStarter();
    connect(&m_server, &QTcpServer::newConnection, this, &SocketServer::acceptAll);
}

bool SocketServer::listen(const QHostAddress& address, quint16 port)
{
    return m_server.listen(address, port);
}

void SocketServer::acceptAll()
{
    while (QTcpSocket* client = m_server.nextPendingConnection()) {
        auto* relay = new Relay(client, m_gate, m_settings, this);
        ++m_active;
        connect(relay, &Relay::finished, this, [this, relay] {
            --m_active;
            relay->deleteLater();
        });
    }
}

} // namespace tk::tksocket
