/*
 * Tests the order-list filters: each Filtrar_ method sets the query behind the dsp_Taskarions
 * provider, and listed or fetchCodes then opens that query and reads the order numbers. SetUp
 * writes six orders and two clients through one connection. The parameterised cases cover dates,
 * status, client and number ranges. The fixed tests cover the joined client columns, how long a
 * filter stays in force, per-connection filters, refused dates and bound values. Every expected
 * list holds only orders not flagged deleted, in ascending number order.
 */
#include "orderrows.h"
#include "rdmfixture.h"

#include <functional>

using namespace tk::server;

namespace {

// Clients 1 (live) and 2 (deleted); client 3 has no row. Order 4 is deleted.
void insertListData(tk::db::Session& s)
{
    insertClient(s, 1, "Alpha");
    insertClient(s, 2, "Beta", true);
    insertOrder(s, {1, at(2026, 3, 1), 1, 1});
    insertOrder(s, {2, at(2026, 3, 1, 12), 2, 2});
    // Order 3 lies half a second before midnight, so only a day end that carries milliseconds
    // takes it in.
    insertOrder(s, {3, at(2026, 3, 1, 23, 59, 59, 500), 3, 1});
    insertOrder(s, {4, at(2026, 3, 1, 15), 1, 2, true});
    insertOrder(s, {5, at(2026, 3, 2), 1, 1});
    // Order 6 lies one millisecond before the day starts and must fall outside it.
    insertOrder(s, {6, at(2026, 2, 28, 23, 59, 59, 999), 2, 2});
}

class ListFilterTest : public RdmFixture
{
protected:
    std::unique_ptr<TRdm_Taskarions> rdm;

    void SetUp() override
    {
        RdmFixture::SetUp();
        rdm = newConnection();
        insertListData(rdm->session());
    }

