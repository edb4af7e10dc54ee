#pragma once

#include "server/database/databasefile.h"
#include "server/database/upgrades.h"
#include "server/rdm/serverclasses.h"
#include "shared/interface/serverclass.h"

#include "server/testsupport/databasetemplate.h"
#include "server/testsupport/tempdatafolder.h"

#include "platform/db/query.h"
#include "platform/remoting/objectserver.h"
#include "platform/remoting/socketconnection.h"
#include <gtest/gtest.h>
#include <memory>

// A client connection to a server listening on a loopback port, to an object of the class.
inline std::unique_ptr<tk::remoting::SocketConnection>
connectOverTcp(quint16 port, const tk::iface::ServerClass& cls = tk::iface::kRdm_Taskarions)
{
    auto c = std::make_unique<tk::remoting::SocketConnection>();
    c->setAddress("127.0.0.1");
    c->setPort(port);
    c->setServerGuid(QString::fromLatin1(cls.clsid.data(), qsizetype(cls.clsid.size())));
    c->open();
    return c;
}

// A real server on a temporary registry, data folder and loopback port, and client connections to it
// through the real wire.
class WireServerFixture : public ::testing::Test
{
protected:
    TempDataFolder data;
    tk::remoting::ObjectServer server;

    void SetUp() override
    {
        // As the server program leaves it at start, before any client connects.
        tk::testing::installDatabase(data.path(), tk::testing::DatabaseState::Upgraded);
        for (auto& c : servedClasses())
            server.registerClass(c);
        ASSERT_TRUE(server.listenTcp()) << server.errorString().toStdString();
    }

    void TearDown() override { server.stop(); }

    // The classes the server offers; a fixture may wrap them, to watch the calls say.
    virtual QList<tk::remoting::ServerClass> servedClasses() { return tk::server::serverClasses(); }

    std::unique_ptr<tk::remoting::SocketConnection>
    connect(const tk::iface::ServerClass& cls = tk::iface::kRdm_Taskarions)
    {
        return connectOverTcp(server.tcpPort(), cls);
    }

    // The names of the stored computers, in key order.
    static QStringList storedComputers()
    {
        const auto session = tk::server::ConnectDatabase();
        tk::db::Query q(*session);
        q.setSql("select c_nomepc from pcs order by c_codpc");
        QStringList names;
        for (q.open(); !q.eof(); q.next())
            names << q.value(0).toString();
        return names;
    }

    template<typename F>
    static std::string remoteError(F&& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }
};
