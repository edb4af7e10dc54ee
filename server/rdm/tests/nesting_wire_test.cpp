// The real server under values nested far deeper than anything the system sends: inside the bytes of a
// change batch or a record request, and as a call's argument itself. Each is refused at once, the
// connection goes on, and nothing stored changes.
#include "server/rdm/tests/rawpeerfixture.h"

#include "platform/remoting/hresult.h"
#include "platform/remoting/remoteerror.h"

#include <QCborArray>
#include <QtEndian>

using tk::remoting::RemoteError;
using tk::remoting::Variant;
namespace hresult = tk::remoting::hresult;

namespace {

// These are the three ways a value is nested: arrays inside arrays, single-pair maps inside maps,
// and tags applied to tags.
enum class Shape { Arrays, Maps, Tags };
// This is where the nested value travels: inside the bytes of an AS_ApplyUpdates change batch,
// inside an AS_RowRequest record request, or directly as the argument of a call, either on a
// signed-in connection or to Existe_Usuario before sign-in.
enum class Carrier { ChangeBatch, RecordRequest, ArgumentSignedIn, ArgumentBeforeSignIn };

// Gives each shape a name for the generated test names; "?" is returned only for a value outside
// the enumeration.
const char* name(Shape s)
{
    switch (s) {
    case Shape::Arrays: return "Arrays";
    case Shape::Maps: return "Maps";
    case Shape::Tags: return "Tags";
    }
    return "?";
}

const char* name(Carrier c)
{
    switch (c) {
    case Carrier::ChangeBatch: return "ChangeBatch";
    case Carrier::RecordRequest: return "RecordRequest";
    case Carrier::ArgumentSignedIn: return "ArgumentSignedIn";
    case Carrier::ArgumentBeforeSignIn: return "ArgumentBeforeSignIn";
    }
    return "?";
}

// depth levels of one shape around the integer 0: [[[0]]], {"k":{"k":0}}, date-tag(date-tag(0)).
QByteArray nested(Shape shape, int depth)
{
    const QByteArray level = shape == Shape::Arrays ? QByteArray::fromHex("81")
        : shape == Shape::Maps                      ? QByteArray::fromHex("a1616b")
                                                    : QByteArray::fromHex("d9940b");
    // One level's bytes are repeated depth times and closed by a single integer, so the value's
    // size grows in a straight line with the depth.
    return level.repeated(depth) + QByteArray::fromHex("00");
}

// {"changes":[{"kind":"insert","new":{"C_NomePc": value}}]}
QByteArray changeBatch(const QByteArray& value)
{
    // The fixed prefix ends where the C_NomePc value goes, so the nested value is appended as that
    // field's value.
    return QByteArray::fromHex("a1676368616e67657381a2646b696e6466696e73657274636e6577a168435f4e6f6d655063") + value;
}

// {"C_CodPc": value}
QByteArray recordRequest(const QByteArray& value) { return QByteArray::fromHex("a167435f436f645063") + value; }

// A call frame whose arguments are the given CBOR items, written as they stand.
QByteArray callFrame(qint64 id, const QString& method, const QList<QByteArray>& args)
{
    QCborMap head{
        {QStringLiteral("op"), QStringLiteral("call")}, {QStringLiteral("id"), id}, {QStringLiteral("method"), method}};
    QByteArray payload = QCborValue(head).toCbor();
    // QCborValue writes the three-pair head with a one-byte map header; overwriting that byte
    // makes the map count four pairs, the fourth being the args pair appended below.
    payload[0] = char(0xa4); // the "args" pair follows
    payload += QCborValue(QStringLiteral("args")).toCbor();
    // A one-byte array header can hold a length only up to 23, which is enough for the three
    // arguments at most sent here.
    payload += char(0x80 + args.size());
    for (const QByteArray& a : args)
        payload += a;
    QByteArray frame(4, '\0');
    // Each frame is its payload preceded by a four-byte big-endian length.
    qToBigEndian(quint32(payload.size()), frame.data());
    return frame + payload;
}

QByteArray cborText(const QString& s) { return QCborValue(s).toCbor(); }
QByteArray cborBytes(const QByteArray& b) { return QCborValue(b).toCbor(); }

using NestingCase = std::tuple<Carrier, Shape, int>;

class NestingTest : public RawPeerWireFixture, public ::testing::WithParamInterface<NestingCase>
{
};

TEST_P(NestingTest, IsRefusedAtOnceAndTheConnectionGoesOn)
{
    const auto [carrier, shape, depth] = GetParam();
    openPeer();
    // Every carrier except ArgumentBeforeSignIn signs in first, so that case checks the limit on a
    // connection that has not signed in.
    if (carrier != Carrier::ArgumentBeforeSignIn)
        signIn();
    // The stored computer names are taken now, so that afterwards the test can show no change was
    // applied.
    const QStringList before = storedComputers();

    const QByteArray value = nested(shape, depth);
    QByteArray frame;
    switch (carrier) {
    case Carrier::ChangeBatch:
        // The batch and the record request travel inside CBOR byte strings, so the nesting sits in
        // the inner payload; the argument cases put it in the frame itself.
        frame = callFrame(2, "AS_ApplyUpdates", {cborText("dsp_pcs"), cborBytes(changeBatch(value)), QByteArray(1, 0)});
        break;
    case Carrier::RecordRequest:
        frame = callFrame(2, "AS_RowRequest", {cborText("dsp_pcs"), cborBytes(recordRequest(value))});
        break;
    case Carrier::ArgumentSignedIn: frame = callFrame(2, "Nova_Chave", {value}); break;
    case Carrier::ArgumentBeforeSignIn: frame = callFrame(2, "Existe_Usuario", {value}); break;
    }
    peer.sendBytes(frame);
    const QCborMap answer = peer.readMap(-1); // a hang is for the test's own time limit to catch
    EXPECT_EQ(answer.value(QStringLiteral("op")).toString(), "error");
    // Every carrier and shape must give the same InvalidData code and the same message.
    EXPECT_EQ(answer.value(QStringLiteral("code")).toInteger(), qint64(hresult::InvalidData));
    EXPECT_EQ(answer.value(QStringLiteral("message")).toString(),
              "Malformed value: lists, maps and tags nested more than 100 deep");

    // A plain call with id 3, sent after the refusal, checks that the connection still reads
    // frames.
    peer.sendCall(3, "Existe_Admin", {});
    const QCborMap next = peer.readMap();
    EXPECT_EQ(next.value(QStringLiteral("id")).toInteger(), 3);
    // Existe_Admin's answer is expected to be true exactly when this connection signed in, and the
    // stored computers must be unchanged.
    EXPECT_EQ(next.value(QStringLiteral("value")), QCborValue(carrier != Carrier::ArgumentBeforeSignIn));
    EXPECT_EQ(storedComputers(), before);
}

// Before sign-in a frame holds at most 64 KiB: the deepest value that fits stands in for the deeper ones.
INSTANTIATE_TEST_SUITE_P(Wire, NestingTest,
                         ::testing::Values(NestingCase{Carrier::ChangeBatch, Shape::Arrays, 2000},
                                           NestingCase{Carrier::ChangeBatch, Shape::Arrays, 100000},
                                           NestingCase{Carrier::ChangeBatch, Shape::Maps, 2000},
                                           NestingCase{Carrier::ChangeBatch, Shape::Maps, 100000},
                                           NestingCase{Carrier::ChangeBatch, Shape::Tags, 2000},
                                           NestingCase{Carrier::ChangeBatch, Shape::Tags, 1000000},
                                           NestingCase{Carrier::RecordRequest, Shape::Arrays, 2000},
                                           NestingCase{Carrier::RecordRequest, Shape::Arrays, 100000},
                                           NestingCase{Carrier::RecordRequest, Shape::Maps, 100000},
                                           NestingCase{Carrier::RecordRequest, Shape::Tags, 100000},
                                           NestingCase{Carrier::ArgumentSignedIn, Shape::Arrays, 1000000},
                                           NestingCase{Carrier::ArgumentSignedIn, Shape::Maps, 2000},
                                           NestingCase{Carrier::ArgumentSignedIn, Shape::Tags, 100000},
                                           NestingCase{Carrier::ArgumentBeforeSignIn, Shape::Arrays, 2000},
                                           NestingCase{Carrier::ArgumentBeforeSignIn, Shape::Maps, 20000},
                                           NestingCase{Carrier::ArgumentBeforeSignIn, Shape::Tags, 20000}),
                         [](const auto& info) {
                             // Each case is named from its carrier, shape and depth, for example
                             // ChangeBatchArrays2000.
                             return std::string(name(std::get<0>(info.param))) + name(std::get<1>(info.param))
                                 + std::to_string(std::get<2>(info.param));
                         });

} // namespace
