// The real server under peers that misbehave without breaking a rule of the wire outright: one that
// reads nothing, one that sends a byte at a time, frames of the wrong shape, a signed-in user who
// floods calls. Nothing crashes, the others are served, and no user is refused while a connection that
// has not signed in is held.
#include "server/rdm/tests/rawpeerfixture.h"
#include "server/testsupport/wireserver.h"

#include "platform/remoting/frame.h"
#include "platform/remoting/hresult.h"
#include "platform/remoting/tests/rawpeer.h"
#include "platform/testsupport/waituntil.h"

#include <QCborArray>

using tk::remoting::Variant;
using tk::remoting::testing::Flooder;
using tk::remoting::testing::RawPeer;
using tk::testing::waitUntil;
namespace hresult = tk::remoting::hresult;

namespace {

class BadInput : public WireServerFixture
{
protected:
    void SetUp() override
    {
        WireServerFixture::SetUp();
        limits.idleBeforeSignInMs = 400;
        limits.openTimeoutMs = 400;
        limits.closeDeadlineMs = 300;
        server.setLimits(limits);
    }

    std::unique_ptr<tk::remoting::SocketConnection> signedIn()
    {
        auto c = connect();
        if (c->call("Existe_Admin") == Variant(false))
            c->call("Administrador_cadastrado_ok", {QString("Admin"), QString("admin"), QString("pw")});
        EXPECT_EQ(c->call("usuario_valido", {QString("admin"), QString("pw")}), Variant(true));
        return c;
    }

    void openRaw(RawPeer& peer)
    {
        ASSERT_TRUE(peer.connectTo(server.tcpPort()));
        peer.sendOpen(kTaskarionsClsid);
        ASSERT_EQ(peer.readMap().value(QStringLiteral("op")).toString(), "opened");
    }

    tk::remoting::ConnectionLimits limits;
};

// Told to go at its idle limit, a peer that has read none of its answers is let go of by the close
// deadline: its object is released, and it holds nothing for minutes.
TEST_F(BadInput, APeerThatReadsNothingIsLetGoOfAtItsIdleLimit)
{
    auto user = signedIn();
    Flooder flooder(server.tcpPort());
    ASSERT_TRUE(flooder.flood(kTaskarionsClsid));
    EXPECT_EQ(user->call("Existe_Admin"), Variant(true)) << "served meanwhile";
    EXPECT_TRUE(waitUntil([&] { return server.liveObjects() == 1; }))
        << "the flooder's object is released; live: " << server.liveObjects();
    EXPECT_EQ(user->call("Existe_Admin"), Variant(true));
}

// Before sign-in, a peer that sends frames whose answers it never reads is read no further once they
// pile up: the server holds a bounded amount for it, not all it sends, and others are served.
TEST_F(BadInput, APeerThatNeverReadsItsAnswersIsReadNoFurther)
{
    limits.idleBeforeSignInMs = 60000;
    server.setLimits(limits);
    auto user = signedIn();
    constexpr qint64 sent = 96 * 1024 * 1024;
    Flooder flooder(server.tcpPort());
    const qint64 taken = flooder.floodUntilStalled(kTaskarionsClsid, sent, 2000);
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, sent / 2) << "what the network's buffers hold, and a little more";
    EXPECT_EQ(user->call("Existe_Admin"), Variant(true));
}

// Bytes that trickle in do not keep a connection: the time limits count whole frames. Meanwhile a user
// arriving at the limit takes the place of one of them.
TEST_F(BadInput, PeersSendingAByteAtATimeAreClosedAtTheirLimitAndMakeRoom)
{
    limits.maxConnections = 3;
    server.setLimits(limits);
    auto user = signedIn();
    RawPeer beforeOpen, afterOpen;
    ASSERT_TRUE(beforeOpen.connectTo(server.tcpPort()));
    openRaw(afterOpen);
    const QByteArray open = tk::remoting::encodeFrame(
        QCborMap{{QStringLiteral("op"), QStringLiteral("open")}, {QStringLiteral("clsid"), kTaskarionsClsid}});
    const QByteArray call =
        tk::remoting::encodeFrame(QCborMap{{QStringLiteral("op"), QStringLiteral("call")},
                                           {QStringLiteral("id"), 1},
                                           {QStringLiteral("method"), QStringLiteral("Existe_Admin")}});
    // A byte each 50 ms, 600 ms in all, beyond both limits; what comes back is taken in as it comes,
    // before a byte sent after the close could reset the connection.
    for (qsizetype i = 0; i < 12; ++i) {
        for (auto [peer, frame] : {std::pair{&beforeOpen, &open}, std::pair{&afterOpen, &call}}) {
            if (peer->socket().bytesAvailable() == 0 && peer->socket().state() == QAbstractSocket::ConnectedState) {
                peer->socket().write(frame->mid(i, 1));
                peer->socket().flush();
            }
            peer->socket().waitForReadyRead(25);
        }
    }
    EXPECT_EQ(beforeOpen.readMap().value(QStringLiteral("message")).toString(),
              "No open within 0.4 seconds: the connection is closed");
    EXPECT_EQ(afterOpen.readMap().value(QStringLiteral("message")).toString(),
              "No sign-in within 0.4 seconds: the connection is closed");
    EXPECT_TRUE(beforeOpen.waitClosed());
    EXPECT_TRUE(afterOpen.waitClosed());
    EXPECT_EQ(user->call("Existe_Admin"), Variant(true));

    limits.maxConnections = 2;
    limits.idleBeforeSignInMs = 10000;
    server.setLimits(limits);
    RawPeer trickling;
    openRaw(trickling);
    trickling.sendBytes(call.first(3));
    auto arriving = signedIn();
    EXPECT_EQ(arriving->call("Existe_Admin"), Variant(true)) << "the trickling peer made room";
    EXPECT_EQ(trickling.readMap().value(QStringLiteral("code")).toInteger(), qint64(hresult::RetryLater));
}

