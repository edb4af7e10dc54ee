/*
 * Drives the data providers of a real server over the wire. Each test signs a SocketConnection in,
 * wraps it in a RemoteProviderAccess, opens a ClientDataSet on a provider by name, and then
 * fetches, edits or applies updates through it. Calls such as Selecionar_Items_Taskarion set what
 * a provider selects for that one connection, so they come before the data set is opened. What
 * reached the database is read back through a separate ConnectDatabase session, not through the
 * data set.
 */
#include "server/testsupport/wireserver.h"

#include "platform/dataset/cborvalues.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/packet.h"
#include "platform/dataset/remote/remoteprovideraccess.h"

#include <QDateTime>

#include "platform/db/query.h"

using tk::dataset::ClientDataSet;
using tk::remoting::Variant;

namespace {

class ProvidersWireTest : public WireServerFixture
{
protected:
    // A connection signed in as the first administrator, with every right.
    std::unique_ptr<tk::remoting::SocketConnection> admin()
    {
        auto c = connect();
        // Registers the first administrator; other connections later sign in as admin with the
        // password pw.
        c->call("Administrador_cadastrado_ok", {QString("Admin"), QString("admin"), QString("pw")});
        return c;
    }

    // The data set keeps a pointer to the access, so the access must outlive it. Callers declare
    // the access first, so it is destroyed last.
    static std::unique_ptr<ClientDataSet> open(tk::dataset::ProviderAccess& access, const QString& provider)
    {
        auto ds = std::make_unique<ClientDataSet>();
        ds->setProvider(&access, provider);
        ds->open();
        return ds;
    }

