// Connections told to make room for a newcomer: whatever they do meanwhile, they hold no place among
// those closing for longer than a short deadline, and a user arriving later is served while a
// connection that has not signed in is held.
#include "platform/remoting/frame.h"
#include "platform/remoting/tests/rawpeer.h"
#include "platform/remoting/tests/servertestfixture.h"
#include "platform/testsupport/waituntil.h"

#include <QCborArray>
#include <QCborValue>

using namespace tk::remoting;
using namespace tk::remoting::testing;
using tk::testing::waitUntil;

namespace {

constexpr int kPeers = 32; // as many as may close at once with an answer

class MakeRoom : public ServerTest
{
protected:
    void SetUp() override
    {
        server.registerClass(CounterObject::signInClass());
        ServerTest::SetUp();
        ConnectionLimits limits;
        limits.maxConnections = kPeers + 1;
        limits.openTimeoutMs = 60000; // the silent peer stays until it is made to go
        limits.closeDeadlineMs = 300;
        server.setLimits(limits);
    }

    // A peer that connects and says nothing: it has not signed in.
    void holdSilentPeer()
    {
        ASSERT_TRUE(silent.connectTo(server.tcpPort()));
        ASSERT_TRUE(waitUntil([&] { return silent.socket().state() == QAbstractSocket::ConnectedState; }));
    }

    // Newcomers that sign in at once, each taking the place of the oldest one that has not.
    void admitNewcomers()
    {
        for (int i = 0; i < kPeers; ++i) {
            newcomers.push_back(connection());
            ASSERT_NO_THROW(newcomers.back()->open()) << "newcomer " << i;
        }
    }

    // A user arriving now is served, and the silent peer, which has not signed in, gives its place.
    void expectAUserIsServed()
    {
        auto user = connection();
        const RemoteError e = remoteErrorOf([&] { user->open(); });
        EXPECT_EQ(e.code(), 0) << e.message().toStdString();
        if (e.code() == 0) {
            EXPECT_EQ(user->call("Increment"), Variant(1));
        }
        EXPECT_TRUE(silent.waitClosed()) << "the silent peer made room";
        for (auto& c : newcomers)
            EXPECT_EQ(c->call("Increment"), Variant(1)) << "every newcomer kept its place";
    }

    RawPeer silent;
    std::vector<std::unique_ptr<SocketConnection>> newcomers;
};

// Told to close, a connection whose peer reads none of its answers is reset at the close deadline: it
// does not stay among those closing, where it would neither count nor let another close in its place.
TEST_F(MakeRoom, PeersThatReadNothingAreGoneByTheCloseDeadline)
{
    std::vector<std::unique_ptr<Flooder>> flooders;
    for (int i = 0; i < kPeers; ++i) {
        flooders.push_back(std::make_unique<Flooder>(server.tcpPort()));
        ASSERT_TRUE(flooders.back()->flood(QString::fromLatin1(kSignInCounterClsid))) << "flooder " << i;
    }
    ASSERT_TRUE(waitUntil([&] { return server.liveObjects() == kPeers; }));
    holdSilentPeer();

    admitNewcomers();
    EXPECT_TRUE(waitUntil([&] { return server.liveObjects() == kPeers; }))
        << "the flooders' objects are gone, the newcomers' are served; live: " << server.liveObjects();
    expectAUserIsServed();
}

// A connection that signs in just as it is told to make room stays, and counts again at once: it does
// not hold a place among those closing for as long as it lives.
TEST_F(MakeRoom, ConnectionsThatSignInWhileToldToGoStayAndCountAgain)
{
    std::vector<std::unique_ptr<RawPeer>> signing;
    for (int i = 0; i < kPeers; ++i) {
        signing.push_back(std::make_unique<RawPeer>());
        ASSERT_TRUE(signing.back()->connectTo(server.tcpPort()));
        signing.back()->sendOpen(QString::fromLatin1(kSignInCounterClsid));
        ASSERT_EQ(signing.back()->readMap().value(QStringLiteral("op")).toString(), "opened");
        // Its thread is busy signing in until the name is signalled: a request to go waits behind it.
        signing.back()->sendCall(1, QStringLiteral("SignInAfter"), QCborArray{QStringLiteral("go%1").arg(i)});
    }
    ASSERT_TRUE(waitUntil([] { return CounterObject::waiting == kPeers; }));
    holdSilentPeer();

    admitNewcomers();
    for (int i = 0; i < kPeers; ++i) {
        newcomers[size_t(i)]->call("Signal", {QStringLiteral("go%1").arg(i)});
        const QCborMap signedIn = signing[size_t(i)]->readMap();
        EXPECT_EQ(signedIn.value(QStringLiteral("value")), QCborValue(true)) << "peer " << i;
    }

    expectAUserIsServed();
    for (auto& peer : signing) {
        peer->sendCall(2, QStringLiteral("Increment"), {});
        EXPECT_EQ(peer->readMap().value(QStringLiteral("value")), QCborValue(1)) << "signed in, it stayed";
    }
}

} // namespace
