// What a peer that has not signed in may take of a server: connections, time, frame sizes and items.
#include "platform/remoting/frame.h"
#include "platform/remoting/tests/rawpeer.h"
#include "platform/remoting/tests/servertestfixture.h"
#include "platform/testsupport/waituntil.h"

#include <QCborArray>
#include <QCborValue>
#include <QtEndian>

using namespace tk::remoting;
using namespace tk::remoting::testing;
using tk::testing::waitUntil;

namespace {

// Builds the four-byte big-endian length that leads each frame, for example 60 * 1024 * 1024 =
// 62914560 as 03 c0 00 00; the test that uses it sends only 1000 bytes after that header, so the
// server must refuse the frame from the header alone instead of waiting for the bytes it
// announces.
QByteArray header(quint32 size)
{
    QByteArray h(4, '\0');
    qToBigEndian(size, h.data());
    return h;
}

// Each test sets its limits before it opens any connection, so every connection in the test meets
// them.
class ConnectionLimitsTest : public ServerTest
{
protected:
    void limit(const std::function<void(ConnectionLimits&)>& change)
    {
        // Starting from a default ConnectionLimits means each test changes only the field it
        // examines, and every other field keeps its default.
        ConnectionLimits limits;
        change(limits);
        server.setLimits(limits);
    }
};

TEST_F(ConnectionLimitsTest, ConnectionsBeyondTheCapAreToldTheServerIsBusyAndServedOnesGoOn)
{
    limit([](ConnectionLimits& l) { l.maxConnections = 3; });
    std::vector<std::unique_ptr<SocketConnection>> served;
    for (int i = 0; i < 3; ++i)
        served.push_back(opened());

    // The fourth connection finds all three places taken; its open fails with RetryLater, and the
    // message gives the count being served.
    auto refused = connection();
    const RemoteError busy = remoteErrorOf([&] { refused->open(); });
    EXPECT_EQ(busy.code(), hresult::RetryLater);
    EXPECT_EQ(busy.message(), "The server is busy: it serves 3 connections already. Try again later.");
    // Increment answering 1 shows that the first served connection still has its own fresh object
    // after the refusal.
    EXPECT_EQ(served[0]->call("Increment"), Variant(1));

    // Closing a served connection frees its place, but the server may learn of the close only
    // later. waitUntil therefore retries the open until it succeeds, and a first Increment of 1
    // shows a new object behind it.
    served[1]->close();
    auto later = connection();
    EXPECT_TRUE(waitUntil([&] {
        if (remoteErrorOf([&] { later->open(); }).code() != 0)
            return false;
        return later->call("Increment") == Variant(1);
    })) << "a freed place serves the next connection";
}

TEST_F(ConnectionLimitsTest, PeerThatNeverOpensIsClosedAtTheOpenLimit)
{
    // 300 ms appears in the message as 0.3 seconds. The raw peer below connects and sends nothing,
    // so only the open timeout can end the connection.
    limit([](ConnectionLimits& l) { l.openTimeoutMs = 300; });
    RawPeer peer;
    ASSERT_TRUE(peer.connectTo(server.tcpPort()));
    const QCborMap answer = peer.readMap();
    EXPECT_EQ(answer.value(QStringLiteral("code")).toInteger(), qint64(hresult::Timeout));
    EXPECT_EQ(answer.value(QStringLiteral("message")).toString(),
              "No open within 0.3 seconds: the connection is closed");
    EXPECT_TRUE(peer.waitClosed());
}

// The raw bytes a peer sends before it signs in, with the exact message the server must answer
// with.
struct EarlyFrame
{
    const char* label;
    QByteArray bytes;
    QString message;
};

void PrintTo(const EarlyFrame& f, std::ostream* os) { *os << f.label; }

class EarlyFrames : public ServerTest, public ::testing::WithParamInterface<EarlyFrame>
{
};

// Before a peer signs in it cannot make the server hold a large frame or decode many items.
TEST_P(EarlyFrames, AreRefusedAndTheConnectionClosed)
{
    RawPeer peer;
    ASSERT_TRUE(peer.connectTo(server.tcpPort()));
    peer.sendBytes(GetParam().bytes);
    const QCborMap answer = peer.readMap();
    EXPECT_EQ(answer.value(QStringLiteral("code")).toInteger(), qint64(hresult::InvalidData));
    EXPECT_EQ(answer.value(QStringLiteral("message")).toString(), GetParam().message);
    // The refusal closes only the offending connection: a new one opened afterwards is still
    // served, and its first Increment answers 1.
    EXPECT_TRUE(peer.waitClosed());
    auto other = opened();
    EXPECT_EQ(other->call("Increment"), Variant(1));
}

// 20000 one-byte zeros make the frame about 20 KB, within the early size limit, and the map is an
// otherwise valid open. Only the item count of more than 16384 can refuse it.
QByteArray manyItems()
{
    QCborArray items;
    for (int i = 0; i < 20000; ++i)
        items.append(0);
    const QByteArray payload = QCborValue(QCborMap{{QStringLiteral("op"), QStringLiteral("open")},
                                                   {QStringLiteral("clsid"), QString::fromLatin1(kCounterClsid)},
                                                   {QStringLiteral("x"), items}})
                                   .toCbor();
    return frameBytes(payload);
}

// 98 nested maps that each declare 65,535 pairs, then an illegal byte: 299 bytes.
QByteArray overDeclaredMaps()
{
    // frameBytes puts the four-byte length before the 295 payload bytes.
    return frameBytes(QByteArray::fromHex("b9ffff").repeated(98) + QByteArray::fromHex("1c"));
}

// An open that names its class twice: one reader would take the one, another the other.
QByteArray classNamedTwice()
{
    // A two-pair map encodes with the head byte 0xa2. Overwriting it with 0xa3 declares three
    // pairs, and the third pair appended after it repeats "clsid". The bytes stay well-formed
    // CBOR, so the only fault is the repeated key.
    QByteArray payload = QCborValue(QCborMap{{QStringLiteral("op"), QStringLiteral("open")},
                                             {QStringLiteral("clsid"), QString::fromLatin1(kCounterClsid)}})
                             .toCbor();
    payload[0] = char(0xa3);
    payload += QCborValue(QStringLiteral("clsid")).toCbor() + QCborValue(QStringLiteral("{0}")).toCbor();
    return frameBytes(payload);
}

// Each case trips a different check: the announced size, the item count, pairs declared but
// absent, and a repeated key.
INSTANTIATE_TEST_SUITE_P(
    Table, EarlyFrames,
    ::testing::Values(
        EarlyFrame{"SixtyMegabyteHeader", header(60 * 1024 * 1024) + QByteArray(1000, '\x81'),
                   "A frame of 62914560 bytes exceeds the limit of 65536 bytes"},
        EarlyFrame{"TwentyThousandItems", manyItems(), "Malformed value: more than 16384 items in one message"},
        EarlyFrame{"MapsDeclaringMorePairsThanTheFrameHolds", overDeclaredMaps(),
                   "Malformed frame: Unexpected end of input data (more bytes needed) at byte 0"},
        EarlyFrame{"ClassNamedTwice", classNamedTwice(), "Malformed value: the key \"clsid\" twice in one map"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
