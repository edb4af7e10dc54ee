/*
 * Tests how a ClientDataSet fetches rows from its provider. With a packet size of 10 it holds only
 * the packets read so far and reads more as next, last, locate or fetchAll pass them, while
 * selectionCount gives the size of the whole selection from the first packet and follows rows
 * added and removed. refresh and refreshRecord read rows again and keep the current row, and
 * applyUpdates on a half-fetched list leaves the rest to fetch. CraftedAccess, a ProviderAccess
 * that returns packets built in the test, shows how CBOR packets are decoded: malformed or
 * inconsistent ones raise DataSetError and leave the dataset closed, and nested dataset fields are
 * decoded once on arrival.
 */
#include "clientfixture.h"

#include <QCborStreamWriter>
#include <cstring>

using namespace tk::dataset;

namespace {

class ClientFetchTest : public ClientFixture
{
protected:
    ClientDataSet list;

    ClientFetchTest()
    {
        addProvider("dsp_Taskarions", workOrderListSql("where wk.c_excluido=false"), {"C_CodWork"});
        // The 10 is the packet size: opening over 25 rows fetches 10 of them.
        attach(list, "dsp_Taskarions", 10);
    }
};

TEST_F(ClientFetchTest, AnEmptySelectionOpensWithAllItsFields)
{
    // Without the where clause and with no work orders added, the selection is empty; the packet
    // still carries all 17 field definitions and the key flag.
    providers.provider("dsp_Taskarions").query().setSql(workOrderListSql());
    list.open();
    EXPECT_TRUE(list.isActive());
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(list.eof());
    EXPECT_EQ(list.selectionCount(), 0);
    EXPECT_EQ(list.fields().count(), 17);
    EXPECT_TRUE(list.field("c_codwork").key);
    EXPECT_FALSE(list.value("C_CodWork").isValid());
    EXPECT_EQ(list.value("C_Nome").toString(), "") << "a missing row reads as empty text";
}

TEST_F(ClientFetchTest, TenAPacketOnDemandThenAllWithTheWholeCountFromTheStart)
{
    addWorkOrders(25);
    list.open();
    EXPECT_EQ(list.recordCount(), 10);
    EXPECT_EQ(list.selectionCount(), 25);
    EXPECT_FALSE(list.allFetched());
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_TRUE(list.bof());

    // Index 9 is the tenth and last fetched row, so the next move needs the second packet: 20 rows
    // fetched, current code 11.
    list.moveTo(9);
    list.next(); // past the fetched rows: the next packet comes
    EXPECT_EQ(list.recordCount(), 20);
    EXPECT_EQ(list.value("c_codwork").toInt(), 11);
    EXPECT_EQ(list.selectionCount(), 25);

    // last reads the remaining packet of 5 rows and, as the test expects, leaves eof already true
    // on the last row; a further next stays at index 24.
    list.last();
    EXPECT_TRUE(list.allFetched());
    EXPECT_TRUE(list.eof());
    EXPECT_EQ(list.recordCount(), 25);
    EXPECT_EQ(list.value("C_CODWORK").toInt(), 25);
    EXPECT_EQ(list.value("c_nome").toString(), "Client 2");
    list.next();
    EXPECT_TRUE(list.eof());
    EXPECT_EQ(list.currentRow(), 24);

    int visited = 0;
    for (list.first(); !list.eof(); list.next())
        ++visited;
    EXPECT_EQ(visited, 25);
}

TEST_F(ClientFetchTest, TheSelectionCountFollowsRowsAddedAndDeletedBeforeAllAreFetched)
{
    addWorkOrders(25);
    list.open();
    list.append();
    list.setValue("C_CodWork", 100);
    list.post();
    // Posting the appended row counts it into the selection, 25 + 1 = 26, and removing code 1
    // takes one out again; the fetched rows stay 10 + 1 - 1 = 10.
    EXPECT_EQ(list.selectionCount(), 26);
    list.first();
    list.remove();
    EXPECT_EQ(list.selectionCount(), 25);
    EXPECT_EQ(list.recordCount(), 10);
}

TEST_F(ClientFetchTest, AnApplyWhileTheListIsHalfFetchedLeavesTheRestToFetch)
{
    addWorkOrders(25);
    list.open();
    list.edit();
    list.setValue("C_ShortDescription", "changed while fetching");
    // Appending while in edit state posts the edit first, which is why the changed description
    // reaches the table.
    list.append();
    list.setValue("C_CodWork", 100);
    list.setValue("c_excluido", false);
    EXPECT_EQ(list.applyUpdates(0), 0);
    EXPECT_EQ(scalar("select C_ShortDescription from taskarions where c_codwork=1").toString(),
              "changed while fetching");
    EXPECT_EQ(scalar("select count(*) from taskarions").toInt(), 26);
    // The selection opened before the apply still has 15 unread rows, which fetchAll brings: 10
    // fetched + 1 appended + 15 = 26, with code 100 not read a second time.
    list.fetchAll();
    EXPECT_EQ(list.recordCount(), 26) << "the 15 rows left of the open selection, after the applied ones";
    EXPECT_EQ(list.selectionCount(), 26);
}

TEST_F(ClientFetchTest, AnApplyAfterAnotherUsersWriteWhileTheListIsHalfFetched)
{
    addWorkOrders(25);
    list.open();
    auto other = openSession();
    // Another session changes code 2 while the selection is still open, and the list then edits
    // only code 1.
    execOn(*other, "update taskarions set C_ShortDescription='other' where c_codwork=2");
    list.edit();
    list.setValue("C_ShortDescription", "mine");
    EXPECT_EQ(list.applyUpdates(0), 0) << list.firstRefusal().toStdString();
    list.fetchAll();
    EXPECT_EQ(list.recordCount(), 25);
}

TEST_F(ClientFetchTest, LocateFetchesOnAndFindsByValueWithoutRegardToFieldCase)
{
    addWorkOrders(25);
    list.open();
    // Code 23 lies in the third packet, rows 21 to 25, so locate reads on to the end of the
    // selection.
    EXPECT_TRUE(list.locate("c_codwork", 23));
    EXPECT_EQ(list.value("C_ShortDescription").toString(), "Order 23");
    EXPECT_TRUE(list.allFetched());
    // Several fields are matched at once, each name in any case and each value against its own
    // field.
    EXPECT_TRUE(list.locate(QStringList{"C_CodCli", "c_shortdescription"}, QVariantList{2, "Order 4"}));
    EXPECT_EQ(list.value("C_CodWork").toInt(), 4);
    EXPECT_FALSE(list.locate("c_codwork", 99));
    EXPECT_EQ(list.value("C_CodWork").toInt(), 4) << "a failed locate stays";
    // A value of the wrong kind is refused rather than treated as no match, and the message uses
    // the field's defined spelling.
    EXPECT_EQ(errorOf([&] { list.locate("c_codwork", "x"); }),
              "Field 'C_CodWork' takes a value of kind integer, not text");
}

TEST_F(ClientFetchTest, RefreshFetchesAgainAndKeepsTheCurrentRow)
{
    addWorkOrders(5);
    list.setPacketRecords(-1);
    list.open();
    list.locate("c_codwork", 3);
    exec("update taskarions set c_excluido=true where c_codwork=1");
    exec("update taskarions set C_ShortDescription='seen' where c_codwork=3");
    // refresh asks the provider again: code 1 now fails its where clause, leaving 4 rows, and the
    // current row, code 3, is found again with its new description.
    list.refresh();
    EXPECT_EQ(list.recordCount(), 4);
    EXPECT_EQ(list.value("C_CodWork").toInt(), 3);
    EXPECT_EQ(list.value("C_ShortDescription").toString(), "seen");

    list.edit();
    list.setValue("C_ShortDescription", "mine");
    list.post();
    EXPECT_EQ(errorOf([&] { list.refresh(); }),
              "The dataset 'dsp_Taskarions' has changes not applied; apply or cancel them before refreshing");
}

TEST_F(ClientFetchTest, RefreshOfAListFetchedInPacketsKeepsACurrentRowBeyondTheFirstPacket)
{
    addWorkOrders(25);
    list.open();
    ASSERT_TRUE(list.moveTo(9));
    list.next();
    list.next();
    ASSERT_EQ(list.value("C_CodWork").toInt(), 12);
    exec("update taskarions set C_ShortDescription='seen' where c_codwork=12");
    // Code 12 lies in the second packet, so refresh reads two packets, 20 rows, to reach it,
    // rather than the whole selection of 25.
    list.refresh();
    EXPECT_EQ(list.value("C_CodWork").toInt(), 12);
    EXPECT_EQ(list.value("C_ShortDescription").toString(), "seen");
    EXPECT_EQ(list.recordCount(), 20) << "the rows fetched before, not the whole selection";
    EXPECT_EQ(list.selectionCount(), 25);
}

// A refresh of a list read to its end brings back the packets up to the current row, not the whole
// selection again.
struct RefreshCase
{
    const char* name;
    int current; // code of the current row, all 25 rows fetched
    bool deletedMeanwhile;
    int rows; // fetched by the refresh
    int currentAfter;
};

void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.name; }

