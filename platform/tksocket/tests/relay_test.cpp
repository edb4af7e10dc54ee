/*
 * Tests TkSocket relaying clients to the counter's object server through the TkSocketTest fixture,
 * and how it refuses bad openings. Clients speak either through SocketConnection or through a
 * RawPeer that sends framed bytes and reads CBOR maps back. The Relay tests check that values and
 * errors pass unchanged and that bad classes and openings are refused. The RelayLimits tests check
 * the first frame's length limit, the open timeout and the cap on held connections, where the
 * oldest client that never opened gives up its place.
 */
#include "platform/registry/registry.h"
#include "platform/remoting/frame.h"
#include "platform/remoting/messages.h"
#include "platform/remoting/tests/rawpeer.h"
#include "platform/testsupport/waituntil.h"
#include "platform/tksocket/tests/tksocketfixture.h"

#include <QCborValue>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>
#include <thread>

using namespace tk::remoting;
using namespace tk::tksocket::testing;
using tk::registry::Registry;
using tk::registry::RootKey;
using tk::testing::waitUntil;

namespace {

class Relay : public TkSocketTest
{
};

TEST_F(Relay, CallsResultsAndErrorsPassUnchanged)
{
    serverListens();
    auto a = client();
    a->open();
    // Two calls on one connection reach the same object: 1, then 2.
    EXPECT_EQ(a->call("Increment"), Variant(1));
    EXPECT_EQ(a->call("Increment"), Variant(2));
    const QDateTime when(QDate(2024, 12, 31), QTime(23, 59, 59, 999));
    EXPECT_EQ(a->call("NextDay", {when}), Variant(when.addDays(1)));

    // The error message, with its non-ASCII letters, comes back unchanged, and the code Unexpected
    // with it.
    const RemoteError failed = remoteErrorOf([&] { a->call("Fail", {"Erro na gravação"}); });
    EXPECT_EQ(failed.message(), QStringLiteral("Erro na gravação"));
    EXPECT_EQ(failed.code(), hresult::Unexpected);
    // A code the server throws comes back to the client as it was.
    EXPECT_EQ(remoteErrorOf([&] { a->call("FailWithCode", {qint32(0x80004005), "x"}); }).code(), qint32(0x80004005));
    // A method the object lacks fails with UnknownName and the message "Unknown name.".
    const RemoteError unknown = remoteErrorOf([&] { a->call("Nova_Chave", {"taskarions"}); });
    EXPECT_EQ(unknown.message(), "Unknown name.");
    EXPECT_EQ(unknown.code(), hresult::UnknownName);

    auto b = client();
    b->open();
    EXPECT_EQ(b->call("Increment"), Variant(1)) << "each connection has its own object";
    // serverListens came first, so the open found a server and nothing was started.
    EXPECT_TRUE(starts().isEmpty()) << "a server that answers is not started";
}

TEST_F(Relay, LargeValuesPassWhole)
{
    serverListens();
    auto c = client();
    c->open();
    // 8 MiB, far above the 65536-byte limit on a first frame, passes once the connection is open.
    QByteArray big(8 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 131 % 251);
    EXPECT_EQ(c->call("Echo", {big}), Variant(big));
    // After the big value the connection still serves the next call.
    EXPECT_EQ(c->call("Increment"), Variant(1));
}

TEST_F(Relay, ClassIsFoundByProgIdWhenNoIdentifierIsGiven)
{
    serverListens();
    // An empty clsid with a program identifier: the class is looked up by that name.
    auto c = client(QString(), QStringLiteral("taskariontest.counter"));
    c->open();
    EXPECT_EQ(c->call("Increment"), Variant(1));
}

TEST_F(Relay, ClassesNotOpenToSocketsAreRefused)
{
    serverListens();
    const QString counter = QString::fromLatin1(tk::remoting::testing::kCounterClsid);
    // A null QString deletes the class's Sockets value; any other string is written into it.
    auto setSockets = [&](const QString& value) {
        Registry reg(RootKey::ClassesRoot);
        ASSERT_TRUE(reg.openKey(classKey(QUuid::fromString(counter)), false));
        if (value.isNull())
            reg.deleteValue("Sockets");
        else
            reg.writeString("Sockets", value);
    };
    struct Case
    {
        const char* label;
        std::function<void()> prepare;
        QString clsid;
        QString progId;
        QString message;
    };
    // Cases run in order and each prepare changes the registry for the cases after it; the last
    // sets Sockets to "1", yet a program identifier shaped as a class key path is still refused.
    const Case cases[] = {
        {"without Sockets",
         [&] { setSockets(QString()); },
         counter,
         {},
         "The class " + counter + " does not allow socket connections"},
        {"with Sockets 0",
         [&] { setSockets("0"); },
         counter,
         {},
         "The class " + counter + " does not allow socket connections"},
        {"unregistered",
         [] {},
         "{00000000-0000-0000-0000-0000000000AA}",
         {},
         "Class not registered: {00000000-0000-0000-0000-0000000000AA}"},
        {"not a class identifier", [] {}, "CLSID\\..", {}, "Class not registered: CLSID\\.."},
        {"program identifier that is a path",
         [&] { setSockets("1"); },
         {},
         "CLSID\\" + counter,
         "Class not registered: CLSID\\" + counter},
    };
    for (const Case& c : cases) {
        c.prepare();
        auto connection = client(c.clsid, c.progId);
        const RemoteError e = remoteErrorOf([&] { connection->open(); });
        // Every case, whether refused by its Sockets value or not found, fails with
        // ClassNotRegistered.
        EXPECT_EQ(e.code(), hresult::ClassNotRegistered) << c.label;
        EXPECT_EQ(e.message(), c.message) << c.label;
        EXPECT_FALSE(connection->isConnected()) << c.label;
    }
    // No refused opening made an object or started a program.
    EXPECT_EQ(objects.liveObjects(), 0);
    EXPECT_TRUE(starts().isEmpty());
}

TEST_F(Relay, BadOpeningIsRefusedAndClosed)
{
    const QByteArray oversized("\x04\x00\x00\x01", 4);
    const QByteArray garbage = QByteArray("\x00\x00\x00\x02\xff\xff", 6);
    // Each opening gets a connection of its own; no server listens, and none is needed since a
    // refused opening reaches no program.
    for (const QByteArray& opening : {oversized, garbage}) {
        tk::remoting::testing::RawPeer peer;
        ASSERT_TRUE(peer.connectTo(port));
        peer.sendBytes(opening);
        const QCborMap answer = peer.readMap();
        EXPECT_EQ(answer.value(QStringLiteral("op")).toString(), "error");
        EXPECT_EQ(answer.value(QStringLiteral("code")).toInteger(), hresult::InvalidData);
        // After the error TkSocket closes the connection.
        EXPECT_TRUE(peer.waitClosed());
    }
    EXPECT_TRUE(starts().isEmpty());
}

// Our own walk judges an opening before anything decodes it: 98 maps that each declare 65,535 pairs
// in 299 bytes, and an open naming its class twice, are refused at once and start nothing.
TEST_F(Relay, OpeningsTheWalkFindsMalformedAreRefused)
{
    serverListens();
    // A frame is a 4-byte big-endian length followed by that many payload bytes.
    const auto framed = [](const QByteArray& payload) {
        QByteArray frame(4, '\0');
        qToBigEndian(quint32(payload.size()), frame.data());
        return frame + payload;
    };
    QByteArray twice =
        QCborValue(QCborMap{{QStringLiteral("op"), QStringLiteral("open")},
                            {QStringLiteral("clsid"), QString::fromLatin1(tk::remoting::testing::kCounterClsid)}})
            .toCbor();
    // Replacing the map's first byte and appending a second "clsid" key with a value gives an
    // opening that names its class twice, as the expected message states.
    twice[0] = char(0xa3);
    twice += QCborValue(QStringLiteral("clsid")).toCbor() + QCborValue(QStringLiteral("{0}")).toCbor();
    const struct
    {
        QByteArray opening;
        QString message;
    } cases[] = {
        {framed(QByteArray::fromHex("b9ffff").repeated(98) + QByteArray::fromHex("1c")),
         "Malformed frame: Unexpected end of input data (more bytes needed) at byte 0"},
        {framed(twice), "Malformed value: the key \"clsid\" twice in one map"},
    };
    for (const auto& c : cases) {
        tk::remoting::testing::RawPeer peer;
        ASSERT_TRUE(peer.connectTo(port));
        peer.sendBytes(c.opening);
        const QCborMap answer = peer.readMap();
        // Both refusals carry InvalidData with a message telling what was malformed.
        EXPECT_EQ(answer.value(QStringLiteral("code")).toInteger(), hresult::InvalidData);
        EXPECT_EQ(answer.value(QStringLiteral("message")).toString(), c.message);
        EXPECT_TRUE(peer.waitClosed());
    }
    EXPECT_EQ(objects.liveObjects(), 0);
    auto c = client();
    c->open();
    // After the refusals, the relay still opens a normal client.
    EXPECT_EQ(c->call("Increment"), Variant(1)) << "a good opening is still served";
}

TEST_F(Relay, ClosingEitherSideClosesTheOther)
{
    serverListens();
    auto a = client();
    a->open();
    a->call("Increment");
    // One open connection that has made a call holds one live object.
    EXPECT_EQ(objects.liveObjects(), 1);
    a->close();
    // Closing the client makes TkSocket close its side, which releases the server object.
    EXPECT_TRUE(waitUntil([&] { return objects.liveObjects() == 0; })) << "the server object is released";
    EXPECT_TRUE(
        waitUntil([&] { return relay->with([](tk::tksocket::SocketServer& s) { return s.activeRelays(); }) == 0; }));

    auto b = client();
    b->open();
    // Stopping the object server cuts b's server side; b's next call fails with Disconnected.
    objects.stop();
    const RemoteError e = remoteErrorOf([&] { b->call("Increment"); });
    EXPECT_EQ(e.code(), hresult::Disconnected);
    // No relay stays held once either side has closed.
    EXPECT_TRUE(
        waitUntil([&] { return relay->with([](tk::tksocket::SocketServer& s) { return s.activeRelays(); }) == 0; }));
}

} // namespace

