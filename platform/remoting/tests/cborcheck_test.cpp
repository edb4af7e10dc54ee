// Our own walk judges a frame's bytes before the general decoder sees them: integers beyond 64 bits
// wherever they sit, keys twice in a map, and malformed bytes are refused by the walk itself.
#include "platform/remoting/frame.h"
#include "platform/remoting/remoteerror.h"

#include <QCborArray>
#include <gtest/gtest.h>

using namespace tk::remoting;

namespace {

struct IntegerCase
{
    const char* label;
    const char* cborHex; // the value of key "v"
    bool accepted;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.label; }

// The error decoding a payload raises; code 0 when it is accepted.
RemoteError refusalOf(const QByteArray& payload)
{
    try {
        decodeFrame(payload);
    } catch (const RemoteError& e) {
        return e;
    }
    return RemoteError(QString(), 0);
}

class FrameIntegers : public ::testing::TestWithParam<IntegerCase>
{
};

TEST_P(FrameIntegers, BeyondSixtyFourBitsAreRefused)
{
    // {"v": value}
    const QByteArray payload = QByteArray::fromHex("a16176") + QByteArray::fromHex(GetParam().cborHex);
    if (GetParam().accepted) {
        const QCborMap map = decodeFrame(payload);
        EXPECT_TRUE(map.value(QStringLiteral("v")).isInteger() || map.value(QStringLiteral("v")).isArray()
                    || map.value(QStringLiteral("v")).isTag());
        return;
    }
    const RemoteError e = refusalOf(payload);
    EXPECT_EQ(e.code(), hresult::InvalidData);
    EXPECT_TRUE(e.message().startsWith("Malformed value: ")) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains("outside 64 bits")) << e.message().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, FrameIntegers,
                         ::testing::Values(IntegerCase{"LargestSigned", "1b7fffffffffffffff", true},
                                           IntegerCase{"SmallestSigned", "3b7fffffffffffffff", true},
                                           IntegerCase{"TwoToTheSixtyThree", "1b8000000000000000", false},
                                           IntegerCase{"TwoToTheSixtyFourLessOne", "1bffffffffffffffff", false},
                                           IntegerCase{"BelowSmallestSigned", "3b8000000000000000", false},
                                           IntegerCase{"MinusTwoToTheSixtyFour", "3bffffffffffffffff", false},
                                           IntegerCase{"InsideAnArray", "82011bffffffffffffffff", false},
                                           IntegerCase{"InsideAMap", "a1616b1bffffffffffffffff", false},
                                           IntegerCase{"UnderATag", "d9940b1bffffffffffffffff", false},
                                           IntegerCase{"SmallOnesInAnArray", "820102", true}),
                         [](const auto& info) { return std::string(info.param.label); });

struct RefusalCase
{
    const char* label;
    const char* cborHex; // the value of key "v"
    const char* message; // empty when the value is taken
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.label; }

class FrameIntegerRefusals : public ::testing::TestWithParam<RefusalCase>
{
};

