/*
 * Tests SocketConnection, the client side, against the fixture's server and against BrokenServer,
 * a misbehaving peer run on its own thread through ObjectThread. They cover how host and address
 * interact, the port taken from the SocketPort value in a temporary registry (211 when the value
 * is missing), errors for failed connects, timeouts and lost connections, and large Echo calls
 * whose bytes must come back whole, including answers sent in 1,000-byte pieces.
 */
#include "platform/registry/registry.h"
#include "platform/remoting/frame.h"
#include "platform/remoting/messages.h"
#include "platform/remoting/tests/servertestfixture.h"
#include "platform/testsupport/objectthread.h"
#include "platform/testsupport/tempregistry.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <optional>
#include <ostream>

using namespace tk::remoting;
using namespace tk::remoting::testing;
using tk::registry::Registry;
using tk::registry::RootKey;

namespace {

// A peer that misbehaves: never answers, answers the open and drops the connection at the first call,
// or echoes each call's first argument back in small pieces, each one sent on its own.
class BrokenServer : public QObject
{
public:
    enum class Behaviour { NeverAnswers, DropsAtFirstCall, AnswersInSmallPieces };

    explicit BrokenServer(Behaviour behaviour)
        : m_behaviour(behaviour)
    {
        // Port 0 lets the system pick a free port, which port() reports.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = m_server.nextPendingConnection();
            // One FrameReader per accepted socket, deleted when the socket is destroyed.
            auto* reader = new FrameReader(s);
            connect(s, &QObject::destroyed, [reader] { delete reader; });
            connect(s, &QIODevice::readyRead, this, [this, s, reader] {
                QByteArray payload;
                // Takes every complete frame on each readyRead, since one signal can bring several
                // frames or the end of one.
                while (reader->readFrame(&payload)) {
                    // Reads and drops every frame, so neither open nor call is ever answered.
                    if (m_behaviour == Behaviour::NeverAnswers)
                        continue;
                    const QCborMap map = decodeFrame(payload);
                    if (wire::operation(map) == QLatin1String("open")) {
                        // Both answering behaviours acknowledge the open.
                        s->write(wire::encodeOpened());
                    } else if (m_behaviour == Behaviour::AnswersInSmallPieces) {
                        const wire::CallRequest call = wire::parseCall(map);
                        // Echoes the call's first argument as its result, under the call's id.
                        sendInPieces(s, wire::encode(wire::ResultReply{call.id, call.args.value(0)}));
                    } else {
                        // Drops the connection at the first call; returning stops reading frames
                        // from a socket that is already aborted.
                        s->abort();
                        return;
                    }
                }
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    static void sendInPieces(QTcpSocket* s, const QByteArray& frame)
    {
        // Turns off Nagle's algorithm, so each piece goes out on its own and is not merged with
        // the next.
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        constexpr qsizetype kPiece = 1000;
        for (qsizetype at = 0; at < frame.size(); at += kPiece) {
            s->write(frame.mid(at, kPiece));
            // Waits until the piece has left before writing the next one, or until a wait fails.
            while (s->bytesToWrite() > 0 && s->waitForBytesWritten(10000)) { }
        }
    }

    Behaviour m_behaviour;
    QTcpServer m_server;
};

class SocketConnectionTest : public ServerTest
{
protected:
    // SocketConnection reads its SocketPort value from this registry.
    tk::testing::TempRegistry registry;

    // Opens the key under the local machine root, creating it, and hands it to the caller to
    // write.
    void writePort(const std::function<void(Registry&)>& write)
    {
        Registry reg(RootKey::LocalMachine);
        ASSERT_TRUE(reg.openKey(tk::registry::kTaskarionKey, true));
        write(reg);
    }
};

TEST_F(SocketConnectionTest, NonEmptyHostClearsTheAddressAndEmptyHostLeavesIt)
{
    SocketConnection c;
    EXPECT_EQ(c.address(), "127.0.0.1");
    // An empty host leaves the address as it was.
    c.setHost(QString());
    EXPECT_EQ(c.address(), "127.0.0.1");
    c.setHost(QStringLiteral("localhost"));
    // A non-empty host clears the address, and the host is kept.
    EXPECT_EQ(c.address(), "");
    EXPECT_EQ(c.host(), "localhost");
}

TEST_F(SocketConnectionTest, ConnectionGoesToTheHostWhenOneIsSet)
{
    auto c = connection();
    c->setHost(QStringLiteral("no-such-host.invalid"));
    const RemoteError e = remoteErrorOf([&] { c->open(); });
    // The error for a host that cannot be resolved names that host.
    EXPECT_NE(e.message().indexOf(QLatin1String("no-such-host.invalid")), -1) << e.message().toStdString();

    auto byHost = connection();
    byHost->setAddress(QStringLiteral("192.0.2.1")); // unroutable: only the host can succeed
    // The hook runs during open and sets a host, which clears the unroutable address, so the call
    // can only succeed by reaching the server through the host.
    byHost->setBeforeConnect([&] { byHost->setHost(QStringLiteral("localhost")); });
    byHost->open();
    EXPECT_EQ(byHost->call("Increment"), Variant(1));
}

TEST_F(SocketConnectionTest, PortIsTheSocketPortSettingAnd211WhenMissing)
{
    SocketConnection c;
    // With no SocketPort value the port is 211.
    EXPECT_EQ(c.port(), 211);
    writePort([&](Registry& r) { r.writeInteger("SocketPort", server.tcpPort()); });
    EXPECT_EQ(c.port(), server.tcpPort());
    c.setServerGuid(QString::fromLatin1(kCounterClsid));
    // open uses the port from the setting, since setPort was never called.
    c.open();
    EXPECT_EQ(c.call("Increment"), Variant(1));
}

TEST_F(SocketConnectionTest, UnusableSocketPortSettingFailsTheOpenWithItsReason)
{
    SocketConnection c;
    // A port stored as text is refused for its type.
    writePort([](Registry& r) { r.writeString("SocketPort", "21"); });
    EXPECT_EQ(remoteErrorOf([&] { c.open(); }).message(), "Invalid data type for 'SocketPort'");
    // 70000 is above the largest TCP port, 65535, and is refused by value.
    writePort([](Registry& r) { r.writeInteger("SocketPort", 70000); });
    EXPECT_EQ(remoteErrorOf([&] { c.open(); }).message(), "Invalid port 70000 in 'SocketPort'");
}

TEST_F(SocketConnectionTest, RefusedConnectNamesTheTarget)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Takes a free port and then closes it, so nothing listens there when the connection tries it.
    const quint16 freePort = probe.serverPort();
    probe.close();
    auto c = connection();
    c->setPort(freePort);
    const RemoteError e = remoteErrorOf([&] { c->open(); });
    EXPECT_EQ(e.code(), hresult::Disconnected);
    // The message starts with the address and port it tried, followed by the reason.
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Could not connect to 127.0.0.1 port %1: ").arg(freePort)))
        << e.message().toStdString();
}

TEST_F(SocketConnectionTest, CallsOnAConnectionThatIsNotOpenFailAtOnce)
{
    auto c = connection();
    const RemoteError e = remoteErrorOf([&] { c->call("Increment"); });
    // The call fails at once, with no attempt to reach the server.
    EXPECT_EQ(e.message(), "The connection to the server is not open");
}

TEST_F(SocketConnectionTest, SilentServerMakesOpenAndCallGiveUpAtTheirLimit)
{
    tk::testing::ObjectThread<BrokenServer> silent(
        [] { return std::make_unique<BrokenServer>(BrokenServer::Behaviour::NeverAnswers); });
    auto c = connection();
    c->setPort(silent.with([](BrokenServer& s) { return s.port(); }));
    // The open waits 200 ms for the silent peer before failing with Timeout.
    c->setOpenTimeout(200);
    const RemoteError e = remoteErrorOf([&] { c->open(); });
    EXPECT_EQ(e.code(), hresult::Timeout);
    EXPECT_EQ(e.message(), "The server did not answer the open within 200 ms");

    // The second half uses the fixture's server, where Sleep for 1000 exceeds a call timeout of
    // 200.
    auto slow = opened();
    slow->setCallTimeout(200);
    const RemoteError late = remoteErrorOf([&] { slow->call("Sleep", {1000}); });
    EXPECT_EQ(late.code(), hresult::Timeout);
    EXPECT_EQ(late.message(), "The server did not answer the call of Sleep within 200 ms");
    EXPECT_FALSE(slow->isConnected()) << "a connection that gave up waiting is closed";
}

TEST_F(SocketConnectionTest, DroppedConnectionFailsTheCallWithAClearMessage)
{
    tk::testing::ObjectThread<BrokenServer> dropping(
        [] { return std::make_unique<BrokenServer>(BrokenServer::Behaviour::DropsAtFirstCall); });
    auto c = connection();
    c->setPort(dropping.with([](BrokenServer& s) { return s.port(); }));
    // The open succeeds, because this peer does acknowledge opens.
    c->open();
    const RemoteError e = remoteErrorOf([&] { c->call("Nova_Chave", {"taskarions"}); });
    EXPECT_EQ(e.code(), hresult::Disconnected);
    EXPECT_EQ(e.message(), "The connection to the server was lost during the call of Nova_Chave");
    // The lost connection is closed, so the next call fails at once as not open.
    EXPECT_EQ(remoteErrorOf([&] { c->call("Nova_Chave", {"taskarions"}); }).message(),
              "The connection to the server is not open");
}

// A large value, patterned so that a lost, doubled or misplaced piece shows.
QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Bytes cycle through 0 to 250, so most offsets hold a different value from their neighbours'
    // pieces: byte 251 is 0 again, and byte 1000 is 1000 % 251 = 247.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

struct LargeCall
{
    const char* name;
    qsizetype size;
    bool inSmallPieces; // the answer comes from a peer that sends it 1,000 bytes at a time
};

void PrintTo(const LargeCall& c, std::ostream* os) { *os << c.name; }

class LargeCalls : public SocketConnectionTest, public ::testing::WithParamInterface<LargeCall>
{
};

TEST_P(LargeCalls, ComeBackWhole)
{
    // Holds a BrokenServer only for the cases in small pieces; the others talk to the fixture's
    // server.
    std::optional<tk::testing::ObjectThread<BrokenServer>> trickling;
    auto c = connection();
    if (GetParam().inSmallPieces) {
        trickling.emplace([] { return std::make_unique<BrokenServer>(BrokenServer::Behaviour::AnswersInSmallPieces); });
        c->setPort(trickling->with([](BrokenServer& s) { return s.port(); }));
    }
    c->open();
    const QByteArray sent = patterned(GetParam().size);
    // Two rounds, so a second large call must also work on the same connection after the first.
    for (int round = 0; round < 2; ++round) {
        const Variant answer = c->call("Echo", {Variant(sent)});
        ASSERT_EQ(answer.kind(), ValueKind::Blob) << "round " << round;
        // Compares with == rather than EXPECT_EQ, so a failure prints the two sizes instead of
        // megabytes of bytes.
        EXPECT_TRUE(answer.toBytes() == sent)
            << "round " << round << ": " << answer.toBytes().size() << " bytes came back of " << sent.size();
    }
    // The connection stays open after large answers.
    EXPECT_TRUE(c->isConnected());
}

// Sizes from 64 KiB to 4 MiB from the real server, and two from the peer that answers in pieces,
// one of them 300,007 bytes.
INSTANTIATE_TEST_SUITE_P(SocketConnection, LargeCalls,
                         ::testing::Values(LargeCall{"Packet64KiB", 64 * 1024, false},
                                           LargeCall{"Batch1MiB", 1024 * 1024, false},
                                           LargeCall{"Report4MiB", 4 * 1024 * 1024, false},
                                           LargeCall{"TrickledPacket64KiB", 64 * 1024, true},
                                           LargeCall{"TrickledBatch300KB", 300 * 1000 + 7, true}),
                         [](const ::testing::TestParamInfo<LargeCall>& info) { return std::string(info.param.name); });

} // namespace
