// A nested dataset over a real provider: it shows the rows of its master's current row, with its own
// filter and calculated fields, as the master moves and when the master opens again.
#include "clientfixture.h"

using namespace tk::dataset;

namespace {

class ClientNestedTest : public ClientFixture
{
protected:
    // This can use db because base-class members are constructed before this class's members.
    tk::db::Query items{*db};
    ClientDataSet orders;
    ClientDataSet* lines = nullptr;

    ClientNestedTest()
    {
        addWorkOrders(3);
        // The items are inserted out of order, so the rows shown depend on the query's order by
        // C_SeqItem. Only rows with C_Status 1 pass the filter.
        exec("insert into items values (2, 2, 'o2 valve', 1, 'x', false), (1, 1, 'o1 pump', 1, 'y', false), "
             "(3, 1, 'o3 belt', 2, 'z', false), (1, 2, 'o1 seal', 2, 'w', false), (1, 3, 'o1 hose', 1, 'v', false), "
             "(2, 1, 'o2 gear', 1, 'u', false)");
        Provider& p = addProvider("dsp_r", "select C_CodWork from taskarions order by C_CodWork");
        items.setSql("select C_CodOrder, C_SeqItem, C_Description, C_Status from items\n"
                     "where C_CodOrder = :C_CodWork order by C_SeqItem");
        p.addDetail("qry_r_items", items);
        attach(orders, "dsp_r");
        lines = orders.nestedDataSet("qry_r_items");
        lines->addCalculatedField("label", ValueKind::String, 50);
        lines->setOnCalcFields(
            [](ClientDataSet& ds) { ds.setValue("label", ds.value("C_Description").toString().toUpper()); });
        // The filter and the calculated field are set before the master opens, and they must hold
        // for every master row.
        lines->setFilter("C_Status=1");
    }

    // "description/label" of each visible nested row.
    QStringList shown() const
    {
        QStringList out;
        for (int r = 0; r < lines->recordCount(); ++r)
            out << lines->valueAt(r, lines->fieldIndex("C_Description")).toString() + '/'
                    + lines->valueAt(r, lines->fieldIndex("label")).toString();
        return out;
    }
};

TEST_F(ClientNestedTest, MovingTheMasterShowsItsOwnRowsWithFilterAndCalculatedFieldsKept)
{
    orders.open();
    QList<QStringList> seen;
    // The walk goes forward until eof and then back until bof, recording what the nested dataset
    // shows at each order.
    for (orders.first(); !orders.eof(); orders.next())
        seen << shown();
    for (orders.last(); !orders.bof(); orders.prior())
        seen << shown();
    const QStringList o1{"o1 pump/O1 PUMP", "o1 hose/O1 HOSE"}, o2{"o2 gear/O2 GEAR", "o2 valve/O2 VALVE"}, o3{};
    // Order 1 keeps pump and hose and drops the seal, which has status 2. Order 2 shows gear
    // before valve because of C_SeqItem. Order 3's only item, the belt, is filtered out.
    EXPECT_EQ(seen, (QList<QStringList>{o1, o2, o3, o3, o2, o1}));
    lines->setFilter("");
    // The walk ended on order 1, whose three items include the seal once the filter is cleared.
    EXPECT_EQ(lines->recordCount(), 3) << "order 1 with its filtered-out seal";
}

TEST_F(ClientNestedTest, TheMasterOpeningAgainWithOtherDetailFieldsGivesTheNestedDatasetThoseFields)
{
    orders.open();
    // A negative index means the field is absent.
    EXPECT_LT(lines->fieldIndex("C_Information"), 0);
    orders.close();
    EXPECT_FALSE(lines->isActive());
    items.setSql("select C_CodOrder, C_SeqItem, C_Description, C_Status, C_Information from items\n"
                 "where C_CodOrder = :C_CodWork order by C_SeqItem desc");
    orders.open();
    orders.next();
    ASSERT_GE(lines->fieldIndex("C_Information"), 0);
    EXPECT_EQ(lines->fields().count(), 6) << "five data fields and the calculated one";
    // Order 2 in descending C_SeqItem order puts valve (seq 2) before gear (seq 1).
    EXPECT_EQ(shown(), (QStringList{"o2 valve/O2 VALVE", "o2 gear/O2 GEAR"}));
    // The current row is the valve, whose C_Information is "x".
    EXPECT_EQ(lines->value("C_Information").toString(), "x");
}

} // namespace
