#pragma once

#include "server/testsupport/wireserver.h"
#include "shared/interface/serverclass.h"

#include "platform/remoting/tests/rawpeer.h"

#include <QCborArray>

// The class identifier an open names for the Taskarions object.
inline const QString kTaskarionsClsid =
    QString::fromLatin1(tk::iface::kRdm_Taskarions.clsid.data(), qsizetype(tk::iface::kRdm_Taskarions.clsid.size()));

// A real server and a peer that writes raw bytes to it, as a client of the Taskarions object.
class RawPeerWireFixture : public WireServerFixture
{
protected:
    tk::remoting::testing::RawPeer peer;

    void openPeer()
    {
        ASSERT_TRUE(peer.connectTo(server.tcpPort()));
        peer.sendOpen(kTaskarionsClsid);
        ASSERT_EQ(peer.readMap().value(QStringLiteral("op")).toString(), "opened");
    }

    void signIn()
    {
        peer.sendCall(1, "Administrador_cadastrado_ok", QCborArray{"Admin", "admin", "pw"});
        ASSERT_EQ(peer.readMap().value(QStringLiteral("op")).toString(), "result");
    }
};