    void exec(const QString& sql) { tk::server::ConnectDatabase()->execute(sql); }
};

TEST_F(ProvidersWireTest, AFreshWorkOrderListIsEmptyWithAllItsFields)
{
    auto c = admin();
    tk::dataset::RemoteProviderAccess access(*c);
    auto list = open(access, "dsp_Taskarions");
    EXPECT_EQ(list->recordCount(), 0);
    // All 17 fields arrive even with no rows, and the test expects a name in capitals to be found
    // as well as one in lower case.
    EXPECT_EQ(list->fields().count(), 17);
    EXPECT_GE(list->fieldIndex("c_nome"), 0);
    EXPECT_GE(list->fieldIndex("C_CODUSUEXCLUIDO"), 0);
}

TEST_F(ProvidersWireTest, EachConnectionFetchesItsOwnSelection)
{
    // Order 1 gets one item and order 2 gets two, so the counts below tell the two selections
    // apart.
    exec("insert into items (c_codorder, c_seqitem, c_description, c_excluido) values (1, 1, 'one', false), "
         "(2, 1, 'two-a', false), (2, 2, 'two-b', false)");
    auto a = admin();
    auto b = connect();
    ASSERT_EQ(b->call("usuario_valido", {QString("admin"), QString("pw")}), Variant(true));
    // Both connections select before either one opens, and each open then sees only the order its
    // own connection selected.
    a->call("Selecionar_Items_Taskarion", {1});
    b->call("Selecionar_Items_Taskarion", {2});
    tk::dataset::RemoteProviderAccess accessA(*a), accessB(*b);
    auto itemsA = open(accessA, "dsp_items");
    auto itemsB = open(accessB, "dsp_items");
    EXPECT_EQ(itemsA->recordCount(), 1);
    EXPECT_EQ(itemsB->recordCount(), 2);
    EXPECT_EQ(itemsA->value("c_description").toString(), "one");
}

TEST_F(ProvidersWireTest, AnUnsignedConnectionCannotApplyAndNothingIsWritten)
{
    exec("insert into status (c_codstatus, c_nome, c_excluido) values (1, 'Open', false)");
    auto signedIn = admin();
    tk::dataset::RemoteProviderAccess adminAccess(*signedIn);
    // The field list comes from the signed-in connection, so the delta is well formed and only the
    // sign-in state decides the outcome.
    const tk::dataset::Fields fields = tk::dataset::readPacket(adminAccess.getRecords("dsp_status", 0, true)).fields;
    // A modify that finds the row by c_codstatus 1 and sets c_nome.
    tk::dataset::Change change{tk::dataset::ChangeKind::Modify, {}, {}};
    change.oldValues.set("c_codstatus", 1);
    change.newValues.set("c_nome", QString("Changed"));
    auto c = connect();
    tk::dataset::RemoteProviderAccess access(*c);
    EXPECT_EQ(remoteError([&] { access.applyUpdates("dsp_status", tk::dataset::writeDelta(fields, {change}), 0); }),
              "Access denied! Contact administrator");
    // Reopened through the administrator, the row still shows its original name.
    auto again = open(adminAccess, "dsp_status");
    EXPECT_EQ(again->value("c_nome").toString(), "Open");
}

TEST_F(ProvidersWireTest, WhereAllRefusesARowChangedMeanwhileWhereKeyDoesNot)
{
    exec("insert into clientes (c_codcli, c_nome, c_cidade, c_excluido) values (1, 'Acme', 'Lisbon', false)");
    exec("insert into techs (c_codtech, c_nome, c_cidade, c_excluido) values (1, 'Ann', 'Lisbon', false)");
    auto c = admin();
    tk::dataset::RemoteProviderAccess access(*c);
    auto clients = open(access, "dsp_clientes");
    auto techs = open(access, "dsp_techs");
    // Another user changes another column of both rows meanwhile.
    exec("update clientes set c_cidade='Porto'");
    exec("update techs set c_cidade='Porto'");

    for (auto* ds : {clients.get(), techs.get()}) {
        ds->edit();
        ds->setValue("c_nome", QString("New name"));
        ds->post();
    }
    // The lookup for this row still carries c_cidade Lisbon, which the row no longer has, so one
    // row is refused.
    EXPECT_EQ(clients->applyUpdates(0), 1) << "every column takes part in finding the client";
    EXPECT_EQ(techs->applyUpdates(0), 0) << "only the key finds the technician";
    auto db = tk::server::ConnectDatabase();
    tk::db::Query q(*db);
    q.setSql("select (select c_nome from clientes) || '/' || (select c_nome from techs)");
    q.open();
    // Acme kept its old name, while the technician took the new one.
    EXPECT_EQ(q.value(0).toString(), "Acme/New name");
}

TEST_F(ProvidersWireTest, ARefusedBatchLeavesNothing)
{
    auto c = admin();
    tk::dataset::RemoteProviderAccess access(*c);
    auto status = open(access, "dsp_status");
    status->append();
    status->setValue("c_codstatus", 10);
    status->setValue("c_nome", QString("Kept?"));
    status->post();
    status->append();
    status->setValue("c_codstatus", 11);
    status->setValue("c_nome", QString("Refused"));
    status->post();
    exec("insert into status (c_codstatus, c_nome) values (12, 'x')"); // a row the client never saw
    status->first();
    ASSERT_TRUE(status->locate("c_codstatus", 11));
    // Renumbering the row onto an existing key makes its insert fail.
    status->edit();
    // Row 11 is still a pending insert, so this edit changes the key that insert will write to 12,
    // and the direct insert above already holds 12.
    status->setValue("c_codstatus", 12);
    status->post();
    // At least one error is reported for the batch, and the insert of 10 in the same batch is not
    // expected to survive.
    EXPECT_GE(status->applyUpdates(0), 1);
    auto db = tk::server::ConnectDatabase();
    tk::db::Query q(*db);
    q.setSql("select count(*) from status where c_codstatus in (10, 11)");
    q.open();
    EXPECT_EQ(q.value(0).toInt(), 0) << "the good insert of the same batch was rolled back too";
}

TEST_F(ProvidersWireTest, ASecondItemWithTheSameNumberIsRefusedAndTheFirstStaysEditable)
{
    exec("insert into items (c_codorder, c_seqitem, c_description, c_excluido) values (1, 1, 'first', false)");
    auto c = admin();
    c->call("Selecionar_Items_Taskarion", {1});
    tk::dataset::RemoteProviderAccess access(*c);
    auto items = open(access, "dsp_items");
    items->append();
    items->setValue("c_codorder", 1);
    items->setValue("c_seqitem", 1);
    items->setValue("c_description", QString("second"));
    items->post();
    // One refusal, because the new row repeats order 1, item 1.
    EXPECT_EQ(items->applyUpdates(0), 1);
    EXPECT_FALSE(items->firstRefusal().isEmpty());
    // Drops the refused insert from the pending changes, so no leftover delta goes with the next
    // apply.
    items->cancelUpdates();

    // Reopening through the same access shows only the original row.
    auto again = open(access, "dsp_items");
    ASSERT_EQ(again->recordCount(), 1);
    again->edit();
    again->setValue("c_description", QString("edited"));
    again->post();
    EXPECT_EQ(again->applyUpdates(0), 0);
    auto db = tk::server::ConnectDatabase();
    tk::db::Query q(*db);
    q.setSql("select group_concat(c_description) from items where c_codorder=1 and c_seqitem=1");
    q.open();
    // group_concat over the key would list two descriptions if the second item had been kept; only
    // the one edited row is there.
    EXPECT_EQ(q.value(0).toString(), "edited");
}

TEST_F(ProvidersWireTest, NoPasswordOrHashLeavesTheServer)
{
    auto c = admin();
    tk::dataset::RemoteProviderAccess access(*c);
    auto users = open(access, "dsp_users");
    ASSERT_EQ(users->recordCount(), 1);
    // The password column reaches the client empty.
    EXPECT_TRUE(users->value("C_password").toString().isEmpty());
    users->edit();
    users->setValue("C_Nome", QString("Renamed"));
    users->post();
    // The delta carries the empty password from the fetched row, yet the server keeps the stored
    // hash. The sign-in below, with both values in capitals, is expected to succeed.
    ASSERT_EQ(users->applyUpdates(0), 0);
    EXPECT_EQ(c->call("usuario_valido", {QString("ADMIN"), QString("PW")}), Variant(true))
        << "an apply that leaves the password empty keeps it";
}

TEST_F(ProvidersWireTest, TheReportPacketNestsItemsAndLines)
{
    exec("insert into taskarions (c_codwork, c_codcli, c_excluido) values (5, 1, false)");
    exec("insert into items (c_codorder, c_seqitem, c_description, c_excluido) values (5, 1, 'Pump', false)");
    // One supply of quantity 2 at a price of 3.5; the price comes back as 3.5, not multiplied by
    // the quantity.
    exec("insert into suplies (c_codorder, c_seqitem, c_seqsuplie, c_qtde, c_preco, c_excluido) values (5, 1, 1, 2, "
         "3.5, false)");
    auto c = admin();
    c->call("Selecionar_rel_Taskarion", {5});
    tk::dataset::RemoteProviderAccess access(*c);
    auto report = open(access, "dsp_r_taskarions");
    ASSERT_EQ(report->recordCount(), 1);
    // Nested data sets hang under the master row: items under the order, and supplies and services
    // under each item. A lookup can return null, hence these checks.
    ClientDataSet* items = report->nestedDataSet("qry_r_items");
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->recordCount(), 1);
    EXPECT_EQ(items->value("c_description").toString(), "Pump");
    ClientDataSet* parts = items->nestedDataSet("qry_r_suplies");
    ASSERT_NE(parts, nullptr);
    ASSERT_EQ(parts->recordCount(), 1);
    EXPECT_EQ(parts->value("C_preco").toDouble(), 3.5);
    // No service rows were inserted, so this nested set is expected to exist but to be empty.
    EXPECT_EQ(items->nestedDataSet("qry_r_workservices")->recordCount(), 0);
}