struct ShapeCase
{
    const char* label;
    QByteArray payload;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.label; }

class WrongShape : public BadInput, public ::testing::WithParamInterface<ShapeCase>
{
};

// Well-formed CBOR that is not a call the server knows: an error frame, and the connection goes on.
TEST_P(WrongShape, IsAnsweredWithAnErrorAndTheConnectionGoesOn)
{
    RawPeer peer;
    openRaw(peer);
    peer.sendBytes(tk::remoting::frameBytes(GetParam().payload));
    const QCborMap answer = peer.readMap();
    EXPECT_EQ(answer.value(QStringLiteral("op")).toString(), "error");
    EXPECT_FALSE(answer.contains(QStringLiteral("value")));
    peer.sendCall(9, "Existe_Admin", {});
    const QCborMap next = peer.readMap();
    EXPECT_EQ(next.value(QStringLiteral("id")).toInteger(), 9);
    EXPECT_EQ(next.value(QStringLiteral("value")), QCborValue(false));
}

QByteArray cbor(const QCborValue& v) { return v.toCbor(); }

QCborMap callOf(const QCborValue& id, const QCborValue& method, const QCborValue& args)
{
    QCborMap m{
        {QStringLiteral("op"), QStringLiteral("call")}, {QStringLiteral("id"), id}, {QStringLiteral("method"), method}};
    if (!args.isUndefined())
        m.insert(QStringLiteral("args"), args);
    return m;
}

INSTANTIATE_TEST_SUITE_P(
    Wire, WrongShape,
    ::testing::Values(
        ShapeCase{"TextId", cbor(callOf(QStringLiteral("one"), QStringLiteral("Existe_Admin"), {}))},
        ShapeCase{"FloatId", cbor(callOf(1.5, QStringLiteral("Existe_Admin"), {}))},
        ShapeCase{"NumberAsMethod", cbor(callOf(1, 7, {}))},
        ShapeCase{"NoMethod",
                  cbor(QCborMap{{QStringLiteral("op"), QStringLiteral("call")}, {QStringLiteral("id"), 1}})},
        ShapeCase{"ArgumentsAsAMap", cbor(callOf(1, QStringLiteral("Existe_Usuario"), QCborMap{{1, 2}}))},
        ShapeCase{"AListAsArgument", cbor(callOf(1, QStringLiteral("Existe_Usuario"), QCborArray{QCborArray{1, 2}}))},
        ShapeCase{"AMapAsArgument", cbor(callOf(1, QStringLiteral("Existe_Usuario"), QCborArray{QCborMap{{1, 2}}}))},
        ShapeCase{"TooFewArguments", cbor(callOf(1, QStringLiteral("Existe_Usuario"), QCborArray{}))},
        ShapeCase{"UnknownMethod", cbor(callOf(1, QStringLiteral("No_Such_Method"), QCborArray{}))},
        ShapeCase{"OpenAgain",
                  cbor(QCborMap{{QStringLiteral("op"), QStringLiteral("open")},
                                {QStringLiteral("clsid"), kTaskarionsClsid}})},
        ShapeCase{"OpAsAList", cbor(QCborMap{{QStringLiteral("op"), QCborArray{QStringLiteral("call")}}})},
        ShapeCase{"EmptyMap", cbor(QCborMap{})}, ShapeCase{"AList", cbor(QCborArray{QStringLiteral("call"), 1})},
        ShapeCase{"AText", cbor(QStringLiteral("call"))},
        ShapeCase{"ATaggedMap", cbor(QCborValue(QCborTag(55799), callOf(1, QStringLiteral("Existe_Admin"), {})))}),
    [](const auto& info) { return std::string(info.param.label); });

// A signed-in user may send calls faster than they are answered: each is answered, in order, and
// another user is served meanwhile.
TEST_F(BadInput, ASignedInUserFloodingCallsIsAnsweredInOrderAndOthersAreServed)
{
    signedIn();
    RawPeer flooder;
    openRaw(flooder);
    flooder.sendCall(1, "usuario_valido", QCborArray{QStringLiteral("admin"), QStringLiteral("pw")});
    ASSERT_EQ(flooder.readMap().value(QStringLiteral("value")), QCborValue(true));
    constexpr int calls = 2000;
    QByteArray burst;
    for (int id = 2; id < 2 + calls; ++id)
        burst += tk::remoting::encodeFrame(callOf(id, QStringLiteral("Existe_Admin"), QCborArray{}));
    flooder.sendBytes(burst);

    auto other = signedIn();
    EXPECT_EQ(other->call("Existe_Admin"), Variant(true));
    for (int id = 2; id < 2 + calls; ++id) {
        const QCborMap answer = flooder.readMap();
        ASSERT_EQ(answer.value(QStringLiteral("id")).toInteger(), id);
        ASSERT_EQ(answer.value(QStringLiteral("value")), QCborValue(true));
    }
}

} // namespace