namespace {

class RelayLimits : public TkSocketTest
{
};

TEST_F(RelayLimits, ABigFirstFrameIsRefusedAtItsLengthWhileOthersAreServed)
{
    serverListens();
    tk::remoting::testing::RawPeer big;
    ASSERT_TRUE(big.connectTo(port));
    QByteArray start(4, '\0');
    // The length declares 30 MiB, 31457280 bytes; only 60 KiB follow, so TkSocket must refuse from
    // the length alone, not after the whole frame.
    qToBigEndian(quint32(30 * 1024 * 1024), start.data());
    big.sendBytes(start + QByteArray(60 * 1024, '\x81'));
    auto other = client();
    other->open();
    // While the big frame is pending, another client is opened and served.
    EXPECT_EQ(other->call("Increment"), Variant(1));
    const QCborMap answer = big.readMap();
    EXPECT_EQ(answer.value(QStringLiteral("message")).toString(),
              "A frame of 31457280 bytes exceeds the limit of 65536 bytes");
    EXPECT_TRUE(big.waitClosed());
}

TEST_F(RelayLimits, APeerThatNeverOpensIsClosed)
{
    // A 300 ms open timeout, shown as 0.3 seconds in the message.
    relay->with([](tk::tksocket::SocketServer& s) { s.setOpenTimeout(300); });
    tk::remoting::testing::RawPeer silent;
    ASSERT_TRUE(silent.connectTo(port));
    // No bytes are sent; TkSocket answers on its own with Timeout.
    const QCborMap answer = silent.readMap();
    EXPECT_EQ(answer.value(QStringLiteral("code")).toInteger(), hresult::Timeout);
    EXPECT_EQ(answer.value(QStringLiteral("message")).toString(),
              "No open within 0.3 seconds: the connection is closed");
    EXPECT_TRUE(silent.waitClosed());
    EXPECT_TRUE(starts().isEmpty());
}

// Openings from many connections at once, malformed or of the wrong shape, while a user opens: each is
// refused and closed on its own, and the user is served.
TEST_F(RelayLimits, ManyBadOpeningsAtOnceAreEachRefusedAndAUserIsServed)
{
    serverListens();
    const auto framed = [](const QByteArray& payload) {
        QByteArray frame(4, '\0');
        qToBigEndian(quint32(payload.size()), frame.data());
        return frame + payload;
    };
    // Four openings that TkSocket refuses with InvalidData, among them a call sent in place of an
    // open; peer i sends openings[i % 4].
    const QByteArray openings[] = {
        framed(QByteArray::fromHex("b9ffff").repeated(98) + QByteArray::fromHex("1c")),
        framed(QByteArray::fromHex("a2626f7064") + "open" + QByteArray::fromHex("626f7064") + "open"),
        framed(
            QCborValue(QCborMap{{QStringLiteral("op"), QStringLiteral("call")}, {QStringLiteral("id"), 1}}).toCbor()),
        framed(QByteArray::fromHex("fffefd")),
    };
    std::vector<std::unique_ptr<tk::remoting::testing::RawPeer>> peers;
    // All 150 connect before any writes, so their openings arrive together.
    for (int i = 0; i < 150; ++i) {
        peers.push_back(std::make_unique<tk::remoting::testing::RawPeer>());
        ASSERT_TRUE(peers.back()->connectTo(port));
    }
    for (size_t i = 0; i < peers.size(); ++i) {
        // Bytes go straight to the socket, unchecked by RawPeer, and are flushed at once.
        peers[i]->socket().write(openings[i % std::size(openings)]);
        peers[i]->socket().flush();
    }
    auto user = client();
    user->open();
    EXPECT_EQ(user->call("Increment"), Variant(1));
    for (size_t i = 0; i < peers.size(); ++i) {
        EXPECT_EQ(peers[i]->readMap().value(QStringLiteral("code")).toInteger(), hresult::InvalidData) << "peer " << i;
        EXPECT_TRUE(peers[i]->waitClosed()) << "peer " << i;
    }
    // Of all these connections only the user's made an object.
    EXPECT_EQ(objects.liveObjects(), 1);
}

// At the cap a newcomer takes the place of the oldest client still waiting for its opening, which is
// told TkSocket is busy; the newcomer, once handed over to its program, no longer counts.
TEST_F(RelayLimits, ANewcomerTakesThePlaceOfTheOldestClientThatNeverOpened)
{
    serverListens();
    // A cap of two held connections.
    relay->with([](tk::tksocket::SocketServer& s) { s.setMaxRelays(2); });
    const auto held = [&] { return relay->with([](tk::tksocket::SocketServer& s) { return s.activeRelays(); }); };
    tk::remoting::testing::RawPeer a;
    tk::remoting::testing::RawPeer b;
    ASSERT_TRUE(a.connectTo(port));
    // Waiting until a is counted makes a the older of the two that never open.
    ASSERT_TRUE(waitUntil([&] { return held() == 1; }));
    ASSERT_TRUE(b.connectTo(port));
    ASSERT_TRUE(waitUntil([&] { return held() == 2; }));

    auto c = client();
    // The third connection meets the cap: a, the oldest unopened, is evicted and c is held; once
    // handed over, c no longer counts.
    c->open();
    EXPECT_EQ(c->call("Increment"), Variant(1));
    const QCborMap busy = a.readMap();
    EXPECT_EQ(busy.value(QStringLiteral("code")).toInteger(), hresult::RetryLater);
    EXPECT_EQ(busy.value(QStringLiteral("message")).toString(),
              "TkSocket is busy: it relays 2 connections already. Try again later.");
    EXPECT_TRUE(a.waitClosed());
    EXPECT_EQ(b.socket().state(), QAbstractSocket::ConnectedState) << "the younger one stays";
    // Trace: a and b made 2; c evicted a, still 2; c's hand-over leaves b alone, 1.
    EXPECT_TRUE(waitUntil([&] { return held() == 1; }));
}

// A program that takes no hand-over: TkSocket relays each client, answering every opening itself.
class RelayedProgram : public QLocalServer
{
public:
    explicit RelayedProgram(const QString& name)
    {
        connect(this, &QLocalServer::newConnection, this, [this] {
            // The loop takes every pending link, so none waits for the next signal.
            while (QLocalSocket* link = nextPendingConnection())
                connect(link, &QLocalSocket::readyRead, link, [link] {
                    link->readAll();
                    // Every read is answered with "opened", so TkSocket relays and keeps holding
                    // the link.
                    link->write(wire::encodeOpened());
                });
        });
        listen(name);
    }
};

// TkSocket holds a client until its server program has it. At the cap a newcomer takes the place of the
// oldest client still waiting for its opening, which is told TkSocket is busy. TkSocket cannot tell
// whether a relayed client has signed in: once every held client is relayed, the newcomer is told.
TEST_F(RelayLimits, ANewcomerTakesThePlaceOfTheOldestClientThatNeverOpenedButNotOfARelayedOne)
{
    tk::testing::ObjectThread<RelayedProgram> programThread(
        [this] { return std::make_unique<RelayedProgram>(tk::remoting::localServerName(program)); });
    relay->with([](tk::tksocket::SocketServer& s) { s.setMaxRelays(2); });
    const auto held = [&] { return relay->with([](tk::tksocket::SocketServer& s) { return s.activeRelays(); }); };
    tk::remoting::testing::RawPeer silent;
    ASSERT_TRUE(silent.connectTo(port));
    // silent is held first and so is the oldest.
    ASSERT_TRUE(waitUntil([&] { return held() == 1; }));
    tk::remoting::testing::RawPeer relayed[2];
    // Each relayed peer opens while at the cap: the first takes the second place, the second
    // evicts silent, and both stay held.
    for (auto& peer : relayed) {
        ASSERT_TRUE(peer.connectTo(port));
        peer.sendOpen(QString::fromLatin1(tk::remoting::testing::kCounterClsid));
        ASSERT_EQ(peer.readMap().value(QStringLiteral("op")).toString(), "opened");
    }
    const QCborMap busy = silent.readMap();
    EXPECT_EQ(busy.value(QStringLiteral("code")).toInteger(), hresult::RetryLater);
    EXPECT_EQ(busy.value(QStringLiteral("message")).toString(),
              "TkSocket is busy: it relays 2 connections already. Try again later.");
    EXPECT_TRUE(silent.waitClosed());

    auto c = client();
    // Both held connections are relayed, so there is no one to evict and the newcomer is refused
    // with RetryLater.
    const RemoteError refused = remoteErrorOf([&] { c->open(); });
    EXPECT_EQ(refused.code(), hresult::RetryLater);
    EXPECT_EQ(refused.message(), "TkSocket is busy: it relays 2 connections already. Try again later.");
    for (auto& peer : relayed)
        EXPECT_EQ(peer.socket().state(), QAbstractSocket::ConnectedState);
}

// A program that closes the link before it answers was ending: the client is linked again.
TEST_F(RelayLimits, AProgramThatClosesBeforeAnsweringIsLinkedAgain)
{
    QLocalServer ending;
    // ending stands for a program on its way out, listening on the program's local name.
    ASSERT_TRUE(ending.listen(tk::remoting::localServerName(program)));
    QObject::connect(&ending, &QLocalServer::newConnection, [&] {
        QLocalSocket* s = ending.nextPendingConnection();
        ending.close(); // it has ended; the next start serves
        s->close();
    });
    setOnStart(OnStart::ServerListens);
    auto c = client();
    // The open blocks, so it runs on its own thread while this one waits for ending to take its
    // first link and stop listening.
    std::thread opener([&] { c->open(); });
    waitUntil([&] { return !ending.isListening(); });
    opener.join();
    EXPECT_EQ(c->call("Increment"), Variant(1));
    // After the closed link TkSocket started the program once, and the open was served by it.
    EXPECT_EQ(starts().size(), 1) << "the program was started anew";
}

} // namespace
