/*
 * Drives the server's frame reader over raw TCP with hand-built length headers and payloads, then
 * checks what it answers and which connections and objects survive. A whole frame that is not a
 * valid map gets an error frame, and the connection and its object go on. A length above the limit
 * closes only that connection. A peer leaving mid-frame releases its object. A first frame that is
 * not a valid open gets an error and a close.
 */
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

// Writes the 4-byte big-endian length that starts every frame, for example 100 as 00 00 00 64, so
// tests can claim any size whatever bytes follow.
QByteArray header(quint32 size)
{
    QByteArray h(4, '\0');
    qToBigEndian(size, h.data());
    return h;
}

// The payload is framed as given, with no check that it is CBOR, so deliberately broken payloads
// still arrive as whole frames.
QByteArray framed(const QByteArray& payload) { return header(quint32(payload.size())) + payload; }

qint64 codeOf(const QCborMap& map) { return map.value(QStringLiteral("code")).toInteger(); }

QString messageOf(const QCborMap& map) { return map.value(QStringLiteral("message")).toString(); }

class MalformedFrames : public ServerTest
{
protected:
    // A raw peer whose counter object is open.
    void openRaw(RawPeer& peer)
    {
        ASSERT_TRUE(peer.connectTo(server.tcpPort()));
        peer.sendOpen(QString::fromLatin1(kCounterClsid));
        ASSERT_EQ(peer.readMap().value(QStringLiteral("op")).toString(), "opened");
    }
};

TEST_F(MalformedFrames, WholeBadFramesAreRefusedAndTheObjectGoesOn)
{
    RawPeer peer;
    openRaw(peer);
    auto other = opened();
    peer.sendCall(1, QStringLiteral("Increment"), {});
    EXPECT_EQ(peer.readMap().value(QStringLiteral("value")).toInteger(), 1);

    // A valid map that is cut short by two bytes below, giving a frame whose length is right but
    // whose CBOR ends early.
    const QByteArray goodMap =
        QCborValue(QCborMap{{QStringLiteral("op"), QStringLiteral("call")}, {QStringLiteral("id"), 9}}).toCbor();
    struct Bad
    {
        const char* label;
        QByteArray frame;
        const char* fragment;
    };
    const Bad bad[] = {
        {"garbage", framed(QByteArray("\xff\xfe\xfd", 3)), "Malformed frame"},
        {"truncated map", framed(goodMap.chopped(2)), "Malformed frame"},
        {"empty frame", framed(QByteArray()), "empty frame"},
        {"not a map", framed(QCborValue(QCborArray{1}).toCbor()), "does not hold a CBOR map"},
    };
    // Each bad frame is answered on the same connection and the loop keeps reading from it, so the
    // connection must stay open after every refusal.
    for (const Bad& b : bad) {
        peer.sendBytes(b.frame);
        const QCborMap answer = peer.readMap();
        EXPECT_EQ(answer.value(QStringLiteral("op")).toString(), "error") << b.label;
        EXPECT_EQ(codeOf(answer), qint64(hresult::InvalidData)) << b.label;
        EXPECT_NE(messageOf(answer).indexOf(QLatin1String(b.fragment)), -1)
            << b.label << ": " << messageOf(answer).toStdString();
        EXPECT_FALSE(answer.contains(QStringLiteral("value"))) << b.label;
    }

    // A call whose argument is no Variant fails that call, by its id.
    peer.sendCall(2, QStringLiteral("Echo"), {qint64(1) << 40});
    const QCborMap wide = peer.readMap();
    EXPECT_EQ(wide.value(QStringLiteral("id")).toInteger(), 2);
    EXPECT_NE(messageOf(wide).indexOf(QLatin1String("outside the 32-bit range")), -1) << messageOf(wide).toStdString();

    // The counter goes from 1 to 2, so none of the refused frames or the failed call reset or
    // touched the object.
    peer.sendCall(3, QStringLiteral("Increment"), {});
    EXPECT_EQ(peer.readMap().value(QStringLiteral("value")).toInteger(), 2) << "the object kept its state";
    EXPECT_EQ(other->call("Increment"), Variant(1)) << "another connection is untouched";
}