// The refusal names which edge was passed, and only integers are held to 64 bits: a float's bits, a
// tag's number and a text's length may use all 64.
TEST_P(FrameIntegerRefusals, NameTheEdgePassed)
{
    const RemoteError e = refusalOf(QByteArray::fromHex("a16176") + QByteArray::fromHex(GetParam().cborHex));
    EXPECT_EQ(e.message(), QString::fromLatin1(GetParam().message));
    EXPECT_EQ(e.code(), *GetParam().message ? hresult::InvalidData : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, FrameIntegerRefusals,
                         ::testing::Values(RefusalCase{"LargestSigned", "1b7fffffffffffffff", ""},
                                           RefusalCase{"TwoToTheSixtyThree", "1b8000000000000000",
                                                       "Malformed value: integer 9223372036854775808 outside 64 bits"},
                                           RefusalCase{"TwoToTheSixtyFourLessOne", "1bffffffffffffffff",
                                                       "Malformed value: integer 18446744073709551615 outside 64 bits"},
                                           RefusalCase{"SmallestSigned", "3b7fffffffffffffff", ""},
                                           RefusalCase{"BelowSmallestSigned", "3b8000000000000000",
                                                       "Malformed value: a negative integer outside 64 bits"},
                                           RefusalCase{"MinusTwoToTheSixtyFour", "3bffffffffffffffff",
                                                       "Malformed value: a negative integer outside 64 bits"},
                                           RefusalCase{"AfterATakenOne", "821b7fffffffffffffff3b8000000000000000",
                                                       "Malformed value: a negative integer outside 64 bits"},
                                           RefusalCase{"DoubleWithEveryBit", "fbffffffffffffffff", ""},
                                           RefusalCase{"TagOfTheLargestNumber", "dbffffffffffffffff00", ""}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(FrameIntegers, AnItemBudgetCountsNestedItems)
{
    // {"v": [1, [2, 3]]}: the map, its key, the arrays and their integers make 7 items.
    const QByteArray payload = QByteArray::fromHex("a161768201820203");
    EXPECT_EQ(decodeFrame(payload, 7).value(QStringLiteral("v")).toArray().size(), 2);
    EXPECT_THROW(decodeFrame(payload, 6), RemoteError);
}

struct NestingCase
{
    const char* label;
    const char* levelHex; // one level: an array, a map or a tag around what follows
    int levels;
    bool accepted;
};

void PrintTo(const NestingCase& c, std::ostream* os) { *os << c.label; }

class FrameNesting : public ::testing::TestWithParam<NestingCase>
{
};

// Refused as the bytes are read: a million levels cost no more than their bytes, and no stack.
TEST_P(FrameNesting, BeyondAHundredLevelsIsRefused)
{
    // {"v": levels around 0}
    const QByteArray payload = QByteArray::fromHex("a16176")
        + QByteArray::fromHex(GetParam().levelHex).repeated(GetParam().levels - 1) + QByteArray::fromHex("00");
    const RemoteError e = refusalOf(payload);
    if (GetParam().accepted) {
        EXPECT_EQ(e.code(), 0) << e.message().toStdString();
        return;
    }
    EXPECT_EQ(e.code(), hresult::InvalidData);
    EXPECT_EQ(e.message(), "Malformed value: lists, maps and tags nested more than 100 deep");
}

// The frame's own map is the first level.
INSTANTIATE_TEST_SUITE_P(Table, FrameNesting,
                         ::testing::Values(NestingCase{"HundredArrays", "81", 100, true},
                                           NestingCase{"HundredAndOneArrays", "81", 101, false},
                                           NestingCase{"HundredMaps", "a1616b", 100, true},
                                           NestingCase{"HundredAndOneMaps", "a1616b", 101, false},
                                           NestingCase{"HundredAndOneTags", "c6", 101, false},
                                           NestingCase{"ThousandAndTwentyFiveArrays", "81", 1025, false},
                                           NestingCase{"MillionArrays", "81", 1000000, false},
                                           NestingCase{"MillionIndefiniteMaps", "bf616b", 1000000, false},
                                           NestingCase{"MillionTags", "d9940b", 1000000, false}),
                         [](const auto& info) { return std::string(info.param.label); });

struct KeyCase
{
    const char* label;
    QByteArray payload;
    const char* message; // empty when the frame is taken
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.label; }

class FrameKeys : public ::testing::TestWithParam<KeyCase>
{
};

// A reader that looks a name up would take one of the two, another reader the other.
TEST_P(FrameKeys, AKeyTwiceInOneMapIsRefused)
{
    const RemoteError e = refusalOf(GetParam().payload);
    EXPECT_EQ(e.message(), QString::fromLatin1(GetParam().message));
    EXPECT_EQ(e.code(), *GetParam().message ? hresult::InvalidData : 0);
}

// {"k00": 0, "k01": 0, …} with `count` keys, the last one spelt `last`.
QByteArray manyKeys(int count, const char* last)
{
    QByteArray bytes = QByteArray::fromHex("b8") + char(count);
    for (int i = 0; i < count; ++i) {
        const QByteArray key = i == count - 1 ? QByteArray(last) : QByteArray("k") + QByteArray::number(100 + i);
        bytes += char(0x60 + key.size()) + key + char(0);
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrameKeys,
    ::testing::Values(KeyCase{"OpTwice", QByteArray::fromHex("a2626f70646f70656e626f706463616c6c"),
                              "Malformed value: the key \"op\" twice in one map"},
                      KeyCase{"SameNameInAMapInside", QByteArray::fromHex("a16161a1616101"), ""},
                      KeyCase{"NameAgainAfterAMapInside", QByteArray::fromHex("a26161a1616201616102"),
                              "Malformed value: the key \"a\" twice in one map"},
                      KeyCase{"NameAgainInChunks", QByteArray::fromHex("a2626f70017f616f6170ff02"),
                              "Malformed value: the key \"op\" twice in one map"},
                      KeyCase{"IntegerTwice", QByteArray::fromHex("a201000101"),
                              "Malformed value: the key 1 twice in one map"},
                      KeyCase{"NegativeIntegerWrittenLongTwice", QByteArray::fromHex("a22000380001"),
                              "Malformed value: the key -1 twice in one map"},
                      KeyCase{"NameWrittenLongTwice", QByteArray::fromHex("a261610078016101"),
                              "Malformed value: the key \"a\" twice in one map"},
                      KeyCase{"TextAndBytesOfOneSpelling", QByteArray::fromHex("a2616100416101"), ""},
                      KeyCase{"ValueSpeltLikeItsKey", QByteArray::fromHex("a161616161"), ""},
                      KeyCase{"OpenEndedMap", QByteArray::fromHex("bf616100616101ff"),
                              "Malformed value: the key \"a\" twice in one map"},
                      KeyCase{"TaggedValueBetweenKeys", QByteArray::fromHex("a26161c16162616201"), ""},
                      KeyCase{"TwentyDistinctKeys", manyKeys(20, "k999"), ""},
                      KeyCase{"TwentyKeysTheLastRepeatingTheFirst", manyKeys(20, "k100"),
                              "Malformed value: the key \"k100\" twice in one map"}),
    [](const auto& info) { return std::string(info.param.label); });

// 98 maps, each declaring 65,535 pairs, nested in 294 bytes, then an illegal byte: a general decoder
// spends milliseconds building what they declare; the walk refuses the first head, which counts more
// pairs than the bytes after it can hold.
TEST(FrameWalk, MapsDeclaringMorePairsThanTheBytesHoldAreRefusedAtTheirHead)
{
    const QByteArray payload = QByteArray::fromHex("b9ffff").repeated(98) + QByteArray::fromHex("1c");
    ASSERT_EQ(payload.size() + 4, 299);
    const RemoteError e = refusalOf(payload);
    EXPECT_EQ(e.code(), hresult::InvalidData);
    EXPECT_EQ(e.message(), "Malformed frame: Unexpected end of input data (more bytes needed) at byte 0");

    // The same nesting, each map holding the one pair it declares, is a frame.
    const QByteArray whole = QByteArray::fromHex("a16161").repeated(98) + QByteArray::fromHex("00");
    EXPECT_EQ(refusalOf(whole).code(), 0);
}

TEST(FrameWalk, BytesAfterAWholeItemOrAnIllegalByteInsideAreRefusedByTheWalk)
{
    // {"a": 1c}: an argument no head may hold.
    EXPECT_EQ(refusalOf(QByteArray::fromHex("a161611c")).message(),
              "Malformed frame: Invalid CBOR stream: illegal number encoding (future extension) at byte 3");
    EXPECT_EQ(refusalOf(QByteArray::fromHex("a161610100")).message(), "Malformed frame: 1 bytes after the CBOR item");
}

} // namespace
