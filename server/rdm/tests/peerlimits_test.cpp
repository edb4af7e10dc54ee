// The real server under peers that never sign in: idle connections, large frames, password guesses.
#include "server/testsupport/wireserver.h"

#include "server/database/passwords.h"
#include "server/rdm/signinthrottle.h"

#include "platform/db/query.h"
#include "platform/remoting/hresult.h"
#include "platform/remoting/remoteerror.h"
#include "platform/remoting/tests/rawpeer.h"
#include "platform/testsupport/waituntil.h"

#include <QCborArray>
#include <QFile>
#include <QThread>
#include <QtEndian>

#include <sys/resource.h>

#include <thread>

using tk::remoting::RemoteError;
using tk::remoting::Variant;
using tk::remoting::testing::RawPeer;
namespace hresult = tk::remoting::hresult;

namespace {

// The class identifier each raw peer names in its open; the server answers "opened" to it, which
// openRaw checks.
const QString kTaskarionsClsid = QStringLiteral("{B5B287A5-768D-4B8D-93A4-B5B962244934}");

// Resident memory of this process, and its peak since the last resetPeak(), in bytes.
qint64 statusField(const char* field)
{
    // Reads the Linux per-process status file, so these measures need /proc; a file that cannot be
    // opened, or a field that is not there, gives -1.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    ASSERT_TRUE(refs.open(QIODevice::WriteOnly));
    // Writing 5 to clear_refs resets the peak resident size that VmHWM reports, so a later
    // peakAboveNow sees only what came after the reset.
    refs.write("5");
}

// Peak since resetPeak minus the resident size read before it. Callers read VmRSS first and then
// reset, so memory the process already held does not count.
qint64 peakAboveNow(qint64 before) { return statusField("VmHWM:") - before; }

class PeerLimitsTest : public WireServerFixture
{
protected:
    // These tests weigh the sign-in checks themselves, not their pace: failed ones hold nothing back.
    QList<tk::remoting::ServerClass> servedClasses() override
    {
        tk::server::SignInDelays none;
        // Only firstMs is changed; every other delay of the throttle keeps its default.
        none.firstMs = 0;
        return tk::server::serverClasses(
            std::make_shared<tk::server::SignInThrottle>(tk::server::SignInThrottle::Clock(), none));
    }

    void addUser(const QString& user, const QString& password)
    {
        const auto session = tk::server::ConnectDatabase();
        tk::db::Query q(*session);
        q.setSql("insert into users (c_codusu, c_nome, c_username, c_password, c_tipousu, c_excluido) "
                 "values (7, 'Ana', :user, :password, 0, false)");
        q.setParam("user", user);
        // The column holds the hash from hashPassword, so usuario_valido succeeds only for the
        // plain text given here.
        q.setParam("password", tk::server::hashPassword(password));
        q.execute();
    }

