#pragma once

#include "server/testsupport/wireserver.h"

#include "platform/remoting/tests/rawpeer.h"

#include <QCborArray>

// A real server and a peer that writes raw bytes to it, as a client of the Taskarions object.
class RawPeerWireFixture : public WireServerFixture
{
protected:
    tk::remoting::testing::RawPeer peer;

    void openPeer()
    {
        ASSERT_TRUE(peer.connectTo(server.tcpPort()));
        peer.sendOpen(QStringLiteral("{B5B287A5-768D-4B8D-93A4-B5B962244934}"));
        ASSERT_EQ(peer.readMap().value(QStringLiteral("op")).toString(), "opened");
    }

    void signIn()
    {
        peer.sendCall(1, "Administrador_cadastrado_ok", QCborArray{"Admin", "admin", "pw"});
        ASSERT_EQ(peer.readMap().value(QStringLiteral("op")).toString(), "result");
    }
};
