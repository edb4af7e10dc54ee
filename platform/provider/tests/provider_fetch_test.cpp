/*
 * Tests fetching through a Provider over the fixture's work-order list: field definitions, packets
 * that continue a selection, how a list left open between packets is held, row requests,
 * outgoing-row hooks, nested detail packets, and the SQL helpers firstFromTable,
 * withoutFinalOrderBy and finalOrderBy. getRecords(count, fresh) starts a selection when fresh is
 * true and continues it when false; a count of -1 asks for every remaining row. Its bytes are
 * decoded with mapOf or readPacket. A second session from openSession plays another user writing
 * between packets. checkpointCompletes tells whether the provider still holds a read snapshot.
 */
#include "platform/dataset/tests/datasetfixture.h"

#include "platform/dataset/cborvalues.h"
#include "platform/dataset/packet.h"
#include "platform/provider/provider.h"
#include "platform/provider/sqlfrom.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

using namespace tk::dataset;

namespace {

// Every test starts from the fixture's default work-order list with C_CodWork as its only key.
class ProviderFetchTest : public DataSetFixture
{
protected:
    tk::db::Query qry{*db};
    Provider dsp{"dsp_Taskarions", qry};

    ProviderFetchTest()
    {
        qry.setSql(workOrderListSql());
        dsp.setKeyFields({"C_CodWork"});
    }

    // Decodes the packet bytes and takes each row's first column, C_CodWork in this list, as an
    // int.
    static QList<int> codes(const QByteArray& bytes) { return codes(mapOf(bytes)); }

    // Another connection empties the write-ahead log: no reader holds a snapshot that needs it.
    bool checkpointCompletes()
    {
        // The checkpoint runs on a separate session, so only a snapshot held by the provider's
        // connection can block it.
        auto other = openSession();
        tk::db::Query q(*other);
        q.setSql("PRAGMA wal_checkpoint(TRUNCATE)");
        q.open();
        // wal_checkpoint returns a busy flag, the log's frame count and the checkpointed frame
        // count. A zero busy flag and a zero log count mean nothing blocked the checkpoint and the
        // log is empty.
        const bool done = q.value(0).toInt() == 0 && q.value(1).toInt() == 0;
        q.close();
        // TRUNCATE also cuts the log file to zero bytes, which its size confirms.
        return done && QFileInfo(dir.filePath("test.db-wal")).size() == 0;
    }

