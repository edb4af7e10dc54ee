// Passing over an item reads the heads itself; it must see, refuse and leave behind exactly what a step
// item by item through the reader's own calls does, on good bytes and bad.
#include "platform/values/cborwalk.h"

#include <QVarLengthArray>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

using namespace tk::cbor;

namespace {

// The same pass made of next(), enterContainer() and leaveContainer(), one item at a time.
template<typename Visit>
Passed passStepwise(Reader& reader, int maxLevels, Visit&& visit)
{
    // Holds the level outside each container that has been entered, so leaving the container
    // restores it.
    QVarLengthArray<int, 32> outside;
    int level = 0;
    int tags = 0;
    for (;;) {
        // Stops before any visit once the reader has failed, as passItem does on entry and after a
        // failed step.
        if (reader.lastError() != QCborError::NoError)
            return Passed::Malformed;
        const int depth = level + tags;
        visit(reader, depth);
        // Tags, arrays and maps each open a level. They are refused before the reader moves, so it
        // still stands on the head, where passItem also leaves it for TooDeep.
        const bool opens = reader.isTag() || reader.isArray() || reader.isMap();
        if (opens && depth >= maxLevels)
            return Passed::TooDeep;
        if (reader.isTag()) {
            ++tags;
            // next() moves onto the tagged item, and the count of tags adds to that item's depth.
            reader.next();
            continue;
        }
        tags = 0;
        if (reader.isArray() || reader.isMap()) {
            outside.append(level);
            // The contents sit one level below the container, and the tags in front of it count
            // toward that level.
            level = depth + 1;
            if (!reader.enterContainer())
                return Passed::Malformed;
        } else if (!reader.next()) {
            return Passed::Malformed;
        }
        // After an item, this leaves every container that has run out of items and restores the
        // outer levels. It stops when some container has a next item, or returns Whole once
        // nothing entered here is left open.
        for (;;) {
            if (reader.lastError() != QCborError::NoError)
                return Passed::Malformed;
            if (outside.isEmpty())
                return Passed::Whole;
            if (reader.hasNext())
                break;
            if (!reader.leaveContainer())
                return Passed::Malformed;
            level = outside.back();
            outside.removeLast();
        }
    }
}

// Two traces compare equal only when the reader's type, argument, length, offset and error all
// match.
void describe(std::ostream& out, const Reader& r)
{
    out << "type " << int(r.type()) << " arg " << r.toUnsignedInteger() << (r.isLengthKnown() ? "" : " indefinite")
        << " at " << r.currentOffset() << " error " << int(r.lastError().c);
}

enum class Around { Nothing, List, OpenEndedMap };

// What a pass sees and where it leaves the reader; once the item is passed, what the reader reads after it.
template<typename Pass>
std::string trace(const QByteArray& item, Around around, int maxLevels, Pass pass)
{
    // Wraps the item in bytes that open a container before it and hold more after it. The reader
    // then enters that container, so the pass starts inside one.
    QByteArray bytes = item;
    if (around == Around::List)
        bytes = QByteArray::fromHex("82") + item + QByteArray::fromHex("07");
    else if (around == Around::OpenEndedMap)
        bytes = QByteArray::fromHex("bf") + item + QByteArray::fromHex("07ff");
    Reader reader(bytes);
    if (around != Around::Nothing)
        reader.enterContainer();
    std::ostringstream out;
    const Passed passed = pass(reader, maxLevels, [&](const Reader& r, int depth) {
        out << "visit depth " << depth << ' ';
        describe(out, r);
        out << '\n';
    });
    out << "passed " << int(passed) << ' ';
    describe(out, reader);
    out << '\n';
    // Past a Whole pass, up to four more steps, passing items or leaving the surrounding container
    // once, show that what the reader reads next matches.
    if (passed != Passed::Whole)
        return out.str();
    for (int steps = 0; steps < 4 && reader.lastError() == QCborError::NoError; ++steps) {
        if (reader.hasNext()) {
            out << "then " << int(passStepwise(reader, kMaxNesting, [](const Reader&, int) {})) << ' ';
        } else if (around != Around::Nothing) {
            // The surrounding container is left only once; after that, an empty reader ends the
            // trace.
            out << "leave " << reader.leaveContainer() << ' ';
            around = Around::Nothing;
        } else {
            break;
        }
        describe(out, reader);
        out << '\n';
    }
    return out.str();
}

struct WalkCase
{
    const char* label;
    QByteArray item;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.label; }

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// `levels` of `level` around a zero, each closed by `close`.
QByteArray nested(const char* level, int levels, const char* close = "")
{
    // nested("9f", 2, "ff") gives the bytes 9f 9f 00 ff ff.
    return hex(level).repeated(levels) + hex("00") + hex(close).repeated(levels);
}

class PassItem : public ::testing::TestWithParam<WalkCase>
{
};

// Every case also cut short at each byte, and passed at the top, inside a list and inside an open-ended
// map, with room for no level, for a few, and for kMaxNesting.
TEST_P(PassItem, SeesAndLeavesWhatAStepwisePassDoes)
{
    const QByteArray item = GetParam().item;
    // Every prefix of the item, from the whole item down to no bytes, is tried, so truncation at
    // each byte is checked.
    for (qsizetype cut = item.size(); cut >= 0; --cut) {
        for (const Around around : {Around::Nothing, Around::List, Around::OpenEndedMap}) {
            for (const int maxLevels : {0, 1, 2, 3, kMaxNesting}) {
                const QByteArray bytes = item.first(cut);
                // Both passes start from fresh readers over the same bytes. Comparing the text
                // traces checks every visit, the result, where the reader ends and what follows.
                const std::string expected = trace(bytes, around, maxLevels, [](Reader& r, int levels, auto&& visit) {
                    return passStepwise(r, levels, visit);
                });
                const std::string passed = trace(bytes, around, maxLevels, [](Reader& r, int levels, auto&& visit) {
                    return passItem(r, levels, visit);
                });
                ASSERT_EQ(passed, expected) << "bytes " << bytes.toHex().toStdString() << " around " << int(around)
                                            << " max levels " << maxLevels;
            }
        }
    }
}

// Each label also names its test case, through the last argument. The nested cases at 99, 100 and
// 101 levels sit on either side of kMaxNesting.
INSTANTIATE_TEST_SUITE_P(
    Table, PassItem,
    ::testing::Values(
        WalkCase{"SmallUnsigned", hex("17")}, WalkCase{"OneByteUnsigned", hex("1818")},
        WalkCase{"LargestSigned", hex("1b7fffffffffffffff")}, WalkCase{"TwoToTheSixtyThree", hex("1b8000000000000000")},
        WalkCase{"LargestUnsigned", hex("1bffffffffffffffff")}, WalkCase{"SmallestSigned", hex("3b7fffffffffffffff")},
        WalkCase{"BelowSmallestSigned", hex("3b8000000000000000")},
        WalkCase{"MinusTwoToTheSixtyFour", hex("3bffffffffffffffff")}, WalkCase{"TwoByteNegative", hex("3903e7")},
        WalkCase{"FourByteUnsigned", hex("1a00010000")},
        WalkCase{"Floats", hex("83f93c00fa3f800000fb3ff0000000000000")}, WalkCase{"Simples", hex("85f4f5f6f7f820")},
        WalkCase{"SimpleWrittenLong", hex("f81f")}, WalkCase{"ReservedArguments", hex("831c5d7e")},
        WalkCase{"OpenEndedInteger", hex("1f")}, WalkCase{"OpenEndedTag", hex("df00")},
        WalkCase{"LoneBreak", hex("ff")}, WalkCase{"BreakInAList", hex("8201ff")},
        WalkCase{"Texts", hex("8360616143010203")}, WalkCase{"LongText", hex("7818") + QByteArray(24, 'a')},
        WalkCase{"TextBeyondTheBytes", hex("63616263")}, WalkCase{"TextInChunks", hex("7f6161626263ff01")},
        WalkCase{"BytesInChunks", hex("5f4101420203ff")}, WalkCase{"TextWithAByteChunk", hex("7f4101ff")},
        WalkCase{"ChunkInChunks", hex("7f7f6161ffff")}, WalkCase{"EmptyContainers", hex("8480a09fffbfff")},
        WalkCase{"Mixed", hex("a261619f018202c103ff6162bf6163f6ff")},
        WalkCase{"OpenEndedMapOfOddItems", hex("bf6161ff")}, WalkCase{"ItemsAfterTheItem", hex("0102")},
        WalkCase{"BreakAfterTheItem", hex("01ff")}, WalkCase{"Tags", hex("83c101c1c201d9940b820102")},
        WalkCase{"TagAtTheEnd", hex("c1")}, WalkCase{"TagBeforeABreak", hex("9fc1ff")},
        WalkCase{"TagOnATagBeforeAnEnd", hex("81c1c2")}, WalkCase{"NinetyNineLists", nested("81", 99)},
        WalkCase{"HundredLists", nested("81", 100)}, WalkCase{"HundredAndOneLists", nested("81", 101)},
        WalkCase{"HundredMaps", nested("a1616b", 100)}, WalkCase{"HundredAndOneMaps", nested("a1616b", 101)},
        WalkCase{"HundredTags", nested("c6", 100)}, WalkCase{"HundredAndOneTags", nested("c6", 101)},
        WalkCase{"HundredOpenEndedLists", nested("9f", 100, "ff")},
        WalkCase{"HundredAndOneOpenEndedLists", nested("9f", 101, "ff")},
        WalkCase{"FiftyTaggedLists", nested("c681", 50)},
        WalkCase{"ATagOnFiftyTaggedLists", hex("c6") + nested("c681", 50)},
        WalkCase{"ListCountingMoreThanItsBytes", hex("830102")},
        WalkCase{"ListCountingTwoToTheSixtyThreeAndOne", hex("9b800000000000000101ff")},
        WalkCase{"MapCountingTwoToTheSixtyTwoPairs", hex("bb40000000000000000101ff")},
        WalkCase{"MapCountingPairsThatWrapToOne", hex("bb80000000000000010101ff")}),
    [](const auto& info) { return std::string(info.param.label); });

struct CountCase
{
    const char* label;
    QByteArray bytes;
    qint64 refusedAt; // the head of the container counting too many; -1 when the bytes are whole
};

// gtest prints a case through PrintTo, so a failure shows the label rather than the bytes.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.label; }

class DeclaredCount : public ::testing::TestWithParam<CountCase>
{
};

// Each item takes a byte at least, each pair two: a count beyond the bytes left is refused at the
// container's head, by a pass and by entering it alike, never read as open-ended nor wrapped round.
TEST_P(DeclaredCount, BeyondTheBytesLeftIsCutShort)
{
    // A negative refusedAt marks bytes that both passItem and enterContainer must accept.
    const bool whole = GetParam().refusedAt < 0;
    Reader passed(GetParam().bytes);
    EXPECT_EQ(passItem(passed, kMaxNesting), whole ? Passed::Whole : Passed::Malformed);
    Reader entered(GetParam().bytes);
    EXPECT_EQ(entered.enterContainer(), whole);
    if (!whole) {
        // Only the pass is checked for the error and the offset; from the reader that entered the
        // container, only whether entering succeeded is compared.
        EXPECT_EQ(passed.lastError().c, QCborError::EndOfFile);
        EXPECT_EQ(passed.currentOffset(), GetParam().refusedAt);
    }
}

// Offset 1 in the last case is the head of the inner container, which counts beyond the bytes
// left; every other refused case is refused at its first head.
INSTANTIATE_TEST_SUITE_P(Table, DeclaredCount,
                         ::testing::Values(CountCase{"ListOfOneByteItemsFillingTheBytes", hex("83010203"), -1},
                                           CountCase{"ListCountingOneMoreThanTheBytesLeft", hex("84010203"), 0},
                                           CountCase{"MapOfPairsFillingTheBytes", hex("a201020304"), -1},
                                           CountCase{"MapCountingOneMorePairThanTheBytesHold", hex("a30102030405"), 0},
                                           CountCase{"ListOfTwoToTheSixtyThree", hex("9b800000000000000001ff"), 0},
                                           CountCase{"ListOfTwoToTheSixtyThreeAndOne", hex("9b800000000000000101ff"),
                                                     0},
                                           CountCase{"ListOfTheLargestCount", hex("9bffffffffffffffff01ff"), 0},
                                           CountCase{"MapOfTwoToTheSixtyTwoPairs", hex("bb40000000000000000101ff"), 0},
                                           CountCase{"MapOfPairsThatWrapToOne", hex("bb80000000000000010101ff"), 0},
                                           CountCase{"MapOfPairsThatWrapToNone", hex("bb8000000000000000ff"), 0},
                                           CountCase{"ListInAListCountingBeyondTheBytes", hex("8199010000"), 1}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
