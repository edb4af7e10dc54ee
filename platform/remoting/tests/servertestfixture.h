/*
 * Starts an ObjectServer serving the counter class on a loopback TCP port before each test and
 * stops it after, checking that stopping left no counter object alive and none destroyed off its
 * own thread. connection() builds an unopened SocketConnection aimed at that port, and opened()
 * also opens it. remoteErrorOf catches the RemoteError raised by a piece of client code and
 * returns it as a value to compare.
 */
#pragma once

#include "platform/remoting/objectserver.h"
#include "platform/remoting/remoteerror.h"
#include "platform/remoting/socketconnection.h"
#include "platform/remoting/tests/counterobject.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace tk::remoting::testing {

// A real object server serving the counter class on a loopback port.
class ServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This count is static and shared by every test, so it is reset here; live is not reset,
        // so an object leaked by an earlier test shows at teardown.
        CounterObject::destroyedElsewhere = 0;
        server.registerClass(CounterObject::serverClass());
        // The server's port is read later through tcpPort, when connections are built.
        ASSERT_TRUE(server.listenTcp()) << server.errorString().toStdString();
    }

    void TearDown() override
    {
        // Stops the server before the counts are checked, since stop destroys the remaining
        // objects.
        server.stop();
        EXPECT_EQ(CounterObject::live, 0) << "every object is destroyed when the server stops";
        EXPECT_EQ(CounterObject::destroyedElsewhere, 0) << "every object is destroyed on its own thread";
    }

    std::unique_ptr<SocketConnection> connection(const QString& clsid = QString::fromLatin1(kCounterClsid),
                                                 const QString& progId = {})
    {
        // Builds the connection only; the caller opens it, which lets a test change host, timeouts
        // or port first.
        auto c = std::make_unique<SocketConnection>();
        c->setPort(server.tcpPort());
        c->setServerGuid(clsid);
        c->setServerName(progId);
        return c;
    }

    std::unique_ptr<SocketConnection> opened()
    {
        auto c = connection();
        c->open();
        return c;
    }

    ObjectServer server;
};

// The error a piece of client code raises; code 0 and "no error" when it raises none.
inline RemoteError remoteErrorOf(const std::function<void()>& f)
{
    // Only a RemoteError is caught; any other exception goes on to the test.
    try {
        f();
    } catch (const RemoteError& e) {
        return e;
    }
    return RemoteError(QStringLiteral("no error"), 0);
}

} // namespace tk::remoting::testing
