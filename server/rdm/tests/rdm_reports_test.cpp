/*
 * Tests the reports module directly on the database, without the wire. SetUp seeds clients and
 * orders through an ordinary connection. Each test then builds a TRdm_Reports on its own
 * connection, chooses a selection with Selecionar_Cliente or Selecionar_Todos_Clientes, and reads
 * qry_clientes. nestedOrders fills the order query from the current client row through the
 * module's first detail link, so the client query must stand on a row first.
 */
#include "orderrows.h"
#include "rdmfixture.h"

#include "server/rdm/rdm_reports.h"

using namespace tk::server;

namespace {

// Clients: 3 "Carla" and 1 "Bruno" live, 2 "Ana" deleted, 4 "Dora" live without orders.
// Client 2 has a live order 20 and a deleted order 21; client 1 has orders 10 and 11.
class ReportsModuleTest : public RdmFixture
{
protected:
    void SetUp() override
    {
        RdmFixture::SetUp();
        auto writer = newConnection();
        auto& s = writer->session();
        insertClient(s, 3, "Carla");
        insertClient(s, 1, "Bruno");
        insertClient(s, 2, "Ana", true);
        insertClient(s, 4, "Dora");
        insertOrder(s, {10, at(2026, 3, 1, 8), 1});
        insertOrder(s, {11, at(2026, 3, 2, 9), 1});
        insertOrder(s, {20, at(2026, 3, 1, 10), 2});
        // Order 21 is the deleted order of client 2, which the reports must leave out.
        insertOrder(s, {21, at(2026, 3, 1, 11), 2, 1, true});
    }

    static std::unique_ptr<TRdm_Reports> newReports() { return std::make_unique<TRdm_Reports>(ConnectDatabase()); }

    // The orders nested in the client row the master query stands on.
    static QList<int> nestedOrders(TRdm_Reports& reports)
    {
        const DetailLink link = reports.detailLinks().at(0);
        // Copies each linked master field of the current client row into its detail parameter,
        // then reads the order codes.
        for (const auto& [param, field] : link.paramFromField)
            link.detail->setParam(param, link.master->value(field));
        return fetchCodes(*link.detail, "C_codwork");
    }
};

TEST_F(ReportsModuleTest, BeforeAnySelectionLiveClientsComeByName)
{
    auto reports = newReports();
    // Before any selection, only live clients appear, sorted by name; Ana is deleted and left out.
    EXPECT_EQ(fetchField(reports->qry_clientes, "C_Nome"), (QVariantList{"Bruno", "Carla", "Dora"}));
}

TEST_F(ReportsModuleTest, ADeletedClientIsSelectableAloneWithOnlyItsLiveOrders)
{
    auto reports = newReports();
    reports->Selecionar_Cliente(2);
    auto& client = reports->qry_clientes;
    client.open();
    ASSERT_FALSE(client.eof());
    EXPECT_EQ(client.value("C_Nome").toString(), "Ana");
    // Client 2 is deleted yet can be selected on its own, and of its orders only order 20 is live.
    EXPECT_EQ(nestedOrders(*reports), QList<int>{20});
    client.next();
    EXPECT_TRUE(client.eof());
}

TEST_F(ReportsModuleTest, AClientWithoutOrdersHasAnEmptyNestedSet)
{
    auto reports = newReports();
    reports->Selecionar_Cliente(4);
    reports->qry_clientes.open();
    ASSERT_FALSE(reports->qry_clientes.eof());
    EXPECT_EQ(nestedOrders(*reports), QList<int>{});
    const auto& fields = reports->qry_Order_by_client.fields();
    ASSERT_EQ(fields.size(), 2u) << "the empty set still has its fields";
    EXPECT_EQ(fields[1].type.kind, tk::values::ValueKind::DateTime);
}

TEST_F(ReportsModuleTest, AnUnknownClientSelectsNoRow)
{
    auto reports = newReports();
    reports->Selecionar_Cliente(99);
    EXPECT_TRUE(fetchField(reports->qry_clientes, "C_CodCli").isEmpty());
}

TEST_F(ReportsModuleTest, AllClientsAreTheLiveOnesInKeyOrderEachWithItsOrders)
{
    auto reports = newReports();
    reports->Selecionar_Cliente(2);
    // Selecting all clients after selecting one replaces the earlier selection.
    reports->Selecionar_Todos_Clientes();
    auto& clients = reports->qry_clientes;
    QList<int> codes;
    QList<QList<int>> orders;
    for (clients.open(); !clients.eof(); clients.next()) {
        codes << clients.value("C_CodCli").toInt();
        orders << nestedOrders(*reports);
    }
    clients.close();
    EXPECT_EQ(codes, (QList<int>{1, 3, 4}));
    // The clients come in key order 1, 3, 4, and only client 1 has live orders.
    EXPECT_EQ(orders, (QList<QList<int>>{{10, 11}, {}, {}}));
}

TEST_F(ReportsModuleTest, EachConnectionFetchesItsOwnClients)
{
    auto one = newReports();
    auto two = newReports();
    one->Selecionar_Cliente(3);
    two->Selecionar_Todos_Clientes();
    EXPECT_EQ(fetchCodes(one->qry_clientes, "C_CodCli"), QList<int>{3});
    EXPECT_EQ(fetchCodes(two->qry_clientes, "C_CodCli"), (QList<int>{1, 3, 4}));
}

TEST_F(ReportsModuleTest, NothingCanBeWrittenThroughTheReportsConnection)
{
    auto reports = newReports();
    // The reports session refuses writes both through execute and through a Query. A second
    // connection then confirms that the data is unchanged and all 4 orders remain.
    EXPECT_THROW(reports->session().execute("update clientes set c_nome='X' where c_codcli=1"), tk::db::DbError);
    tk::db::Query update(reports->session());
    update.setSql("delete from taskarions");
    EXPECT_THROW(update.execute(), tk::db::DbError);
    auto check = newConnection();
    EXPECT_EQ(scalar(*check, "select c_nome from clientes where c_codcli=1").toString(), "Bruno");
    EXPECT_EQ(scalar(*check, "select count(*) from taskarions").toInt(), 4);
}

} // namespace
