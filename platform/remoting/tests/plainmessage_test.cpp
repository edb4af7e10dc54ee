// The one-pass reading of calls and results must give what the general way gives, and leave every
// frame it does not read as it stands (duplicates, strangers, limits, faults) to the general way.
#include "platform/remoting/frame.h"
#include "platform/remoting/plainmessage.h"
#include "platform/remoting/variantcbor.h"

#include <QCborStreamWriter>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

#include <gtest/gtest.h>

using namespace tk::remoting;

namespace {

using Write = std::function<void(QCborStreamWriter&)>;

// Runs the given writer against a CBOR stream writer into a byte array and returns the bytes, so a
// case can build exactly the encoding it needs.
QByteArray cbor(const Write& write)
{
    QByteArray bytes;
    QCborStreamWriter out(&bytes);
    write(out);
    return bytes;
}

// A map of the given pairs, its length given or left to a break.
Write map(std::vector<std::pair<QString, Write>> pairs, bool lengthGiven = true)
{
    // With lengthGiven the map states its count of pairs up front; otherwise it is written with an
    // indefinite length and endMap closes it with a break.
    return [pairs = std::move(pairs), lengthGiven](QCborStreamWriter& out) {
        lengthGiven ? out.startMap(pairs.size()) : out.startMap();
        for (const auto& [key, value] : pairs) {
            // Keys go out in the given order and duplicates are kept, so a case can build maps
            // that a map type could not hold.
            out.append(key);
            value(out);
        }
        out.endMap();
    };
}

Write text(const QString& s)
{
    return [s](QCborStreamWriter& out) { out.append(s); };
}
Write integer(qint64 i)
{
    return [i](QCborStreamWriter& out) { out.append(i); };
}
Write encoded(const char* hexBytes)
{
    // Writes the raw bytes straight to the device, past the stream writer, so a case can place
    // items the writer would not produce itself.
    return [bytes = QByteArray::fromHex(hexBytes)](QCborStreamWriter& out) { out.device()->write(bytes); };
}
Write array(std::vector<Write> items, bool lengthGiven = true)
{
    return [items = std::move(items), lengthGiven](QCborStreamWriter& out) {
        // Same choice between a stated length and a break as in map.
        lengthGiven ? out.startArray(items.size()) : out.startArray();
        for (const Write& item : items)
            item(out);
        out.endArray();
    };
}

Write call(Write args)
{
    // A call frame with id 7 to Echo; only the args vary between the cases that use it.
    return map({{"op", text("call")}, {"id", integer(7)}, {"method", text("Echo")}, {"args", args}});
}

struct CallCase
{
    const char* label;
    QByteArray payload;
    // Item limit handed to both readers; the limit cases show that a frame of eleven items passes
    // at 11 and is refused at 10.
    qint64 maxItems;
    bool plain; // read in one pass; else left to the general way
};

// Lets gtest print a failing case by its label instead of by its bytes.
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.label; }

class PlainCallTest : public ::testing::TestWithParam<CallCase>
{
};

TEST_P(PlainCallTest, GivesWhatTheGeneralWayGivesOrLeavesTheFrameToIt)
{
    const CallCase& c = GetParam();
    // The one-pass reader either gives a call or declines; whether it should is fixed by the case,
    // and the hex of the payload is printed when that differs.
    const std::optional<wire::CallRequest> plain = wire::readPlainCall(c.payload, c.maxItems);
    ASSERT_EQ(plain.has_value(), c.plain) << c.payload.toHex().toStdString();
    if (!plain)
        return;
    // Only when the one-pass reader accepts is the same payload decoded and parsed the general
    // way, and all three fields must agree.
    const wire::CallRequest general = wire::parseCall(decodeFrame(c.payload, c.maxItems));
    EXPECT_EQ(plain->id, general.id);
    EXPECT_EQ(plain->method, general.method);
    EXPECT_EQ(plain->args, general.args);
}

// Written when the cases are made, once the wire's names stand.
QByteArray everyKind()
{
    // Encodes a call whose args hold both 32-bit integer limits, non-ASCII text, bytes with a zero
    // and a 0xff byte, a double, a boolean, null, an empty Variant and an automation date; mid(4)
    // drops the four bytes that encode puts before the CBOR.
    return wire::encode(
               wire::CallRequest{-3,
                                 QStringLiteral("Ação"),
                                 {Variant(qint32(-2147483647 - 1)), Variant(qint32(2147483647)),
                                  Variant(QStringLiteral("Fábrica")), Variant(QByteArray("\x00\xff", 2)), Variant(2.5),
                                  Variant(true), Variant::null(), Variant(), Variant::fromAutomationDate(45000.25)}})
        .mid(4);
}
// A map, four keys, three values, the array and its two items.
const QByteArray kElevenItems = cbor(call(array({integer(1), text("a")})));