TEST_F(ProvidersWireTest, TheReportsConnectionNestsEachClientsLiveOrders)
{
    exec("insert into clientes (c_codcli, c_nome, c_excluido) values (1, 'Acme', false), (2, 'Idle', false)");
    exec("insert into taskarions (c_codwork, c_codcli, c_excluido) values (1, 1, false), (2, 1, true)");
    // Only registers the administrator; the connection it returns is dropped at once.
    admin();
    // A connection to the reports object instead of the default one.
    auto c = connect(tk::iface::kRdm_Reports);
    ASSERT_EQ(c->call("usuario_valido", {QString("admin"), QString("pw")}), tk::remoting::Variant(true));
    c->call("Selecionar_Todos_Clientes");
    tk::dataset::RemoteProviderAccess access(*c);
    auto clients = open(access, "dts_clientes");
    ASSERT_EQ(clients->recordCount(), 2);
    // Client 1 has orders 1 and 2, but order 2 is deleted, so only one nests. Client 2 has no
    // orders.
    EXPECT_EQ(clients->nestedDataSet("qry_Order_by_client")->recordCount(), 1);
    clients->next();
    EXPECT_EQ(clients->nestedDataSet("qry_Order_by_client")->recordCount(), 0);
}

} // namespace

namespace {

TEST_F(ProvidersWireTest, ALargeSelectionIsFetchedPacketByPacketWhileTheConnectionWrites)
{
    auto db = tk::server::ConnectDatabase();
    for (int w = 1; w <= 25; ++w)
        db->execute(QStringLiteral("insert into taskarions (c_codwork, c_excluido) values (%1, false)").arg(w));
    auto c = admin();
    c->call("Filtrar_Ordens_entre_numeros", {1, 1000});
    tk::dataset::RemoteProviderAccess access(*c);
    ClientDataSet list;
    list.setProvider(&access, "dsp_Taskarions");
    // Ten rows per packet: the 25 rows arrive as 10, then 20, then all 25.
    list.setPacketRecords(10);
    list.open();
    EXPECT_EQ(list.recordCount(), 10);
    // selectionCount reports the whole selection while only the first packet is held.
    EXPECT_EQ(list.selectionCount(), 25);
    // The connection writes between packets; the open selection must neither block it nor break.
    EXPECT_EQ(c->call("Nova_Chave", {QString("TASKARIONS")}), Variant(1));
    EXPECT_TRUE(list.fetchMore());
    EXPECT_EQ(list.recordCount(), 20);
    list.fetchAll();
    EXPECT_EQ(list.recordCount(), 25);
}

} // namespace
