#include "platform/tksocket/socketserver.h"

#include "platform/remoting/connectionlimits.h"
#include "platform/remoting/hresult.h"
#include "platform/remoting/refusal.h"

#include <QTcpSocket>

namespace tk::tksocket {

namespace {
constexpr int kDescriptorsEach = 3;
constexpr int kCeiling = 1024;
} // namespace

SocketServer::SocketServer(QObject* parent)
    : QObject(parent)
    , m_maxRelays(tk::remoting::connectionsWithinDescriptorLimit(kDescriptorsEach, kCeiling))
{
    m_settings.starter = detachedProgramStarter();
    connect(&m_server, &QTcpServer::newConnection, this, &SocketServer::acceptAll);
    tk::remoting::keepAcceptingAfterErrors(&m_server);
}

bool SocketServer::listen(const QHostAddress& address, quint16 port) { return m_server.listen(address, port); }

void SocketServer::acceptAll()
{
    while (QTcpSocket* client = m_server.nextPendingConnection()) {
        if (m_active >= m_maxRelays) {
            client->setParent(nullptr);
            tk::remoting::refuseConnection(
                client, tk::remoting::hresult::RetryLater,
                QStringLiteral("TkSocket is busy: it relays %1 connections already. Try again later.")
                    .arg(m_maxRelays));
            continue;
        }
        auto* relay = new Relay(client, m_gate, m_settings, this);
        ++m_active;
        connect(relay, &Relay::finished, this, [this, relay] {
            --m_active;
            relay->deleteLater();
        });
    }
}

} // namespace tk::tksocket