    static QList<int> codes(const QCborMap& packet)
    {
        QList<int> out;
        // The rows come from the decoded map's packet rows, in the order the packet lists them.
        for (const QCborValue& row : packetRows(packet))
            out << int(row.toArray().at(0).toInteger());
        return out;
    }
};

TEST_F(ProviderFetchTest, FreshListSelectingNothingIsEmptyWithAllItsFields)
{
    addWorkOrders(3);
    // With the default list and three orders, the first packet holds no rows and is at its end,
    // yet still carries all field definitions.
    const QCborMap packet = mapOf(dsp.getRecords(10, true));
    const DataPacket p = readPacket(cbor(packet));
    EXPECT_TRUE(p.rows.empty());
    EXPECT_TRUE(p.eof);
    EXPECT_EQ(p.selectionCount, 0);
    // Seventeen fields with their kinds and string sizes, and only C_CodWork is marked as a key,
    // matching setKeyFields.
    ASSERT_EQ(p.fields.count(), 17);
    EXPECT_EQ(p.fields.at(0).name, "C_CodWork");
    EXPECT_TRUE(p.fields.at(0).key);
    EXPECT_EQ(p.fields.at(p.fields.require("c_nome")).kind, ValueKind::String);
    EXPECT_EQ(p.fields.at(p.fields.require("c_nome")).size, 50);
    EXPECT_EQ(p.fields.at(p.fields.require("C_ShortDescription")).size, 250);
    EXPECT_EQ(p.fields.at(p.fields.require("c_dataexcluido")).kind, ValueKind::DateTime);
    EXPECT_EQ(p.fields.at(p.fields.require("C_Agendado")).kind, ValueKind::Boolean);
    int keys = 0;
    for (const FieldDef& f : p.fields)
        keys += f.key ? 1 : 0;
    EXPECT_EQ(keys, 1);
}

TEST_F(ProviderFetchTest, PacketsContinueTheOpenSelectionAndCountItFromTheFirst)
{
    addWorkOrders(25);
    qry.setSql(workOrderListSql("where wk.c_excluido=false"));
    // The first packet of a fresh fetch carries the whole selection's count, 25, and is not at its
    // end after 10 rows.
    const QCborMap first = mapOf(dsp.getRecords(10, true));
    EXPECT_EQ(first.value("count").toInteger(), 25);
    EXPECT_FALSE(first.value("eof").toBool());
    EXPECT_EQ(codes(first), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // Another session removes rows the list has not reached yet; the open selection still delivers
    // them in order, as a re-run with an offset would not.
    auto other = openSession();
    execOn(*other, "delete from taskarions where c_codwork between 11 and 15");

    // Continuing packets carry neither field definitions nor a count.
    const QCborMap second = mapOf(dsp.getRecords(10, false));
    EXPECT_FALSE(second.contains(QStringLiteral("fields")));
    EXPECT_FALSE(second.contains(QStringLiteral("count")));
    EXPECT_EQ(codes(second), (QList<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    // -1 delivers the remaining five rows and sets eof, after which the query is closed.
    const QCborMap rest = mapOf(dsp.getRecords(-1, false));
    EXPECT_EQ(codes(rest), (QList<int>{21, 22, 23, 24, 25}));
    EXPECT_TRUE(rest.value("eof").toBool());
    EXPECT_FALSE(qry.isOpen()) << "the query is closed after its last row";
    // A selection that reached its end cannot be continued; the call must fail.
    EXPECT_NE(errorOf([&] { dsp.getRecords(10, false); }), "no error");

    // A fresh fetch starts over with what is in force now.
    const QCborMap again = mapOf(dsp.getRecords(10, true));
    // A fresh fetch runs the statement again: with orders 11 to 15 deleted, it counts 25 - 5 = 20.
    EXPECT_EQ(again.value("count").toInteger(), 20);
    EXPECT_EQ(codes(again).first(), 1);
}

// An open read snapshot keeps SQLite from emptying its write-ahead log, which then grows with every
// commit of every client for as long as the list stays open.
TEST_F(ProviderFetchTest, AListLeftOpenBetweenPacketsKeepsNoSnapshotAndSkipsOrRepeatsNoRow)
{
    addWorkOrders(25);
    auto other = openSession();
    qry.setSql(workOrderListSql("where wk.c_excluido=false"));
    // The first packet takes 10 of the 25 rows.
    ASSERT_EQ(codes(dsp.getRecords(10, true)).size(), 10);
    // Another session inserts order 999 after the first packet.
    execOn(*other, "insert into taskarions (c_codwork, c_excluido) values (999, false)");
    // The checkpoint completes while the list is still open, so no snapshot is being held.
    EXPECT_TRUE(checkpointCompletes()) << "a small list is read whole at once";
    const QCborMap rest = mapOf(dsp.getRecords(-1, false));
    // The 15 remaining rows (25 - 10) are the selection as it stood at its first packet; 999,
    // added later, is not among them.
    EXPECT_EQ(codes(rest).size(), 15) << "it delivers the selection as it was at its first packet";
    EXPECT_TRUE(rest.value("eof").toBool());

    // A large list: every packet is found again from the last row sent.
    addWorkOrders(6000, 1000);
    const QCborMap first = mapOf(dsp.getRecords(10, true));
    // The count covers 25 + 1 (order 999) + 6000 = 6026 rows.
    EXPECT_EQ(first.value("count").toInteger(), 6026) << "the whole selection is counted with the first rows";
    QList<int> fetched = codes(first);
    ASSERT_EQ(fetched.size(), 10);
    QList<int> expected;
    for (int code = 1; code <= 25; ++code)
        expected << code;
    expected << 999;
    for (int code = 1000; code < 7000; ++code)
        expected << code;
    // 9999 sorts after every row, so a later packet reaches it; 0 sorts before the rows already
    // sent, so it is never listed.
    execOn(*other, "insert into taskarions (c_codwork, c_excluido) values (9999, false)");
    execOn(*other, "insert into taskarions (c_codwork, c_excluido) values (0, false)"); // before: not listed
    expected << 9999;
    bool eof = false;
    // Each round checks the checkpoint, then the other session hides the row just after the last
    // one sent and one 500 further on, and adds the row 20000 plus the packet number. expected
    // follows the same edits, so each packet must show the table as it is when that packet is read
    // from the last row sent.
    for (int packet = 0; !eof; ++packet) {
        ASSERT_TRUE(checkpointCompletes()) << "between packet " << packet << " and the next";
        const int last = fetched.last();
        // Another user deletes the row after the last one sent and one further on, and adds one.
        execOn(*other, "update taskarions set c_excluido=true where c_codwork in (:p1, :p2)", {last + 1, last + 500});
        expected.removeOne(last + 1);
        expected.removeOne(last + 500);
        execOn(*other, "insert or ignore into taskarions (c_codwork, c_excluido) values (:p1, false)",
               {20000 + packet});
        expected << 20000 + packet;
        const QCborMap next = mapOf(dsp.getRecords(1000, false));
        EXPECT_FALSE(next.contains(QStringLiteral("count")));
        fetched << codes(next);
        eof = next.value("eof").toBool();
        // Packets of 1000 over about 6000 rows end long before 20, so this only stops a list that
        // never reaches its end.
        ASSERT_LT(packet, 20);
    }
    // The edits appended codes out of order; sorting by key and keeping each code once gives the
    // order the list delivers.
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(fetched, expected);
    // After the last packet, nothing holds the log either.
    EXPECT_TRUE(checkpointCompletes());
}

struct ListOrderCase
{
    const char* name;
    // The case's ORDER BY clause, or an empty string for none.
    const char* orderBy; // of the list's statement
    const char* expected; // the same order made total by the key, as the list must follow it
};

void PrintTo(const ListOrderCase& c, std::ostream* os) { *os << c.name; }

class ListOrderTest : public ProviderFetchTest, public ::testing::WithParamInterface<ListOrderCase>
{
};

// Packets of a large list are found again from the last row sent, in the list's order: with ties,
// descending terms and NULLs (first when ascending, last when descending) every packet boundary must
// fall where the whole list read at once would put it.
TEST_P(ListOrderTest, PacketsOfALargeListFollowItsOrderWithoutGapOrRepeat)
{
    // 5200 orders, every third given a date on one of seven days (c_codwork % 7 + 1) while the
    // rest stay NULL, so the order has long runs of ties and NULLs.
    addWorkOrders(5200);
    exec("update taskarions set c_dataexcluido = '2026-06-0' || (c_codwork % 7 + 1) || ' 10:00:00.000' "
         "where c_codwork % 3 = 0");
    const QString sql = workOrderListSql("where wk.c_excluido=false");
    // Keeps the statement up to its last lower-case "order by" and puts the case's clause there
    // instead.
    qry.setSql(sql.left(sql.lastIndexOf("order by")) + GetParam().orderBy);
    // The reference reads the same rows at once, ordered by the case's terms with the key added,
    // which the packets must follow exactly.
    tk::db::Query whole(*db);
    whole.setSql(QStringLiteral("select c_codwork from taskarions wk left join clientes cli on "
                                "wk.c_codcli=cli.c_codcli order by %1")
                     .arg(QLatin1String(GetParam().expected)));
    QList<int> expected;
    for (whole.open(); !whole.eof(); whole.next())
        expected << whole.value(0).toInt();

    // 97 rows per packet makes boundaries fall inside runs of ties and NULLs: 5200 rows give 53
    // full packets (5141 rows) and a last one of 59.
    QCborMap packet = mapOf(dsp.getRecords(97, true));
    EXPECT_EQ(packet.value("count").toInteger(), 5200);
    // Checked right after the first packet: the list must be found again at each packet, not held
    // open.
    EXPECT_TRUE(checkpointCompletes()) << "the list is found again at each packet, not held";
    QList<int> fetched = codes(packet);
    // The size guard ends the loop if packets repeat rows instead of reaching their end.
    while (!packet.value("eof").toBool() && fetched.size() <= expected.size()) {
        packet = mapOf(dsp.getRecords(97, false));
        fetched << codes(packet);
    }
    EXPECT_EQ(fetched, expected);
}

// The cases are: the key; a qualified, mixed-case descending column; a joined column with ties; a
// mostly NULL column ascending, and descending by a quoted name with a second term; and no ORDER
// BY, where key order is expected.
INSTANTIATE_TEST_SUITE_P(
    Orders, ListOrderTest,
    ::testing::Values(ListOrderCase{"ByKey", "order by c_codwork", "wk.c_codwork"},
                      ListOrderCase{"ByQualifiedColumnDescendingThenKey", "ORDER BY wk.C_CodCli DESC, wk.c_codwork",
                                    "wk.c_codcli desc, wk.c_codwork"},
                      ListOrderCase{"ByAJoinedColumnWithTies", "order by cli.C_Nome", "cli.c_nome, wk.c_codwork"},
                      ListOrderCase{"ByAColumnMostlyNull", "order by wk.c_dataexcluido",
                                    "wk.c_dataexcluido, wk.c_codwork"},
                      ListOrderCase{"ByAColumnMostlyNullDescending", "order by wk.\"c_dataexcluido\" desc, wk.c_codcli",
                                    "wk.c_dataexcluido desc, wk.c_codcli, wk.c_codwork"},
                      ListOrderCase{"Unordered", "", "wk.c_codwork"}),
    [](const auto& info) { return std::string(info.param.name); });

// The rest of a held list is read between calls: a row that fails there fails the call that asks
// for it, with the row's own message, and the server goes on.
TEST_F(ProviderFetchTest, ARowThatFailsWhileTheRestIsReadBetweenCallsFailsTheNextCall)
{
    // Among 300 orders, the hook throws for order 250, which the first packet of 10 does not
    // reach.
    addWorkOrders(300);
    qry.setSql(workOrderListSql("where wk.c_excluido=false"));
    dsp.setOutgoingRow([](OutgoingRow& row) {
        if (row.value("C_CodWork").toInt() == 250)
            throw DataSetError(QStringLiteral("Order 250 cannot be read"));
    });
    ASSERT_EQ(codes(dsp.getRecords(10, true)).size(), 10);
    QElapsedTimer waited;
    waited.start();
    // Runs the event loop for 300 ms so the rest of the held list is read between calls, reaching
    // the failing row.
    while (waited.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The next call fails with the hook's own message.
    EXPECT_EQ(errorOf([&] { dsp.getRecords(-1, false); }), "Order 250 cannot be read");
    // After that failure the selection is closed and cannot be continued.
    EXPECT_NE(errorOf([&] { dsp.getRecords(10, false); }), "no error") << "the selection is closed";
    dsp.setOutgoingRow({});
    // With the hook cleared, a fresh fetch returns all 300 rows, so the provider goes on working.
    EXPECT_EQ(codes(dsp.getRecords(-1, true)).size(), 300);
}

TEST_F(ProviderFetchTest, FreshFetchUsesTheSqlAndParametersInForce)
{
    addWorkOrders(6);
    qry.setSql(workOrderListSql("where wk.c_codcli=:codcli"));
    // Set as "CodCli" against :codcli; the changed result after setting "codcli" shows both names
    // reach the same parameter.
    qry.setParam("CodCli", 2);
    EXPECT_EQ(codes(dsp.getRecords(-1, true)), (QList<int>{1, 4}));
    qry.setParam("codcli", 3);
    EXPECT_EQ(codes(dsp.getRecords(-1, true)), (QList<int>{2, 5}));
    // A new statement with new parameters is used on the next fresh fetch, and getParams reports
    // the values in force.
    qry.setSql(workOrderListSql("where wk.c_codwork between :a and :b"));
    qry.setParam("a", 5);
    qry.setParam("b", 6);
    EXPECT_EQ(codes(dsp.getRecords(-1, true)), (QList<int>{5, 6}));
    const QCborMap params = mapOf(dsp.getParams()).value("params").toMap();
    EXPECT_EQ(params.value("a").toInteger(), 5);
    EXPECT_EQ(params.value("b").toInteger(), 6);
}

TEST_F(ProviderFetchTest, DatesTravelAsTaggedAutomationDates)
{
    addWorkOrders(1);
    qry.setSql(workOrderListSql(""));
    const QCborArray row = packetRows(mapOf(dsp.getRecords(-1, true))).at(0).toArray();
    // The second column is C_DataReg, sent as a CBOR tag holding the automation date as a day
    // count with a fraction.
    const QCborValue reg = row.at(1);
    ASSERT_TRUE(reg.isTag());
    EXPECT_EQ(quint64(reg.tag()), kAutomationDateTag);
    // 2026-05-04 08:01 is 46146 days after 1899-12-30, plus 481 minutes.
    EXPECT_DOUBLE_EQ(reg.taggedValue().toDouble(), 46146.0 + 481.0 / 1440.0);
    // A NULL date travels as a plain null, not a tagged value.
    EXPECT_TRUE(row.at(15).isNull()) << "c_dataexcluido is NULL";
}

TEST_F(ProviderFetchTest, RowRequestReadsOneRecordAgainByItsKey)
{
    addWorkOrders(5);
    qry.setSql(workOrderListSql(""));
    // Leaves a selection open after two rows; the row request must not disturb it, which the later
    // continuation delivering 3, 4 and 5 shows.
    dsp.getRecords(2, true); // a selection left open must not be disturbed
    // Changed in the table after the fetch, so the row request must read the record again.
    exec("update taskarions set C_ShortDescription='changed' where c_codwork=4");
    QCborMap key;
    // The key is named in lower case, unlike the C_CodWork field.
    key.insert(QStringLiteral("c_codwork"), 4);
    const DataPacket p = readPacket(dsp.rowRequest(cbor(key)));
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.rows[0][size_t(p.fields.require("C_ShortDescription"))].toString(), "changed");
    // The joined client name comes along too, so the row is read through the list's own statement.
    EXPECT_EQ(p.rows[0][size_t(p.fields.require("C_Nome"))].toString(), "Client 2");
    EXPECT_EQ(p.rows[0][size_t(p.fields.require("C_DataReg"))].toDateTime(),
              tk::values::wallClock(QDate(2026, 5, 4), QTime(8, 4)));
    EXPECT_EQ(codes(dsp.getRecords(-1, false)), (QList<int>{3, 4, 5}));

    QCborMap unknown;
    unknown.insert(QStringLiteral("C_Missing"), 1);
    // An unknown key name is an error naming the provider.
    EXPECT_EQ(errorOf([&] { dsp.rowRequest(cbor(unknown)); }),
              "'C_Missing' is not a field of provider 'dsp_Taskarions'");
}

TEST_F(ProviderFetchTest, OutgoingRowHookBlanksAColumn)
{
    exec("insert into users values (1, 'Ann', 'ANN', '$argon2id$secret', 0, false)");
    tk::db::Query users(*db);
    users.setSql("select * from users order by c_codusu");
    Provider dspUsers("dsp_users", users);
    dspUsers.setKeyFields({"C_CodUsu"});
    // The hook blanks the password in every outgoing row; in the packet, column 3 is c_password
    // and column 1 the name.
    dspUsers.setOutgoingRow([](OutgoingRow& row) { row.setValue("c_password", QString()); });
    const DataPacket p = readPacket(dspUsers.getRecords(-1, true));
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.rows[0][3].toString(), "");
    EXPECT_EQ(p.rows[0][1].toString(), "Ann");
}

TEST_F(ProviderFetchTest, NestedPacketsOfMasterDetailAndDetail)
{
    addWorkOrders(2);
    // Order 1 has three items, the second flagged deleted; item 1 has two supplies, and item 3 has
    // the one work service.
    exec("insert into items values (1, 1, 'first item', 0, 'info', false), (1, 2, 'deleted item', 0, '', true), "
         "(1, 3, 'third item', 0, null, false)");
    exec("insert into suplies values (1, 1, 1, 7, 3, 2.5, 'bolt', false), (1, 1, 2, 8, 1, 4, 'nut', false)");
    exec("insert into workservices values (1, 3, 1, '2026-05-04', '08:30:00.000', 1.5, false)");

    tk::db::Query master(*db), items(*db), suplies(*db), services(*db);
    master.setSql("Select os.C_codwork, os.c_codcli, cli.c_nome from Taskarions os\n"
                  "left outer join clientes cli on (os.c_codcli=cli.c_codcli ) order by os.c_codwork");
    // Each detail's parameters carry the names of its master's fields, :C_CodWork for items and
    // :c_codorder and :c_seqitem for their details, and each row gets only its own detail rows.
    items.setSql("select i.c_codorder as C_codorder, i.c_seqitem, i.c_description from items i\n"
                 "where (C_codorder=:C_CodWork) and (i.c_Excluido=false) order by c_seqitem");
    suplies.setSql("select sup.C_CodOrder as c_codorder, sup.C_SeqItem as C_Seqitem, sup.C_SeqSuplie, sup.C_qtde\n"
                   "from suplies sup where (c_codorder=:c_codorder) and (c_seqitem=:c_seqitem) order by c_seqsuplie");
    services.setSql("select ws.C_CodOrder as c_codorder, ws.C_SeqItem as c_seqitem, ws.C_StartDate, ws.C_StartTime\n"
                    "from workservices ws where (c_codorder=:c_codorder) and (c_seqitem=:c_seqitem)");
    Provider report("dsp_r_taskarions", master);
    report.setUpdateMode(UpdateMode::WhereAll);
    // addDetail returns a link that can take details of its own, giving two nested levels.
    DetailLink& itemsLink = report.addDetail("qry_r_items", items);
    itemsLink.addDetail("qry_r_workservices", services);
    itemsLink.addDetail("qry_r_suplies", suplies);

    const DataPacket p = readPacket(report.getRecords(-1, true));
    // The master's three columns, plus one nested field holding each order's items.
    ASSERT_EQ(p.fields.count(), 4);
    const FieldDef& nested = p.fields.at(3);
    EXPECT_EQ(nested.name, "qry_r_items");
    ASSERT_TRUE(nested.isDataSet());
    // The items' three columns, followed by the services and then the supplies, in the order they
    // were added.
    ASSERT_EQ(nested.nested->count(), 5);
    EXPECT_EQ(nested.nested->at(3).name, "qry_r_workservices");
    EXPECT_EQ(nested.nested->at(4).name, "qry_r_suplies");

    ASSERT_EQ(p.rows.size(), 2u);
    const NestedRows itemRows = p.rows[0][3].value<NestedRows>();
    // The deleted item is left out by the items statement's c_Excluido condition.
    ASSERT_EQ(itemRows->size(), 2u) << "the deleted item is left out";
    const RowValues& item1 = itemRows->at(0);
    EXPECT_EQ(item1[2].toString(), "first item");
    const NestedRows sup = item1[4].value<NestedRows>();
    ASSERT_EQ(sup->size(), 2u);
    EXPECT_DOUBLE_EQ(sup->at(0)[3].toDouble(), 3.0);
    // Item 1 has no work service, so its nested rows are empty rather than missing.
    EXPECT_TRUE(item1[3].value<NestedRows>()->empty());

    const RowValues& item3 = itemRows->at(1);
    const RowValues& ws = item3[3].value<NestedRows>()->at(0);
    EXPECT_EQ(ws[2].toDate(), QDate(2026, 5, 4));
    // The work service's date and time columns arrive as a QDate and a QTime.
    EXPECT_EQ(ws[3].toTime(), QTime(8, 30));
    EXPECT_TRUE(p.rows[1][3].value<NestedRows>()->empty()) << "order 2 has no items";
}

struct FromCase
{
    // A select statement and the table firstFromTable must find in it, or an empty string.
    const char* sql;
    const char* table;
};

void PrintTo(const FromCase& c, std::ostream* os) { *os << c.sql; }

class FirstFromTableTest : public ::testing::TestWithParam<FromCase>
{
};

TEST_P(FirstFromTableTest, FindsTheTableChangesGoTo)
{
    EXPECT_EQ(firstFromTable(QString::fromUtf8(GetParam().sql)), QString::fromUtf8(GetParam().table));
}

// The cases cover a plain list, a join across lines, a FROM hidden in a literal and a subquery
// before a quoted name, a FROM in a comment before a schema-qualified one, a subquery after FROM,
// and no FROM at all.
INSTANTIATE_TEST_SUITE_P(
    Statements, FirstFromTableTest,
    ::testing::Values(FromCase{"select * from clientes order by c_codcli", "clientes"},
                      FromCase{"Select wk.C_CodWork,\ncli.C_Nome\nfrom taskarions wk\nleft outer join clientes cli",
                               "taskarions"},
                      FromCase{"select * from items \nwhere c_codorder=:codorder", "items"},
                      FromCase{"select 'from x' as a, (select max(c) from other) as b FROM \"Pcs\" p", "Pcs"},
                      FromCase{"select a -- from comment\nfrom main.users", "users"},
                      FromCase{"select * from (select * from pcs)", ""}, FromCase{"select 1", ""}));

} // namespace

namespace {

struct OrderByCase
{
    const char* name;
    const char* sql;
    // The statement with its final sort removed, or unchanged.
    const char* counted; // what the rows are counted over
    const char* terms; // of the final sort, which a list's packets follow
};

void PrintTo(const OrderByCase& c, std::ostream* os) { *os << c.name; }

class WithoutFinalOrderByTest : public ::testing::TestWithParam<OrderByCase>
{
};

// Both functions find the same final clause: one returns what precedes it, the other its terms.
TEST_P(WithoutFinalOrderByTest, DropsOnlyTheSortOfTheWholeStatement)
{
    EXPECT_EQ(withoutFinalOrderBy(QString::fromUtf8(GetParam().sql)), QString::fromUtf8(GetParam().counted));
    EXPECT_EQ(finalOrderBy(QString::fromUtf8(GetParam().sql)), QString::fromUtf8(GetParam().terms));
}

// Only a top-level sort ending the statement counts; one kept by a LIMIT, inside a window or
// subquery, in a literal or comment, or in a quoted table name does not.
INSTANTIATE_TEST_SUITE_P(
    Statements, WithoutFinalOrderByTest,
    ::testing::Values(
        OrderByCase{"PlainList", "select * from clientes order by c_codcli", "select * from clientes", "c_codcli"},
        OrderByCase{"SortOfAJoinInCapitals",
                    "Select wk.C_CodWork\nfrom taskarions wk\nleft join clientes c\nORDER  BY wk.C_CodWork DESC",
                    "Select wk.C_CodWork\nfrom taskarions wk\nleft join clientes c", "wk.C_CodWork DESC"},
        OrderByCase{"AfterAGroup", "select x, count(*) from t group by x order by 2",
                    "select x, count(*) from t group by x", "2"},
        OrderByCase{"OuterSortOfASortedSubquery", "select * from (select * from t order by a) order by b",
                    "select * from (select * from t order by a)", "b"},
        OrderByCase{"LimitKeepsItsSort", "select * from t order by a limit 5", "select * from t order by a limit 5",
                    ""},
        OrderByCase{"SortInsideAWindow", "select a, row_number() over (order by b) from t",
                    "select a, row_number() over (order by b) from t", ""},
        OrderByCase{"SortInALiteral", "select * from t where c = 'x order by y'",
                    "select * from t where c = 'x order by y'", ""},
        OrderByCase{"SortInAComment", "select * from t -- order by a\nwhere b = 1",
                    "select * from t -- order by a\nwhere b = 1", ""},
        OrderByCase{"TableCalledOrder", "select * from \"order\" order by 1", "select * from \"order\"", "1"},
        OrderByCase{"NoSort", "select * from pcs", "select * from pcs", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
