/*
 * Starts the real server for benchmarks on a fresh temporary registry and data folder. The
 * constructor points TASKARION_REGISTRY at its own folder, writes the data path, upgrades and
 * fills the database, then registers the server classes and listens on TCP. Connections made
 * afterwards reach it by port and server GUID. On the first call signedIn creates the
 * administrator, and on later calls it signs in as that administrator.
 */
#include "benchserver.h"

#include "platform/registry/registry.h"
#include "server/database/databasefile.h"
#include "server/database/upgrades.h"
#include "server/rdm/rdm_taskarions.h"
#include "server/rdm/serverclasses.h"
#include "shared/interface/serverclass.h"

namespace tk::server {
// Signs the bench's own server object in without the sign-in method.
struct RdmTestAccess
{
    static void signIn(TRdm_Taskarions& rdm) { rdm.bindUser(0, 0); }
};
} // namespace tk::server

namespace benchdata {

BenchServer::BenchServer(const std::function<void(tk::db::Session&)>& fill,
                         const tk::remoting::ConnectionLimits& limits)
{
    qputenv("TASKARION_REGISTRY", m_registry.path().toLocal8Bit());
    tk::registry::Registry reg;
    reg.openKey(tk::registry::kTaskarionKey, true);
    reg.writeString("Path", m_data.path());
    reg.writeInteger("ForceChange", 0);
    {
        auto session = tk::server::ConnectDatabase();
        tk::server::Upgrade_Database(*session);
        if (fill)
            fill(*session);
    }
    m_server.setLimits(limits);
    for (auto& c : tk::server::serverClasses())
        m_server.registerClass(c);
    m_server.listenTcp();
    reg.writeInteger("SocketPort", m_server.tcpPort());
}

std::unique_ptr<tk::remoting::SocketConnection> BenchServer::opened()
{
    auto c = std::make_unique<tk::remoting::SocketConnection>();
    c->setPort(m_server.tcpPort());
    c->setServerGuid(QString::fromLatin1(tk::iface::kRdm_Taskarions.clsid.data()));
    c->open();
    return c;
}

std::unique_ptr<tk::remoting::SocketConnection> BenchServer::signedIn()
{
    auto c = opened();
    // The first call finds no administrator and creates it with these credentials; later calls
    // sign in with the same user and password.
    if (!c->call("Existe_Admin").toBool())
        c->call("Administrador_cadastrado_ok", {QString("Admin"), QString("admin"), QString("pw")});
    else
        c->call("usuario_valido", {QString("admin"), QString("pw")});
    return c;
}

std::unique_ptr<tk::server::TRdm_Taskarions> BenchServer::localObject()
{
    signedIn(); // the administrator and the rights of its type exist from the first sign-in on
    tk::db::SessionSettings settings;
    settings.databaseFile = databaseFile();
    settings.forcedFlush = false;
    auto rdm = std::make_unique<tk::server::TRdm_Taskarions>(std::make_unique<tk::db::Session>(settings));
    // Signs the object in directly; it never goes over the socket.
    tk::server::RdmTestAccess::signIn(*rdm);
    return rdm;
}

QString BenchServer::databaseFile() const { return tk::server::databaseFileName(m_data.path()); }

} // namespace benchdata