class RefreshOfAListReadToItsEnd : public ClientFetchTest, public ::testing::WithParamInterface<RefreshCase>
{
};

TEST_P(RefreshOfAListReadToItsEnd, FetchesThePacketsUpToTheCurrentRow)
{
    addWorkOrders(25);
    list.open();
    // The test expects locate to leave all 25 rows fetched, even when the code sought lies in the
    // first packet.
    ASSERT_TRUE(list.locate("c_codwork", GetParam().current));
    ASSERT_EQ(list.recordCount(), 25);
    if (GetParam().deletedMeanwhile)
        exec(QStringLiteral("update taskarions set c_excluido=true where c_codwork=%1").arg(GetParam().current));
    list.refresh();
    EXPECT_EQ(list.recordCount(), GetParam().rows);
    EXPECT_EQ(list.value("C_CodWork").toInt(), GetParam().currentAfter);
    EXPECT_EQ(list.selectionCount(), GetParam().deletedMeanwhile ? 24 : 25);
}

// Code 3 needs one packet, 10 rows; code 23 needs the third, 25 rows; when code 12 was deleted,
// refresh reads all 24 rows left without finding it, and the first row, code 1, becomes current.
INSTANTIATE_TEST_SUITE_P(Refresh, RefreshOfAListReadToItsEnd,
                         ::testing::Values(RefreshCase{"CurrentRowInTheFirstPacket", 3, false, 10, 3},
                                           RefreshCase{"CurrentRowInTheThirdPacket", 23, false, 25, 23},
                                           RefreshCase{"CurrentRowGoneStopsAtTheRowsThereWere", 12, true, 24, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientFetchTest, RefreshRecordReadsTheCurrentRowAgain)
{
    addWorkOrders(3);
    list.open();
    list.moveTo(1);
    exec("update taskarions set C_ShortDescription='other user' where c_codwork=2");
    exec("update taskarions set C_ShortDescription='not read' where c_codwork=3");
    // Only the current row, code 2 at index 1, is read again; code 3 keeps the value read before,
    // and the read logs no change.
    list.refreshRecord();
    EXPECT_EQ(list.value("C_ShortDescription").toString(), "other user");
    EXPECT_EQ(list.valueAt(2, list.fieldIndex("C_ShortDescription")).toString(), "Order 3");
    EXPECT_EQ(list.changeCount(), 0);

    exec("delete from taskarions where c_codwork=2");
    // A current row deleted in the table makes refreshRecord raise Record not found.
    EXPECT_EQ(errorOf([&] { list.refreshRecord(); }), "Record not found");
}

TEST_F(ClientFetchTest, WalkingOnCrossesPacketsWhoseRowsTheFilterHidesAll)
{
    addWorkOrders(25);
    exec("update taskarions set c_excluido=true where c_codwork between 11 and 20");
    // The provider's where clause is replaced so soft-deleted rows come in the packets and only
    // the dataset's filter hides them.
    providers.provider("dsp_Taskarions").query().setSql(workOrderListSql("where 1=1"));
    list.setFilter("c_excluido=false");
    list.open();
    QList<int> visited;
    for (list.first(); !list.eof(); list.next())
        visited << list.value("c_codwork").toInt();
    // Codes 11 to 20 fill the whole second packet and are all hidden, so next must fetch the third
    // packet instead of stopping: 10 + 5 = 15 rows visited, the eleventh being code 21.
    EXPECT_EQ(visited.size(), 15);
    EXPECT_EQ(visited.value(10), 21) << "the packet of deleted rows is passed over, not taken for the end";
    EXPECT_TRUE(list.allFetched());
}

TEST_F(ClientFetchTest, AFreshOpenAfterTheSqlChangedShowsTheNewSelection)
{
    addWorkOrders(6);
    list.open();
    EXPECT_EQ(list.recordCount(), 6);
    list.close();
    // The provider is looked up here as dsp_taskarions and the parameter set as CodCli for
    // :codcli, so both names are matched without regard to case.
    providers.provider("dsp_taskarions").query().setSql(workOrderListSql("where wk.c_codcli=:codcli"));
    providers.provider("dsp_taskarions").query().setParam("CodCli", 1);
    list.open();
    EXPECT_EQ(column(list, "c_codwork"), (QList<int>{3, 6}));
}

// A peer that sends packets that do not fit: the dataset refuses them and changes nothing.
class CraftedAccess : public ProviderAccess
{
public:
    QCborMap packet;
    QCborMap more; // the packets after the first, when set
    QByteArray raw; // sent as it is instead of the packets, when set
    // raw, when not empty, is returned as it is; otherwise a fresh request, or any request when
    // more is empty, gets packet, and a later request gets more.
    QByteArray getRecords(const QString&, int, bool fresh) override
    {
        if (!raw.isEmpty())
            return raw;
        return (fresh || more.isEmpty() ? packet : more).toCborValue().toCbor();
    }
    QByteArray applyUpdates(const QString&, const QByteArray&, int) override { return {}; }
    QByteArray getParams(const QString&) override { return {}; }
    QByteArray rowRequest(const QString&, const QByteArray&) override { return {}; }
};

struct BadPacketCase
{
    const char* name;
    QCborArray fields;
    QCborArray rows;
    const char* error;
};

void PrintTo(const BadPacketCase& c, std::ostream* os) { *os << c.name; }

class BadPacketTest : public ::testing::TestWithParam<BadPacketCase>
{
};

QCborMap fieldDef(const char* name, const char* kind, int size = 0)
{
    QCborMap m;
    m.insert(QStringLiteral("name"), name);
    m.insert(QStringLiteral("kind"), kind);
    if (size)
        m.insert(QStringLiteral("size"), size);
    return m;
}

TEST_P(BadPacketTest, IsRefusedWithAClearErrorAndTheDatasetStaysClosed)
{
    CraftedAccess peer;
    peer.packet.insert(QStringLiteral("fields"), GetParam().fields);
    peer.packet.insert(QStringLiteral("rows"), GetParam().rows);
    ClientDataSet ds;
    ds.setProvider(&peer, "dsp_x");
    // error keeps "no error" if open raises nothing, so a packet wrongly taken fails the
    // comparison.
    std::string error = "no error";
    try {
        ds.open();
    } catch (const DataSetError& e) {
        error = e.what();
    }
    EXPECT_EQ(error, GetParam().error);
    EXPECT_FALSE(ds.isActive());
}

const QCborArray kTwoFields{fieldDef("C_CodPc", "integer"), fieldDef("C_NomePc", "string", 50)};

TEST(CraftedPacketTest, AnEmptyPacketThatClaimsMoreRowsEndsTheFetchingInsteadOfAskingForever)
{
    CraftedAccess peer;
    peer.packet.insert(QStringLiteral("fields"), kTwoFields);
    peer.packet.insert(QStringLiteral("rows"), QCborArray{QCborArray{1, "a"}});
    // The first packet holds one row but claims more to come and a count of 5; every later packet
    // is empty yet still claims more.
    peer.packet.insert(QStringLiteral("eof"), false);
    peer.packet.insert(QStringLiteral("count"), 5);
    peer.more.insert(QStringLiteral("rows"), QCborArray{});
    peer.more.insert(QStringLiteral("eof"), false);
    ClientDataSet ds;
    ds.setProvider(&peer, "dsp_x");
    // One row a packet, so the first packet is all that open reads.
    ds.setPacketRecords(1);
    ds.open();
    ASSERT_FALSE(ds.allFetched());
    ds.fetchMore();
    // An empty packet that still claims more ends the fetching, so fetchMore does not ask again
    // and again, and selectionCount is the 1 row received, not the claimed 5.
    EXPECT_TRUE(ds.allFetched());
    ds.next();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.selectionCount(), 1);
}

// Bytes that are no whole packet, or a packet in an order our own writer never uses.
struct RawPacketCase
{
    const char* name;
    QByteArray bytes;
    const char* error; // the start of the error; empty when the packet is taken
};

void PrintTo(const RawPacketCase& c, std::ostream* os) { *os << c.name; }

class RawPacketTest : public ::testing::TestWithParam<RawPacketCase>
{
};

TEST_P(RawPacketTest, IsReadWholeOrRefusedWithAClearError)
{
    CraftedAccess peer;
    peer.raw = GetParam().bytes;
    ClientDataSet ds;
    ds.setProvider(&peer, "dsp_x");
    std::string error;
    try {
        ds.open();
    } catch (const DataSetError& e) {
        error = e.what();
    }
    // Only the start of the message is compared, and an empty expected start matches any message;
    // so for a packet that should be taken, the check that the dataset is active only when no
    // error came is what catches a wrong refusal.
    EXPECT_EQ(error.substr(0, strlen(GetParam().error)), GetParam().error) << error;
    EXPECT_EQ(ds.isActive(), error.empty());
    if (error.empty()) {
        EXPECT_EQ(ds.recordCount(), 1);
        EXPECT_EQ(ds.value("C_NomePc").toString(), "a");
    }
}

QByteArray goodPacket()
{
    QCborMap m;
    m.insert(QStringLiteral("fields"), QCborArray{fieldDef("C_CodPc", "integer"), fieldDef("C_NomePc", "string", 50)});
    m.insert(QStringLiteral("rows"), QCborArray{QCborArray{1, "a"}});
    return m.toCborValue().toCbor();
}

// Writes the map with a stream writer so that rows come before fields, with definite lengths and
// no size on the text field.
QByteArray rowsBeforeFields()
{
    QByteArray bytes;
    QCborStreamWriter w(&bytes);
    w.startMap(2);
    w.append(QLatin1String("rows"));
    w.startArray(1);
    w.startArray(2);
    w.append(1);
    w.append(QLatin1String("a"));
    w.endArray();
    w.endArray();
    w.append(QLatin1String("fields"));
    w.startArray(2);
    for (const auto& [name, kind] : {std::pair{"C_CodPc", "integer"}, std::pair{"C_NomePc", "string"}}) {
        w.startMap(2);
        w.append(QLatin1String("name"));
        w.append(QLatin1String(name));
        w.append(QLatin1String("kind"));
        w.append(QLatin1String(kind));
        w.endMap();
    }
    w.endArray();
    w.endMap();
    return bytes;
}

// Whole and RowsBeforeFields expect no error, so the decoder does not need fields before rows;
// every other case must fail with a message starting as given.
INSTANTIATE_TEST_SUITE_P(
    Bytes, RawPacketTest,
    ::testing::Values(RawPacketCase{"Whole", goodPacket(), ""},
                      // The row's head counts two values where the bytes left hold one: refused there.
                      RawPacketCase{"CutShort", goodPacket().chopped(2),
                                    "The data packet is malformed: Unexpected end"},
                      RawPacketCase{"FollowedByMore", goodPacket() + QByteArray("\x01", 1),
                                    "The data packet is malformed: 1 bytes after the map"},
                      RawPacketCase{"NotAMap", QCborValue(QCborArray{1}).toCbor(),
                                    "The data packet is malformed: a map was expected"},
                      RawPacketCase{"Garbage", QByteArray("\xff\xff\x00", 3), "The data packet is malformed: "},
                      RawPacketCase{"RowsBeforeFields", rowsBeforeFields(), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Items nested in two orders: moving between the orders shows each order's items from the rows read
// when the packet arrived, never from a new reading of them.
TEST(CraftedPacketTest, NestedRowsAreDecodedOnceWhenTheirPacketArrives)
{
    QCborMap items = fieldDef("qry_r_items", "dataset");
    items.insert(QStringLiteral("fields"),
                 QCborArray{fieldDef("c_seqitem", "integer"), fieldDef("c_description", "string")});
    CraftedAccess peer;
    peer.packet.insert(QStringLiteral("fields"), QCborArray{fieldDef("c_codwork", "integer"), items});
    // Code 1 has two items, pump and valve; code 2 has one, belt.
    peer.packet.insert(QStringLiteral("rows"),
                       QCborArray{QCborArray{1, QCborArray{QCborArray{1, "pump"}, QCborArray{2, "valve"}}},
                                  QCborArray{2, QCborArray{QCborArray{1, "belt"}}}});
    ClientDataSet orders;
    orders.setProvider(&peer, "dsp_x");
    orders.open();
    // The nested dataset shows the items of the current order and follows it as the order moves.
    ClientDataSet* lines = orders.nestedDataSet("qry_r_items");
    // NestedRows is held by pointer, so comparing get() below shows whether the same rows come
    // back or new ones were decoded.
    const NestedRows first = orders.value("qry_r_items").value<NestedRows>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 2u);
    EXPECT_EQ(lines->recordCount(), 2);
    orders.next();
    EXPECT_EQ(lines->value("c_description").toString(), "belt");
    orders.prior();
    EXPECT_EQ(lines->recordCount(), 2);
    EXPECT_EQ(lines->value("c_description").toString(), "pump");
    EXPECT_EQ(orders.value("qry_r_items").value<NestedRows>().get(), first.get()) << "the same rows, not read again";
}

// Row numbers in the messages count from 1, and a nested error names the outer row, the nested row
// and the field, in that order.
INSTANTIATE_TEST_SUITE_P(
    Packets, BadPacketTest,
    ::testing::Values(
        BadPacketCase{"ShortRow", kTwoFields, QCborArray{QCborArray{1}},
                      "Row 1 of the data packet: expected 2 values, found 1"},
        BadPacketCase{"WrongKind", kTwoFields, QCborArray{QCborArray{1, "a"}, QCborArray{"2", "b"}},
                      "Row 2 of the data packet: Field 'C_CodPc' of kind integer cannot take text"},
        BadPacketCase{
            "UnknownKind", QCborArray{fieldDef("x", "money")}, {}, "Field 'x' of the data packet has an unknown kind"},
        BadPacketCase{
            "NamelessField", QCborArray{fieldDef("", "integer")}, {}, "A field of the data packet has no name"},
        BadPacketCase{"NestedRowsNotMatching", QCborArray{[] {
                          // A nested field with one integer field, whose single nested row holds a
                          // Boolean instead.
                          QCborMap m = fieldDef("qry_r_items", "dataset");
                          m.insert(QStringLiteral("fields"), QCborArray{fieldDef("c_seqitem", "integer")});
                          return m;
                      }()},
                      QCborArray{QCborArray{QCborArray{QCborArray{true}}}},
                      "Row 1 of the data packet: nested row 1 of field 'qry_r_items': Field 'c_seqitem' of kind "
                      "integer cannot take a Boolean"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
