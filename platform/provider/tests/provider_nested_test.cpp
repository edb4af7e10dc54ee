// Nested detail rows go to the master row they belong to, in the detail statement's order, however the
// detail rows lie in their tables and however the selection is cut into packets.
#include "platform/dataset/tests/datasetfixture.h"

#include "platform/dataset/packet.h"
#include "platform/provider/provider.h"

#include <ostream>

using namespace tk::dataset;

namespace {

struct PacketCase
{
    int packetRows; // -1: the whole selection in one packet
};

void PrintTo(const PacketCase& c, std::ostream* os) { *os << "packets of " << c.packetRows; }

class ProviderNestedTest : public DataSetFixture, public ::testing::WithParamInterface<PacketCase>
{
protected:
    tk::db::Query master{*db}, items{*db}, suplies{*db};
    Provider report{"dsp_r_taskarions", master};

    ProviderNestedTest()
    {
        addWorkOrders(4);
        // Written out of order and interleaved across orders and items; order 2 has no items, item
        // (3,1) has no parts.
        exec("insert into items values (3, 2, 'o3 i2', 0, '', false), (1, 2, 'o1 i2', 0, '', false), "
             "(4, 1, 'o4 i1', 0, '', false), (3, 1, 'o3 i1', 0, '', false), (1, 1, 'o1 i1', 0, '', false), "
             "(1, 3, 'o1 i3 deleted', 0, '', true)");
        exec("insert into suplies values (1, 2, 2, 0, 1, 1, 'o1 i2 p2', false), (3, 2, 1, 0, 1, 1, 'o3 i2 p1', false), "
             "(1, 1, 1, 0, 1, 1, 'o1 i1 p1', false), (4, 1, 1, 0, 1, 1, 'o4 i1 p1', false), "
             "(1, 2, 1, 0, 1, 1, 'o1 i2 p1', false), (1, 2, 3, 0, 1, 1, 'o1 i2 p3', false)");
        master.setSql("select C_CodWork, C_ShortDescription from taskarions order by C_CodWork desc");
        items.setSql("select C_CodOrder as c_codorder, C_SeqItem, C_Description from items\n"
                     "where C_CodOrder = :C_CODWORK and c_excluido = false order by C_SeqItem");
        // :c_kept names no master field: it keeps the value set here for every row.
        suplies.setSql("select C_Desc from suplies where C_CodOrder = :C_CodOrder and C_SeqItem = :c_seqitem\n"
                       "and C_qtde = :c_kept order by C_SeqSuplie");
        suplies.setParam("c_kept", 1);
        report.addDetail("qry_r_items", items).addDetail("qry_r_suplies", suplies);
    }

    QByteArrayList fetchedPackets()
    {
        QByteArrayList packets{report.getRecords(GetParam().packetRows, true)};
        const Fields fields = readPacket(packets.first()).fields;
        while (!readPacket(packets.last(), &fields).eof)
            packets << report.getRecords(GetParam().packetRows, false);
        return packets;
    }

    // "order: item[part,part] item[] | order: ..." in the order the packets bring them.
    QString fetchedTree()
    {
        std::vector<RowValues> rows;
        DataPacket p = readPacket(report.getRecords(GetParam().packetRows, true));
        const Fields fields = p.fields;
        rows = p.rows;
        while (!p.eof) {
            p = readPacket(report.getRecords(GetParam().packetRows, false), &fields);
            rows.insert(rows.end(), p.rows.begin(), p.rows.end());
        }
        QStringList orders;
        for (const RowValues& order : rows) {
            QStringList itemTexts;
            for (const RowValues& item : *order[2].value<NestedRows>()) {
                QStringList parts;
                for (const RowValues& part : *item[3].value<NestedRows>())
                    parts << part[0].toString();
                itemTexts << QStringLiteral("%1[%2]").arg(item[2].toString(), parts.join(','));
            }
            orders << QStringLiteral("%1: %2").arg(order[0].toInt()).arg(itemTexts.join(' '));
        }
        return orders.join(" | ");
    }
};

TEST_P(ProviderNestedTest, EachMasterRowGetsExactlyItsOwnDetailRowsInTheirOrder)
{
    EXPECT_EQ(fetchedTree(),
              "4: o4 i1[o4 i1 p1] | 3: o3 i1[] o3 i2[o3 i2 p1] | 2:  | "
              "1: o1 i1[o1 i1 p1] o1 i2[o1 i2 p1,o1 i2 p2,o1 i2 p3]");
}

// Without an outgoing-row hook rows go from the cursor into the packet without being kept; the bytes
// must be those of a packet written from kept rows.
TEST_P(ProviderNestedTest, PacketsWrittenStraightFromTheCursorEqualThoseOfKeptRows)
{
    const QByteArrayList straight = fetchedPackets();
    int seen = 0;
    report.setOutgoingRow([&](OutgoingRow&) { ++seen; });
    EXPECT_EQ(fetchedPackets(), straight);
    EXPECT_EQ(seen, 4);
}

TEST_P(ProviderNestedTest, ADetailStatementChangedBetweenFetchesIsFollowed)
{
    fetchedTree();
    items.setSql("select C_CodOrder as c_codorder, C_SeqItem, C_Description from items\n"
                 "where :c_codwork = C_CodOrder and c_excluido = false order by C_SeqItem desc");
    suplies.setParam("c_kept", 2);
    EXPECT_EQ(fetchedTree(), "4: o4 i1[] | 3: o3 i2[] o3 i1[] | 2:  | 1: o1 i2[] o1 i1[]");
}

INSTANTIATE_TEST_SUITE_P(Packets, ProviderNestedTest, ::testing::Values(PacketCase{-1}, PacketCase{1}, PacketCase{3}),
                         [](const auto& info) {
                             return info.param.packetRows < 0 ? std::string("Whole")
                                                              : "Of" + std::to_string(info.param.packetRows);
                         });

} // namespace