TEST_F(MalformedFrames, ErrorFrameCarriesNoResult)
{
    RawPeer peer;
    openRaw(peer);
    // A body that fails is answered with its own message and the Unexpected code, with no value
    // alongside.
    peer.sendCall(5, QStringLiteral("Fail"), {QStringLiteral("boom")});
    const QCborMap answer = peer.readMap();
    EXPECT_EQ(answer.value(QStringLiteral("op")).toString(), "error");
    EXPECT_EQ(answer.value(QStringLiteral("id")).toInteger(), 5);
    EXPECT_EQ(codeOf(answer), qint64(hresult::Unexpected));
    EXPECT_EQ(messageOf(answer), "boom");
    EXPECT_FALSE(answer.contains(QStringLiteral("value")));
}

TEST_F(MalformedFrames, OversizedFrameClosesOnlyItsConnection)
{
    RawPeer peer;
    openRaw(peer);
    auto other = opened();
    EXPECT_EQ(server.liveObjects(), 2);
    // Only the header is sent, one byte over kMaxFrameSize, so the refusal must come from the
    // length alone, before any body arrives.
    peer.sendBytes(header(quint32(kMaxFrameSize + 1)));
    const QCborMap answer = peer.readMap();
    EXPECT_EQ(codeOf(answer), qint64(hresult::InvalidData));
    EXPECT_EQ(messageOf(answer), "A frame of 67108865 bytes exceeds the limit of 67108864 bytes");
    EXPECT_TRUE(peer.waitClosed());
    // Two objects were live; only the closed connection's object goes, leaving one.
    EXPECT_TRUE(waitUntil([&] { return server.liveObjects() == 1; }));
    EXPECT_EQ(other->call("Increment"), Variant(1));
}

TEST_F(MalformedFrames, PeerThatLeavesInTheMiddleOfAFrameReleasesItsObject)
{
    RawPeer peer;
    openRaw(peer);
    // The header promises 100 bytes but only 10 follow before the disconnect, so the frame never
    // completes and the object must still be released.
    peer.sendBytes(header(100) + QByteArray(10, 'x'));
    peer.socket().disconnectFromHost();
    EXPECT_TRUE(waitUntil([&] { return server.liveObjects() == 0; }));
}

TEST_F(MalformedFrames, ConnectionMustBeginWithAnOpen)
{
    struct Opening
    {
        const char* label;
        QByteArray frame;
    };
    const Opening openings[] = {
        {"a call", encodeFrame(QCborMap{{QStringLiteral("op"), QStringLiteral("call")}, {QStringLiteral("id"), 1}})},
        {"garbage", framed("\x9f\x9f")},
        {"an open naming nothing", encodeFrame(QCborMap{{QStringLiteral("op"), QStringLiteral("open")}})},
        {"an open with a numeric class",
         encodeFrame(QCborMap{{QStringLiteral("op"), QStringLiteral("open")}, {QStringLiteral("clsid"), 5}})},
    };
    // Each opening uses a fresh connection, because a bad first frame ends the connection it came
    // on.
    for (const Opening& o : openings) {
        RawPeer peer;
        ASSERT_TRUE(peer.connectTo(server.tcpPort()));
        peer.sendBytes(o.frame);
        const QCborMap answer = peer.readMap();
        EXPECT_EQ(answer.value(QStringLiteral("op")).toString(), "error") << o.label;
        EXPECT_EQ(codeOf(answer), qint64(hresult::InvalidData)) << o.label;
        EXPECT_TRUE(peer.waitClosed()) << o.label;
    }
    // None of the refused openings left an object behind.
    EXPECT_EQ(server.liveObjects(), 0);
}

} // namespace
