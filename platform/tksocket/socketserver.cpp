/*
 * Accepts TCP clients and gives each one a Relay, held in a map keyed by a rising id so that
 * iteration runs oldest first. At the limit, makeRoom refuses the oldest relay still awaiting its
 * server so the newcomer can take its place. When no relay is waiting, the newcomer itself is
 * refused with a retry-later error. A relay's finished signal removes its entry and deletes it
 * later.
 */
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
    // The default limit allows three descriptors for each client: its socket, its link and a link
    // being tried.
    m_settings.starter = detachedProgramStarter();
    connect(&m_server, &QTcpServer::newConnection, this, &SocketServer::acceptAll);
    tk::remoting::keepAcceptingAfterErrors(&m_server);
}

bool SocketServer::listen(const QHostAddress& address, quint16 port) { return m_server.listen(address, port); }

void SocketServer::acceptAll()
{
    // All pending connections are taken in one pass, since a single newConnection signal may stand
    // for several.
    while (QTcpSocket* client = m_server.nextPendingConnection()) {
        if (int(m_relays.size()) >= m_maxRelays && !makeRoom()) {
            client->setParent(nullptr);
            tk::remoting::refuseConnection(client, tk::remoting::hresult::RetryLater, busyMessage());
            continue;
        }
        auto* relay = new Relay(client, m_gate, m_settings, this);
        const quint64 id = ++m_nextId;
        m_relays.emplace(id, relay);
        connect(relay, &Relay::finished, this, [this, relay, id] {
            // For a relay that makeRoom has already removed, erasing its id does nothing.
            m_relays.erase(id);
            relay->deleteLater();
        });
    }
}

bool SocketServer::makeRoom()
{
    for (auto it = m_relays.begin(); it != m_relays.end(); ++it) {
        if (!it->second->awaitsServer())
            continue;
        Relay* oldest = it->second;
        // The relay leaves the map before it is refused, so it stops counting toward the limit
        // while it finishes closing.
        m_relays.erase(it);
        oldest->refuse(tk::remoting::hresult::RetryLater, busyMessage());
        return true;
    }
    return false;
}

QString SocketServer::busyMessage() const
{
    return QStringLiteral("TkSocket is busy: it relays %1 connections already. Try again later.").arg(m_maxRelays);
}

} // namespace tk::tksocket