    // fetchCodes opens the query, reads every row and closes it, so each call runs the filter in
    // force again.
    QList<int> listed() { return fetchCodes(rdm->providerQuery("dsp_Taskarions"), "C_CodWork"); }
};

struct FilterCase
{
    const char* name;
    std::function<void(TRdm_Taskarions&)> filter;
    QList<int> expected;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

const QDateTime kDayStart = at(2026, 3, 1);
const QDateTime kDayEnd = at(2026, 3, 1, 23, 59, 59, 999);

// Worked case: 12:00 to 2 March 00:00 takes order 2 at the start bound, order 5 at the end bound
// and order 3 in between; order 4 at 15:00 is left out because of its deleted flag.
const FilterCase kFilterCases[] = {
    {"DayWithItsLastMillisecondListsTheLastSecondsOrder",
     [](auto& r) { r.Filtrar_Ordens_entre_Datas(kDayStart, kDayEnd); },
     {1, 2, 3}},
    {"OrdersExactlyAtEitherBoundAreListed",
     [](auto& r) { r.Filtrar_Ordens_entre_Datas(at(2026, 3, 1, 12), at(2026, 3, 2)); },
     {2, 3, 5}},
    {"EndBeforeStartListsNothing", [](auto& r) { r.Filtrar_Ordens_entre_Datas(kDayEnd, kDayStart); }, {}},
    {"StatusAndDaySkipTheDeletedOrder",
     [](auto& r) { r.Filtrar_Ordens_pelo_status_e_Data(kDayStart, kDayEnd, 2); },
     {2}},
    {"StatusAndDayKeepOnlyThatStatus",
     [](auto& r) { r.Filtrar_Ordens_pelo_status_e_Data(kDayStart, kDayEnd, 1); },
     {1, 3}},
    {"ClientSkipsItsDeletedOrder", [](auto& r) { r.Filtrar_Ordens_pelo_cliente(1); }, {1, 5}},
    {"ADeletedClientsLiveOrdersAreListed", [](auto& r) { r.Filtrar_Ordens_pelo_cliente(2); }, {2, 6}},
    {"UnknownClientListsNothing", [](auto& r) { r.Filtrar_Ordens_pelo_cliente(99); }, {}},
    {"StatusOverAllDays", [](auto& r) { r.Filtrar_Ordens_pelo_status(2); }, {2, 6}},
    {"NumberRangeIncludesBothEnds", [](auto& r) { r.Filtrar_Ordens_entre_numeros(2, 5); }, {2, 3, 5}},
    {"EqualNumbersListThatOrder", [](auto& r) { r.Filtrar_Ordens_entre_numeros(3, 3); }, {3}},
    {"EqualNumbersOfADeletedOrderListNothing", [](auto& r) { r.Filtrar_Ordens_entre_numeros(4, 4); }, {}},
    {"ReversedNumbersListNothing", [](auto& r) { r.Filtrar_Ordens_entre_numeros(5, 2); }, {}},
};

class ListFilterCases : public ListFilterTest, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(ListFilterCases, ListsTheLiveMatchingOrdersByNumber)
{
    GetParam().filter(*rdm);
    EXPECT_EQ(listed(), GetParam().expected);
}

// The case name becomes the test name, so names must stay unique and made only of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Filters, ListFilterCases, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListFilterTest, RowsCarryTheOrdersOwnFlagAndItsClientsName)
{
    rdm->Filtrar_Ordens_entre_numeros(1, 3);
    auto& q = rdm->providerQuery("dsp_Taskarions");
    // The query is opened by hand rather than through fetchCodes so that several fields can be
    // read per row; the rows come by order number, 1, 2, then 3.
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.value("C_Nome").toString(), "Alpha");
    q.next();
    EXPECT_EQ(q.value("C_Nome").toString(), "Beta");
    EXPECT_FALSE(q.value("C_excluido").toBool()) << "the order is live though its client is deleted";
    EXPECT_EQ(q.value("C_CodCli").toInt(), 2);
    q.next();
    // Order 3's client 3 has no row, yet the order is still listed, with no name value.
    EXPECT_FALSE(q.value("C_Nome").isValid()) << "an order whose client row is missing has no client name";
    EXPECT_EQ(q.value("C_DataReg").toDateTime(), at(2026, 3, 1, 23, 59, 59, 500));
    q.close();
}

TEST_F(ListFilterTest, AFreshConnectionListsNothingUntilItFilters)
{
    auto other = newConnection();
    // A connection that never filtered lists no orders at all, rather than every order.
    EXPECT_EQ(fetchCodes(other->providerQuery("dsp_Taskarions"), "C_CodWork"), QList<int>{});
    other->Filtrar_Ordens_pelo_status(1);
    EXPECT_EQ(fetchCodes(other->providerQuery("dsp_Taskarions"), "C_CodWork"), (QList<int>{1, 3, 5}));
}

TEST_F(ListFilterTest, EachConnectionFetchesItsOwnFilter)
{
    auto other = newConnection();
    rdm->Filtrar_Ordens_pelo_cliente(1);
    other->Filtrar_Ordens_pelo_status(2);
    EXPECT_EQ(listed(), (QList<int>{1, 5}));
    EXPECT_EQ(fetchCodes(other->providerQuery("dsp_Taskarions"), "C_CodWork"), (QList<int>{2, 6}));
    // Changing rdm's filter leaves other's filter in force, so each connection keeps its own query
    // state.
    rdm->Filtrar_Ordens_entre_Datas(kDayStart, kDayEnd);
    EXPECT_EQ(fetchCodes(other->providerQuery("dsp_Taskarions"), "C_CodWork"), (QList<int>{2, 6}));
    EXPECT_EQ(listed(), (QList<int>{1, 2, 3}));
}

TEST_F(ListFilterTest, AFilterStaysInForceAndSeesRowsWrittenMeanwhile)
{
    rdm->Filtrar_Ordens_pelo_cliente(1);
    EXPECT_EQ(listed(), (QList<int>{1, 5}));
    auto other = newConnection();
    insertOrder(other->session(), {7, at(2026, 3, 3), 1, 1});
    // Order 7 is written through another connection after the filter was set, and it shows on the
    // next fetch because each fetch runs the query again.
    EXPECT_EQ(listed(), (QList<int>{1, 5, 7}));
}

TEST_F(ListFilterTest, AnInvalidDateIsRefusedAndTheListKeepsItsFilter)
{
    rdm->Filtrar_Ordens_pelo_cliente(1);
    // Each call throws std::invalid_argument when either bound is a null QDateTime, and the client
    // filter set before it is still the one listed.
    EXPECT_THROW(rdm->Filtrar_Ordens_entre_Datas(QDateTime(), kDayEnd), std::invalid_argument);
    EXPECT_THROW(rdm->Filtrar_Ordens_pelo_status_e_Data(kDayStart, QDateTime(), 1), std::invalid_argument);
    EXPECT_EQ(listed(), (QList<int>{1, 5}));
}

TEST_F(ListFilterTest, ValuesNeverBecomeStatementText)
{
    rdm->Filtrar_Ordens_entre_Datas(kDayStart, kDayEnd);
    const QString sql = rdm->providerQuery("dsp_Taskarions").sql();
    // The dates are bound as values, so the year never appears in the statement text; the same
    // holds for the client code 12345.
    EXPECT_FALSE(sql.contains("2026")) << sql.toStdString();
    rdm->Filtrar_Ordens_pelo_cliente(12345);
    EXPECT_FALSE(rdm->providerQuery("dsp_Taskarions").sql().contains("12345"));
}

} // namespace