    void openRaw(RawPeer& peer)
    {
        // An ASSERT in a helper returns only from the helper: gtest records the failure, but the
        // calling test goes on after it.
        ASSERT_TRUE(peer.connectTo(server.tcpPort()));
        peer.sendOpen(kTaskarionsClsid);
        ASSERT_EQ(peer.readMap().value(QStringLiteral("op")).toString(), "opened");
    }
};

TEST_F(PeerLimitsTest, AnIdleConnectionThatNeverSignsInIsClosedAndASignedInOneIsNot)
{
    tk::remoting::ConnectionLimits limits;
    // The refusal shows 400 ms as 0.4 seconds, as the message below expects.
    limits.idleBeforeSignInMs = 400;
    server.setLimits(limits);
    addUser("ana", "Secret1");
    // This connection signs in before the idle peer connects, so the test can show that the limit
    // applies only to connections without a sign-in.
    auto signedIn = connect();
    ASSERT_EQ(signedIn->call("usuario_valido", {QString("ana"), QString("Secret1")}), Variant(true));

    RawPeer idle;
    openRaw(idle);
    // The idle peer sends nothing after its open. The timeout answer arrives without being asked
    // for, and then the server closes the socket.
    const QCborMap answer = idle.readMap();
    EXPECT_EQ(answer.value(QStringLiteral("code")).toInteger(), qint64(hresult::Timeout));
    EXPECT_EQ(answer.value(QStringLiteral("message")).toString(),
              "No sign-in within 0.4 seconds: the connection is closed");
    EXPECT_TRUE(idle.waitClosed());

    // 600 ms is past the 400 ms limit by a margin, so the signed-in connection has outlived it
    // before it is used again.
    QThread::msleep(600);
    EXPECT_EQ(signedIn->call("Existe_Admin"), Variant(true)) << "a signed-in connection may stay idle";
}

TEST_F(PeerLimitsTest, TheDocumentedExampleIsAnsweredAsDocumented)
{
    addUser("ana", "Secret1");
    auto c = connect();
    // Returns the refusal raised by the call. If none is raised, an empty error comes back and the
    // message check below fails, instead of an exception escaping the test.
    const RemoteError before = [&] {
        try {
            c->call("Nova_Chave", {QString("taskarions")});
        } catch (const RemoteError& e) {
            return e;
        }
        return RemoteError(QString(), 0);
    }();
    EXPECT_EQ(before.message(), "Access denied! Contact administrator");
    EXPECT_EQ(c->call("usuario_valido", {QString("ana"), QString("Secret1")}), Variant(true));
    // The same call on the same connection succeeds once that connection has signed in.
    EXPECT_EQ(c->call("Nova_Chave", {QString("taskarions")}).kind(), tk::values::ValueKind::Integer);
}

TEST_F(PeerLimitsTest, AnIntegerBeyondSixtyFourBitsIsRefusedAndNothingIsWritten)
{
    addUser("ana", "Secret1");
    tk::server::ConnectDatabase()->execute("insert into parts (c_codpart, c_quantidade) values (1, 5)");
    auto c = connect();
    ASSERT_EQ(c->call("usuario_valido", {QString("ana"), QString("Secret1")}), Variant(true));
    RawPeer peer;
    openRaw(peer);
    // The raw peer signs in on its own connection, with call id 1, before it sends the hand-built
    // frame.
    peer.sendCall(1, "usuario_valido", QCborArray{QStringLiteral("ana"), QStringLiteral("Secret1")});
    ASSERT_EQ(peer.readMap().value(QStringLiteral("value")), QCborValue(true));

    // {"op":"call","id":2,"method":"Aumentar_estoque","args":[18446744073709551615, 1]}
    QCborMap call{{QStringLiteral("op"), QStringLiteral("call")},
                  {QStringLiteral("id"), 2},
                  {QStringLiteral("method"), QStringLiteral("Aumentar_estoque")}};
    // The map is built with three pairs, so that a fourth pair, holding an integer QCborValue
    // cannot represent, can be appended as raw bytes.
    QByteArray bytes = QCborValue(call).toCbor();
    bytes[0] = char(0xa4); // one more pair follows
    bytes += QCborValue(QStringLiteral("args")).toCbor() + QByteArray::fromHex("821bffffffffffffffff01");
    // Each frame is a four-byte big-endian length followed by that many bytes of CBOR.
    QByteArray frame(4, '\0');
    qToBigEndian(quint32(bytes.size()), frame.data());
    peer.sendBytes(frame + bytes);
    const QCborMap answer = peer.readMap();
    EXPECT_EQ(answer.value(QStringLiteral("code")).toInteger(), qint64(hresult::InvalidData));
    EXPECT_EQ(answer.value(QStringLiteral("message")).toString(),
              "Malformed value: integer 18446744073709551615 outside 64 bits");

    // Part 1 was inserted with quantity 5; reading 5 back shows that the refused call wrote
    // nothing.
    peer.sendCall(3, "Saldo_Atual", QCborArray{1});
    EXPECT_EQ(peer.readMap().value(QStringLiteral("value")).toDouble(), 5.0) << "the stock is unchanged";
}

TEST_F(PeerLimitsTest, ASixtyMegabyteArrayBeforeSignInIsRefusedWithoutTakingMemory)
{
    RawPeer peer;
    openRaw(peer);
    // The resident size is read before the peak is reset, so peakAboveNow measures from this
    // point.
    const qint64 before = statusField("VmRSS:");
    resetPeak();
    // A 60 MB frame holding an array of 60 million zeros, written in pieces as a peer would.
    QByteArray start(4, '\0');
    // The length counts five header bytes plus the 60,000,000 one-byte zeros, which gives
    // 60,000,005.
    qToBigEndian(quint32(60'000'005), start.data());
    start += QByteArray::fromHex("9a03938700");
    peer.sendBytes(start);
    // The refusal arrives after only the header was sent, so the server judges the frame by its
    // declared length against the 65536-byte limit.
    const QCborMap answer = peer.readMap();
    EXPECT_EQ(answer.value(QStringLiteral("message")).toString(),
              "A frame of 60000005 bytes exceeds the limit of 65536 bytes");
    const QByteArray zeros(64 * 1024, '\0');
    // Keeps writing in 64 KiB pieces, as a peer that ignores the refusal would, until all of it is
    // sent or the server drops the socket.
    for (int written = 0; written < 60'000'000 && peer.socket().state() == QAbstractSocket::ConnectedState;
         written += zeros.size()) {
        peer.socket().write(zeros);
        peer.socket().waitForBytesWritten(1000);
    }
    EXPECT_TRUE(peer.waitClosed());
    EXPECT_LT(peakAboveNow(before), 100 * 1024 * 1024);
    auto other = connect();
    // A new connection is still served after the large frame was dropped.
    EXPECT_EQ(other->call("Existe_Admin"), Variant(false));
}

TEST_F(PeerLimitsTest, ThirtyTwoWrongPasswordsAtOnceTakeAtMostTheMemoryOfOneCheckPerCore)
{
    addUser("ana", "Secret1");
    const qint64 before = statusField("VmRSS:");
    resetPeak();
    std::vector<std::thread> threads;
    std::atomic<int> refused{0};
    // Each thread opens its own connection and tries a different wrong password, wrong0 to
    // wrong31, so all 32 checks can run at the same time.
    for (int i = 0; i < 32; ++i)
        threads.emplace_back([&, i] {
            auto c = connect();
            if (c->call("usuario_valido", {QString("ana"), QStringLiteral("wrong%1").arg(i)}) == Variant(false))
                ++refused;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(refused, 32);
    // The bound grows with the number of cores: on 8 cores it is 64 MiB × 8 = 512 MiB of peak
    // above the starting size.
    EXPECT_LT(peakAboveNow(before), qint64(64) * 1024 * 1024 * QThread::idealThreadCount());
}

// Each connection beyond the limit takes the place of the oldest one that has not signed in: a thousand
// peers that never speak leave room for a client that arrives meanwhile, and never push out a client
// that has signed in.
TEST_F(PeerLimitsTest, AThousandIdleConnectionsLeaveRoomForAClientThatSignsIn)
{
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    // The soft limit can be raised only as far as the hard one, so below 4096 the test is skipped
    // rather than failed.
    if (old.rlim_max < 4096)
        GTEST_SKIP() << "the descriptor limit cannot be raised to 4096 here";
    rlimit raised = old;
    raised.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &raised), 0);
    // These limits are read after the descriptor limit was raised, so they reflect 4096
    // descriptors, as the assertion below expects.
    tk::remoting::ConnectionLimits limits = tk::remoting::serverConnectionLimits();
    limits.openTimeoutMs = 60000; // the idle connections stay for the whole test
    server.setLimits(limits);
    ASSERT_EQ(limits.maxConnections, 512) << "what 4096 descriptors leave room for, at most 512";

    addUser("ana", "Secret1");
    auto signedIn = connect();
    ASSERT_EQ(signedIn->call("usuario_valido", {QString("ana"), QString("Secret1")}), Variant(true));
    {
        std::vector<std::unique_ptr<RawPeer>> idle;
        // A thousand peers that connect and never send an open, far more than the limit, so each
        // arrival past it pushes out an older unsigned peer.
        for (int i = 0; i < 1000; ++i) {
            idle.push_back(std::make_unique<RawPeer>());
            ASSERT_TRUE(idle.back()->connectTo(server.tcpPort()));
        }
        EXPECT_EQ(signedIn->call("Existe_Admin"), Variant(true));
        // The first peer is the oldest unsigned connection, so it is the first pushed out. It gets
        // a retry-later error before its socket closes.
        const QCborMap oldest = idle.front()->readMap();
        EXPECT_EQ(oldest.value(QStringLiteral("code")).toInteger(), qint64(hresult::RetryLater));
        EXPECT_EQ(oldest.value(QStringLiteral("message")).toString(),
                  "The server is busy: it serves 512 connections already. Try again later.");
        EXPECT_TRUE(idle.front()->waitClosed());

        // Connects after the thousand peers; it takes the place of an idle peer and keeps that
        // place once it has signed in.
        auto arriving = connect();
        EXPECT_EQ(arriving->call("usuario_valido", {QString("ana"), QString("Secret1")}), Variant(true));
        EXPECT_EQ(arriving->call("Existe_Admin"), Variant(true));
        EXPECT_EQ(idle.back()->socket().state(), QAbstractSocket::ConnectedState) << "the youngest stays";
    }
    // The idle peers are destroyed when the block ends, and the first signed-in connection still
    // answers.
    EXPECT_EQ(signedIn->call("Existe_Admin"), Variant(true));
    ::setrlimit(RLIMIT_NOFILE, &old);
}

// Peers that never sign in, whether they opened an object or not, give way to a newcomer; once every
// place is held by a signed-in client, the newcomer is told the server is busy.
TEST_F(PeerLimitsTest, OnlyClientsThatSignedInKeepANewcomerOut)
{
    tk::remoting::ConnectionLimits limits;
    // Four places: one silent peer, one opened peer and two signed-in clients fill them all.
    limits.maxConnections = 4;
    server.setLimits(limits);
    addUser("ana", "Secret1");
    RawPeer silent, opened;
    ASSERT_TRUE(silent.connectTo(server.tcpPort()));
    openRaw(opened);
    std::vector<std::unique_ptr<tk::remoting::SocketConnection>> clients;
    for (int i = 0; i < 2; ++i) {
        clients.push_back(connect());
        ASSERT_EQ(clients.back()->call("usuario_valido", {QString("ana"), QString("Secret1")}), Variant(true));
    }

    // The silent peer is older than the opened one, so it is pushed out first. Each newcomer signs
    // in, and the next pass pushes out the other peer.
    for (RawPeer* giving : {&silent, &opened}) {
        clients.push_back(connect());
        ASSERT_EQ(clients.back()->call("usuario_valido", {QString("ana"), QString("Secret1")}), Variant(true));
        EXPECT_EQ(giving->readMap().value(QStringLiteral("message")).toString(),
                  "The server is busy: it serves 4 connections already. Try again later.");
        EXPECT_TRUE(giving->waitClosed());
    }

    // Once all four places are held by signed-in clients, the fifth connect itself is refused with
    // the busy message.
    EXPECT_EQ(remoteError([&] { connect(); }), "The server is busy: it serves 4 connections already. Try again later.");
    for (auto& c : clients)
        EXPECT_EQ(c->call("Existe_Admin"), Variant(true)) << "no signed-in client made room";
}

} // namespace