// The first six cases must be read in one pass; each of the other eighteen breaks exactly one rule
// that makes the one-pass reader leave the frame to the general way.
INSTANTIATE_TEST_SUITE_P(
    Frames, PlainCallTest,
    ::testing::Values(
        CallCase{"every kind a Variant holds", everyKind(), -1, true},
        CallCase{
            "lengths left to breaks",
            cbor(map(
                {{"op", text("call")}, {"id", integer(1)}, {"method", text("M")}, {"args", array({integer(5)}, false)}},
                false)),
            -1, true},
        CallCase{"no args", cbor(map({{"op", text("call")}, {"id", integer(1)}, {"method", text("M")}})), -1, true},
        CallCase{"keys in another order",
                 cbor(map({{"args", array({})}, {"method", text("M")}, {"id", integer(1)}, {"op", text("call")}})), -1,
                 true},
        CallCase{"a half float and a date of whole days",
                 cbor(call(array({encoded("f93e00"), encoded("d9940b 19afc8")}))), -1, true},
        CallCase{"exactly the items allowed", kElevenItems, 11, true},
        CallCase{"one item more than allowed", kElevenItems, 10, false},
        CallCase{"a key given twice",
                 cbor(map({{"op", text("call")}, {"id", integer(1)}, {"id", integer(2)}, {"method", text("M")}})), -1,
                 false},
        CallCase{"a key of no call",
                 cbor(map({{"op", text("call")}, {"id", integer(1)}, {"method", text("M")}, {"extra", integer(1)}})),
                 -1, false},
        CallCase{"another operation", cbor(map({{"op", text("open")}, {"id", integer(1)}, {"method", text("M")}})), -1,
                 false},
        CallCase{"no method", cbor(map({{"op", text("call")}, {"id", integer(1)}})), -1, false},
        CallCase{"an empty method", cbor(map({{"op", text("call")}, {"id", integer(1)}, {"method", text("")}})), -1,
                 false},
        CallCase{"an id of text", cbor(map({{"op", text("call")}, {"id", text("1")}, {"method", text("M")}})), -1,
                 false},
        CallCase{"an id beyond 64 bits",
                 cbor(map({{"op", text("call")}, {"id", encoded("1bffffffffffffffff")}, {"method", text("M")}})), -1,
                 false},
        CallCase{"an integer beyond 32 bits", cbor(call(array({integer(2147483648)}))), -1, false},
        CallCase{"a number that is not finite", cbor(call(array({encoded("fb7ff0000000000000")}))), -1, false},
        CallCase{"a tag of no date", cbor(call(array({encoded("c11a00000001")}))), -1, false},
        CallCase{"a date out of range", cbor(call(array({encoded("d9940b fb7fefffffffffffff")}))), -1, false},
        CallCase{"a list inside the args", cbor(call(array({array({integer(1)})}))), -1, false},
        CallCase{"text that is not UTF-8", cbor(call(array({encoded("62c328")}))), -1, false},
        CallCase{"text in chunks", cbor(call(array({encoded("7f61616162ff")}))), -1, false},
        CallCase{"a byte after the map", kElevenItems + QByteArray(1, '\0'), -1, false},
        CallCase{"cut short", kElevenItems.chopped(1), -1, false},
        CallCase{"no map", cbor(array({text("call")})), -1, false}));

struct ResultCase
{
    const char* label;
    QByteArray payload;
    bool plain;
};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.label; }

class PlainResultTest : public ::testing::TestWithParam<ResultCase>
{
};

TEST_P(PlainResultTest, GivesWhatTheGeneralWayGivesOrLeavesTheFrameToIt)
{
    const ResultCase& c = GetParam();
    // Same check for results: if the one-pass reader accepts, the general parse must give a
    // ResultReply with the same id and value.
    const std::optional<wire::ResultReply> plain = wire::readPlainResult(c.payload);
    ASSERT_EQ(plain.has_value(), c.plain);
    if (!plain)
        return;
    const auto general = std::get<wire::ResultReply>(wire::parseReply(decodeFrame(c.payload)));
    EXPECT_EQ(plain->id, general.id);
    EXPECT_EQ(plain->value, general.value);
}

// A text, a 70,000-byte blob and a result with no value key are read in one pass; an error reply,
// a value that is a map, and a value given twice are left to the general way.
INSTANTIATE_TEST_SUITE_P(
    Frames, PlainResultTest,
    ::testing::Values(
        ResultCase{"a text", wire::encode(wire::ResultReply{9, Variant(QStringLiteral("taskarions"))}).mid(4), true},
        ResultCase{"a packet", wire::encode(wire::ResultReply{9, Variant(QByteArray(70000, 'p'))}).mid(4), true},
        ResultCase{"no value", cbor(map({{"op", text("result")}, {"id", integer(9)}})), true},
        ResultCase{"an error", wire::encode(wire::ErrorReply{9, 5, QStringLiteral("Access denied")}).mid(4), false},
        ResultCase{"a value of no Variant",
                   cbor(map({{"op", text("result")}, {"id", integer(9)}, {"value", map({{"a", integer(1)}})}})), false},
        ResultCase{
            "a value given twice",
            cbor(map({{"op", text("result")}, {"id", integer(9)}, {"value", integer(1)}, {"value", integer(2)}})),
            false}));

} // namespace
