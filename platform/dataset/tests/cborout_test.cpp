// Heads written apart from the stream writer must be the shortest form CBOR readers expect, so that
// rows encoded apart and joined read back as the list they were.
#include "platform/dataset/cborout.h"
#include "platform/dataset/packet.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace tk::dataset;

namespace {

// One head to write, an array or a map of count entries, and the bytes expected, in hex.
struct HeadCase
{
    bool map;
    quint64 count;
    const char* hex;
};

// Lets gtest name each case as "array of 24" in its output.
void PrintTo(const HeadCase& c, std::ostream* os) { *os << (c.map ? "map of " : "array of ") << c.count; }

class CborHeadTest : public ::testing::TestWithParam<HeadCase>
{
};

TEST_P(CborHeadTest, IsTheShortestForm)
{
    detail::CborOut out;
    if (GetParam().map)
        out.startMap(GetParam().count);
    else
        out.startArray(GetParam().count);
    EXPECT_EQ(out.bytes().toHex(), QByteArray(GetParam().hex));
}

// Counts sit on each side of a CBOR length boundary: up to 23 fits in the first byte, 24 to 255
// take one extra byte, up to 65535 two, up to 4294967295 four, and beyond that eight; the two map
// cases show the same rule with the map's major type.
INSTANTIATE_TEST_SUITE_P(Counts, CborHeadTest,
                         ::testing::Values(HeadCase{false, 0, "80"}, HeadCase{false, 23, "97"},
                                           HeadCase{false, 24, "9818"}, HeadCase{false, 255, "98ff"},
                                           HeadCase{false, 256, "990100"}, HeadCase{false, 65535, "99ffff"},
                                           HeadCase{false, 65536, "9a00010000"},
                                           HeadCase{false, 4294967295ULL, "9affffffff"},
                                           HeadCase{false, 4294967296ULL, "9b0000000100000000"},
                                           HeadCase{true, 1, "a1"}, HeadCase{true, 24, "b818"}));

class JoinedRowsTest : public ::testing::TestWithParam<int>
{
};

TEST_P(JoinedRowsTest, ReadBackAsTheRowsWritten)
{
    Fields fields;
    fields.append(FieldDef{QStringLiteral("n"), ValueKind::Integer, 0, false, false, {}});
    fields.append(FieldDef{QStringLiteral("s"), ValueKind::String, 20, false, false, {}});
    std::vector<RowValues> rows;
    for (int i = 0; i < GetParam(); ++i)
        rows.push_back({i * 7, i % 3 ? QVariant(QStringLiteral("r%1").arg(i)) : QVariant()});
    PacketInfo info;
    info.selectionCount = GetParam();
    // The rows go out through writePacket and come back through readPacket, so a wrong array head
    // would shift or lose rows here.
    const DataPacket back = readPacket(writePacket(fields, rows, info));
    ASSERT_EQ(back.rows.size(), rows.size());
    EXPECT_EQ(back.selectionCount, GetParam());
    for (size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(back.rows[i], rows[i]) << "row " << i;
}

// The counts mirror the head boundaries; 70000 needs a four-byte head.
INSTANTIATE_TEST_SUITE_P(Counts, JoinedRowsTest, ::testing::Values(0, 1, 23, 24, 255, 256, 70000));

} // namespace
