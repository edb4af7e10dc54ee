/*
 * Checks that a provider's first packet of a selection carries the selection's whole row count,
 * that later packets never repeat it, and that a client list knows the count before it has fetched
 * every row. Each case registers a provider over the work orders that are not excluded and adds
 * the case's number of rows. The first test inserts one more order from another session between
 * the first and second packets, so the count must stay as the first packet saw it. The cases sit
 * at 5,000 and 5,001 rows, on either side of the bound where a list stops being held whole.
 */
#include "clientfixture.h"

#include "platform/dataset/packet.h"
#include "platform/provider/provider.h"

using namespace tk::dataset;

namespace {

// A list is held whole up to 5,000 rows; a larger one is found again from its last row at each packet.
// Either is counted whole with its first packet.
struct SelectionCase
{
    const char* name;
    int rows;
    // When the second packet asks for the rest, one extra row is expected for this case, e.g.
    // 5,001 rows give 5001 - 10 + 1 = 4992 rows.
    bool laterRowsListed; // an order registered after the first packet is listed when the list reaches it
    // A value of 0 asks for no rows, so that packet is expected to be empty.
    int secondPacket; // rows asked for next (-1: the rest)
};

class SelectionCountTest : public ClientFixture, public testing::WithParamInterface<SelectionCase>
{
protected:
    // The provider is registered before the rows are added, and GetParam() is already usable in
    // the fixture's constructor.
    SelectionCountTest()
    {
        addProvider("dsp_Taskarions", workOrderListSql("where wk.c_excluido=false"), {"C_CodWork"});
        addWorkOrders(GetParam().rows);
    }

    Provider& dsp() { return providers.provider("dsp_Taskarions"); }
};

TEST_P(SelectionCountTest, TheCountIsOfTheSelectionAsItsFirstPacketSawIt)
{
    const SelectionCase& c = GetParam();
    // Only 10 rows come back, yet the count must equal every row of the case.
    const QCborMap first = mapOf(dsp().getRecords(10, true));
    EXPECT_EQ(packetRows(first).size(), 10);
    EXPECT_EQ(first.value("count").toInteger(), c.rows);

    auto other = openSession();
    // This insert happens after the first packet, so it must never change the count; whether the
    // row appears in later packets depends on laterRowsListed.
    execOn(*other, "insert into taskarions (c_codwork, c_excluido) values (99999, false)");
    const QCborMap second = mapOf(dsp().getRecords(c.secondPacket, false));
    const int later = c.laterRowsListed ? 1 : 0;
    // Worked expectations: "HeldWholeAndReadToTheEnd" gives 5000 - 10 + 0 = 4990,
    // "TooLargeAndReadToTheEnd" gives 5001 - 10 + 1 = 4992, and "OneRowTooManyToHold" asks for 0
    // rows and gets 0.
    EXPECT_EQ(packetRows(second).size(), c.secondPacket < 0 ? c.rows - 10 + later : c.secondPacket);
    EXPECT_FALSE(second.contains(QStringLiteral("count"))) << "the count goes once";
    // A third packet is asked for only while the second has not reached the end, and it must not
    // bring the count back.
    if (!second.value("eof").toBool()) {
        EXPECT_FALSE(mapOf(dsp().getRecords(10, false)).contains(QStringLiteral("count")));
    }
}

TEST_P(SelectionCountTest, ASelectionFetchedWholeAtOnceCarriesItsCount)
{
    // A request for -1 rows fetches the whole selection, so this single packet has to carry the
    // count itself.
    const QCborMap only = mapOf(dsp().getRecords(-1, true));
    EXPECT_TRUE(only.value("eof").toBool());
    EXPECT_EQ(packetRows(only).size(), GetParam().rows);
    EXPECT_EQ(only.value("count").toInteger(), GetParam().rows) << "no packet follows to bring the count";
}

TEST_P(SelectionCountTest, AClientListKnowsTheWholeCountWithoutFetchingMoreRows)
{
    ClientDataSet list;
    attach(list, "dsp_Taskarions", 10);
    list.open();
    EXPECT_EQ(list.selectionCount(), GetParam().rows);
    EXPECT_EQ(list.recordCount(), 10);
    EXPECT_FALSE(list.allFetched());
    // Stepping from row 9 to row 10 goes past the 10 fetched rows, so the next 10 are fetched and
    // the eleventh row holds c_codwork 11.
    list.moveTo(9);
    list.next();
    EXPECT_EQ(list.recordCount(), 20);
    EXPECT_EQ(list.value("c_codwork").toInt(), 11);
    EXPECT_EQ(list.selectionCount(), GetParam().rows);
    // Going to the last row fetches everything, and the count stays the one the first packet gave.
    list.last();
    EXPECT_EQ(list.selectionCount(), GetParam().rows);
    EXPECT_EQ(list.recordCount(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Selections, SelectionCountTest,
                         testing::Values(SelectionCase{"HeldWhole", 5000, false, 10},
                                         SelectionCase{"HeldWholeAndReadToTheEnd", 5000, false, -1},
                                         SelectionCase{"OneRowTooManyToHold", 5001, true, 0},
                                         SelectionCase{"TooLargeAndReadToTheEnd", 5001, true, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
