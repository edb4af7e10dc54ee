/*
 * Tests the wire codec for messages. Open, opened, call and result frames are compared byte for
 * byte with fixed sequences. Results and calls are encoded as a stream, and that must give the
 * same bytes as framing the whole CBOR map, for a spread of Variant kinds. Error codes must read
 * back the same whether written signed or unsigned. The parsers accept a missing args or value and
 * refuse a call without an id or a method. Each frame starts with a 4-byte length, which the tests
 * drop with mid(4) before decodeFrame.
 */
#include "platform/remoting/frame.h"
#include "platform/remoting/messages.h"
#include "platform/remoting/remoteerror.h"
#include "platform/remoting/variantcbor.h"

#include <QCborArray>
#include <QCborValue>
#include <ostream>

#include <gtest/gtest.h>

using namespace tk::remoting;

namespace {

// Spaces are removed before fromHex, so the expected bytes can be written in readable groups.
QByteArray hex(const char* spaced) { return QByteArray::fromHex(QByteArray(spaced).replace(' ', "")); }

// The frames of the documented example, byte for byte: what a peer in another language relies on.
TEST(WireMessages, FramesAreTheDocumentedBytes)
{
    // Each expectation covers the whole frame, length header included, so a change in key order,
    // integer width or string encoding changes these bytes and fails here.
    EXPECT_EQ(
        wire::encode(wire::OpenRequest{"{B5B287A5-768D-4B8D-93A4-B5B962244934}", "TaskarionServer.Rdm_Taskarions"}),
        hex("00 00 00 5e a3 62 6f 70 64 6f 70 65 6e 65 63 6c 73 69 64 78 26 7b 42 35 42 32 38 37 41 35 2d 37 36 38"
            "44 2d 34 42 38 44 2d 39 33 41 34 2d 42 35 42 39 36 32 32 34 34 39 33 34 7d 66 70 72 6f 67 69 64 78 1e"
            "54 61 73 6b 61 72 69 6f 6e 53 65 72 76 65 72 2e 52 64 6d 5f 54 61 73 6b 61 72 69 6f 6e 73"));
    EXPECT_EQ(wire::encodeOpened(), hex("00 00 00 0b a1 62 6f 70 66 6f 70 65 6e 65 64"));
    EXPECT_EQ(
        wire::encode(wire::CallRequest{1, "usuario_valido", {"ana", "Secret1"}}),
        hex("00 00 00 35 a4 62 6f 70 64 63 61 6c 6c 62 69 64 01 66 6d 65 74 68 6f 64 6e 75 73 75 61 72 69 6f 5f 76"
            "61 6c 69 64 6f 64 61 72 67 73 82 63 61 6e 61 67 53 65 63 72 65 74 31"));
    EXPECT_EQ(wire::encode(wire::ResultReply{1, true}),
              hex("00 00 00 16 a3 62 6f 70 66 72 65 73 75 6c 74 62 69 64 01 65 76 61 6c 75 65 f5"));
    EXPECT_EQ(
        wire::encode(wire::CallRequest{2, "Nova_Chave", {"taskarions"}}),
        hex("00 00 00 30 a4 62 6f 70 64 63 61 6c 6c 62 69 64 02 66 6d 65 74 68 6f 64 6a 4e 6f 76 61 5f 43 68 61 76"
            "65 64 61 72 67 73 81 6a 74 61 73 6b 61 72 69 6f 6e 73"));
    EXPECT_EQ(wire::encode(wire::ResultReply{2, 42}),
              hex("00 00 00 17 a3 62 6f 70 66 72 65 73 75 6c 74 62 69 64 02 65 76 61 6c 75 65 18 2a"));
}

struct ResultCase
{
    const char* name;
    Variant value;
};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class ResultFrameTest : public ::testing::TestWithParam<ResultCase>
{
};

// A result is written as a stream; its bytes are those of the same map encoded whole, and it reads back.
TEST_P(ResultFrameTest, IsTheBytesOfItsMapAndReadsBack)
{
    const Variant& value = GetParam().value;
    // Streamed encoding must match the whole-map encoding below, which frameBytes wraps in the
    // same length header.
    const QByteArray frame = wire::encode(wire::ResultReply{77, value});
    const QCborMap map{{QStringLiteral("op"), QStringLiteral("result")},
                       {QStringLiteral("id"), 77},
                       {QStringLiteral("value"), toCbor(value)}};
    EXPECT_EQ(frame, frameBytes(QCborValue(map).toCbor()));
    // std::get throws if parseReply returns anything but a result, which fails the test rather
    // than reading a wrong alternative.
    const auto reply = std::get<wire::ResultReply>(wire::parseReply(decodeFrame(frame.mid(4))));
    EXPECT_EQ(reply.id, 77);
    // The kind is compared apart from the CBOR, so a value that reads back as a different kind
    // fails even if its CBOR is equal.
    EXPECT_EQ(reply.value.kind(), value.kind());
    EXPECT_EQ(toCbor(reply.value), toCbor(value));
}

// A call is written as a stream too, its arguments after one another.
TEST_P(ResultFrameTest, AsACallsArgumentIsTheBytesOfItsMapAndReadsBack)
{
    const Variant& value = GetParam().value;
    // The value appears on both sides of a text argument, which shows that the streamed arguments
    // do not run into one another.
    const QList<Variant> args{value, QStringLiteral("next"), value};
    const QByteArray frame = wire::encode(wire::CallRequest{78, QStringLiteral("Método"), args});
    const QCborMap map{{QStringLiteral("op"), QStringLiteral("call")},
                       {QStringLiteral("id"), 78},
                       {QStringLiteral("method"), QStringLiteral("Método")},
                       {QStringLiteral("args"), QCborArray{toCbor(value), QStringLiteral("next"), toCbor(value)}}};
    EXPECT_EQ(frame, frameBytes(QCborValue(map).toCbor()));
    const wire::CallRequest call = wire::parseCall(decodeFrame(frame.mid(4)));
    EXPECT_EQ(call.id, 78);
    ASSERT_EQ(call.args.size(), 3);
    EXPECT_EQ(toCbor(call.args[2]), toCbor(value));
}

// The cases include an empty and a null Variant, a 70000-byte blob, which needs CBOR's 32-bit
// length form since it is past 65535, a zero-length blob, non-ASCII text and a date with a
// fraction of a day.
INSTANTIATE_TEST_SUITE_P(Values, ResultFrameTest,
                         ::testing::Values(ResultCase{"Empty", Variant()}, ResultCase{"Null", Variant::null()},
                                           ResultCase{"Integer", Variant(qint32(-5))},
                                           ResultCase{"Float", Variant(2.5)},
                                           ResultCase{"Text", Variant(QStringLiteral("ação"))},
                                           ResultCase{"Bytes", Variant(QByteArray(70000, 'x'))},
                                           ResultCase{"NoBytes", Variant(QByteArray())},
                                           ResultCase{"Date", Variant::fromAutomationDate(46000.25)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WireMessages, ErrorCodeTravelsSignedAndIsReadEitherWay)
{
    const QByteArray frame = wire::encode(wire::ErrorReply{3, hresult::Unexpected, "boom"});
    const QCborMap map = decodeFrame(frame.mid(4));
    // hresult::Unexpected is written as a signed 32-bit value: 0x8000FFFF is 2147549183, and minus
    // 2^32 that gives -2147418113.
    EXPECT_EQ(map.value(QStringLiteral("code")).toInteger(), -2147418113);
    const auto parsed = std::get<wire::ErrorReply>(wire::parseReply(map));
    EXPECT_EQ(parsed.id, 3);
    EXPECT_EQ(parsed.code, hresult::Unexpected);
    EXPECT_EQ(parsed.message, "boom");

    QCborMap unsignedCode = map;
    // The same bit pattern written as the positive 64-bit 2147549183 must also parse to
    // Unexpected.
    unsignedCode.insert(QStringLiteral("code"), qint64(0x8000FFFF));
    EXPECT_EQ(std::get<wire::ErrorReply>(wire::parseReply(unsignedCode)).code, hresult::Unexpected);
}

TEST(WireMessages, CallWithoutArgumentsAndResultWithoutValueAreAccepted)
{
    const QCborMap call{{QStringLiteral("op"), QStringLiteral("call")},
                        {QStringLiteral("id"), 4},
                        {QStringLiteral("method"), QStringLiteral("Existe_Admin")}};
    // A missing args field yields an empty argument list, not an error.
    EXPECT_TRUE(wire::parseCall(call).args.isEmpty());
    const QCborMap result{{QStringLiteral("op"), QStringLiteral("result")}, {QStringLiteral("id"), 4}};
    // A result without a value field reads back as an empty Variant.
    EXPECT_TRUE(std::get<wire::ResultReply>(wire::parseReply(result)).value.isEmpty());
}

TEST(WireMessages, CallWithoutIdOrMethodIsRefused)
{
    const QCborMap noId{{QStringLiteral("op"), QStringLiteral("call")},
                        {QStringLiteral("method"), QStringLiteral("x")}};
    const QCborMap noMethod{{QStringLiteral("op"), QStringLiteral("call")}, {QStringLiteral("id"), 1}};
    const QCborMap argsNotArray{{QStringLiteral("op"), QStringLiteral("call")},
                                {QStringLiteral("id"), 1},
                                {QStringLiteral("method"), QStringLiteral("x")},
                                {QStringLiteral("args"), 5}};
    // Each map lacks or spoils one field; an args field that is present but not an array is
    // refused, not ignored.
    for (const QCborMap& m : {noId, noMethod, argsNotArray})
        EXPECT_THROW(wire::parseCall(m), RemoteError);
}

} // namespace
