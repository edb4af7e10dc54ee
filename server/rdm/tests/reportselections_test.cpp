/*
 * Tests the report selections of TRdm_Taskarions. Each selection method decides which rows the
 * provider queries "dsp_r_taskarions" and "dsp_r_histpart" return, and the nested detail queries
 * follow the master row through the links from detailLinks. Every test starts from one data set in
 * which order 3 is deleted and holds all the items, part lines and service lines. With it the
 * tests show that the single-order report reads a deleted order but leaves out its deleted
 * details, while the multi-order selections skip that order. Parameterised cases cover ranges of
 * instants, statuses and empty results; the last tests show that each connection keeps its own
 * selection and that an invalid date leaves the selection as it was.
 */
#include "orderrows.h"
#include "rdmfixture.h"

#include <functional>

using namespace tk::server;

namespace {

// Orders 1, 2 and 4 are live, order 3 is deleted and carries the items and lines.
void insertReportData(tk::db::Session& s)
{
    insertClient(s, 1, "Alpha");
    insertRow(s, "categoria", {{"C_codcatego", 1}, {"C_categoria", "Repair"}});
    insertRow(s, "status", {{"C_codstatus", 1}, {"C_nome", "Open"}});
    insertRow(s, "status", {{"C_codstatus", 2}, {"C_nome", "Closed"}});
    insertRow(s, "techs", {{"C_Codtech", 1}, {"C_Nome", "Tom"}});
    insertRow(s, "serviceslist", {{"C_CodService", 1}, {"C_Descricao", "Visit"}});
    // Order 1 falls at exactly 8:00 on March 1 and order 2 at exactly midnight of March 2, the two
    // bounds of the BetweenInstantsBothIncluded case. The fourth field is the status: only order 2
    // has status 2, so status 1 selects orders 1 and 4.
    insertOrder(s, {1, at(2026, 3, 1, 8), 1, 1});
    insertOrder(s, {2, at(2026, 3, 2), 1, 2});
    // The trailing true marks order 3 deleted. Its status of 1 and its time of 9:00 on March 1
    // match the multi-order cases, so only the deleted flag keeps it out of their results.
    insertOrder(s, {3, at(2026, 3, 1, 9), 1, 1, true});
    insertOrder(s, {4, at(2026, 3, 3), 1, 1});
    // Gives every order category 1 and technician 1, which the single-order test reads back as
    // "Repair" and "Tom".
    s.execute("update taskarions set c_categoria=1, c_resptecnico=1");
    for (int item : {1, 2}) {
        // Both items carry status 2 ("Closed") while order 3 carries status 1, so the report test
        // can tell the item's own status from the order's. Item 2 is the deleted one.
        insertRow(s, "items", {{"C_CodOrder", 3}, {"C_SeqItem", item}, {"C_Status", 2}, {"c_excluido", item == 2}});
        for (int line : {1, 2}) {
            insertRow(s, "suplies",
                      {{"C_CodOrder", 3},
                       {"C_SeqItem", item},
                       {"C_SeqSuplie", line},
                       {"C_qtde", 2.5},
                       {"C_excluido", line == 2}});
            // C_CodTaxaServico 1 refers to the "Visit" row inserted above; the services detail
            // reads its description.
            insertRow(s, "workservices",
                      {{"C_CodOrder", 3},
                       {"C_SeqItem", item},
                       {"C_SeqService", line},
                       {"C_CodTaxaServico", 1},
                       {"C_excluido", line == 2}});
        }
    }
}

class ReportSelectionTest : public RdmFixture
{
protected:
    std::unique_ptr<TRdm_Taskarions> rdm;
    // These are the connection's master-detail links, read once per test; openDetail finds a link
    // by its nested field name.
    std::vector<DetailLink> links;

    void SetUp() override
    {
        RdmFixture::SetUp();
        rdm = newConnection();
        links = rdm->detailLinks();
        insertReportData(rdm->session());
    }

    // Opens a nested query for the master's current row, as the report's packet does.
    const DetailLink& openDetail(const QString& nestedField)
    {
        // This is a linear search by nested field name, and it throws when no link has that name.
        const auto it =
            std::find_if(links.begin(), links.end(), [&](const DetailLink& l) { return l.nestedField == nestedField; });
        if (it == links.end())
            throw std::runtime_error("no nested query " + nestedField.toStdString());
        // Each detail parameter takes the master's value at its current row. The master must
        // therefore already be open and positioned, and a detail is not refreshed when its master
        // moves until openDetail runs again.
        for (const auto& [param, field] : it->paramFromField)
            it->detail->setParam(param, it->master->value(field));
        it->detail->open();
        return *it;
    }
};

TEST_F(ReportSelectionTest, OneOrdersReportReadsADeletedOrderWithItsLiveDetails)
{
    // This selects order 3 by its number even though the order is deleted.
    rdm->Selecionar_rel_Taskarion(3);
    auto& order = rdm->providerQuery("dsp_r_taskarions");
    order.open();
    ASSERT_FALSE(order.eof());
    EXPECT_EQ(order.value("C_codwork").toInt(), 3);
    EXPECT_EQ(order.value("c_nome").toString(), "Alpha");
    EXPECT_EQ(order.value("C_categoria").toString(), "Repair");
    EXPECT_EQ(order.value("status").toString(), "Open");
    EXPECT_EQ(order.value("tecnico").toString(), "Tom");

    // The services and parts details are opened while items still sits on item 1, its only live
    // row.
    auto& items = *openDetail("qry_r_items").detail;
    ASSERT_FALSE(items.eof());
    EXPECT_EQ(items.value("c_seqitem").toInt(), 1);
    // Here c_nome is the name of the item's status (2, "Closed"), not the order's "Open".
    EXPECT_EQ(items.value("c_nome").toString(), "Closed") << "the item's own status";
    auto& services = *openDetail("qry_r_workservices").detail;
    ASSERT_FALSE(services.eof());
    EXPECT_EQ(services.value("C_SeqService").toInt(), 1);
    EXPECT_EQ(services.value("C_Descricao").toString(), "Visit");
    services.next();
    EXPECT_TRUE(services.eof()) << "the deleted service line stays out";
    auto& parts = *openDetail("qry_r_suplies").detail;
    ASSERT_FALSE(parts.eof());
    EXPECT_EQ(parts.value("C_SeqSuplie").toInt(), 1);
    EXPECT_DOUBLE_EQ(parts.value("C_qtde").toDouble(), 2.5);
    parts.next();
    EXPECT_TRUE(parts.eof()) << "the deleted part line stays out";
    items.next();
    EXPECT_TRUE(items.eof()) << "the deleted item stays out";
    order.next();
    EXPECT_TRUE(order.eof());
}

TEST_F(ReportSelectionTest, TheNestedQueriesFollowTheReportInLinkOrder)
{
    QStringList nested;
    for (const DetailLink& link : links)
        nested << link.nestedField;
    // The expected list fixes both the nested field names and their order in detailLinks.
    EXPECT_EQ(nested, (QStringList{"qry_r_items", "qry_r_workservices", "qry_r_suplies"}));
}

struct SeveralCase
{
    // This gives the test-name suffix through the name generator and is also what PrintTo shows.
    const char* name;
    std::function<void(TRdm_Taskarions&)> select;
    // These are the expected C_codwork values in the order the query returns them.
    QList<int> expected;
};

// This lets gtest print a case by its name instead of by its bytes.
void PrintTo(const SeveralCase& c, std::ostream* os) { *os << c.name; }

// With orders at 08:00 on March 1 (1), 09:00 on March 1 (3, deleted), midnight of March 2 (2) and
// March 3 (4), the inclusive range from 08:00 on March 1 to midnight of March 2 yields 1 and 2. A
// reversed range yields nothing, as does an unknown status.
const SeveralCase kSeveralCases[] = {
    {"AllLiveOrders", [](auto& r) { r.Imprimir_ordens_todas(); }, {1, 2, 4}},
    {"BetweenInstantsBothIncluded",
     [](auto& r) { r.Imprimir_ordens_entre_Datas(at(2026, 3, 1, 8), at(2026, 3, 2)); },
     {1, 2}},
    {"BetweenReversedInstantsNone", [](auto& r) { r.Imprimir_ordens_entre_Datas(at(2026, 3, 2), at(2026, 3, 1)); }, {}},
    {"OneStatus", [](auto& r) { r.Imprimir_ordens_por_status(1); }, {1, 4}},
    {"UnknownStatusNone", [](auto& r) { r.Imprimir_ordens_por_status(7); }, {}},
};

class SeveralOrdersReport : public ReportSelectionTest, public ::testing::WithParamInterface<SeveralCase>
{
};

TEST_P(SeveralOrdersReport, ListsLiveOrdersByNumber)
{
    GetParam().select(*rdm);
    EXPECT_EQ(fetchCodes(rdm->providerQuery("dsp_r_taskarions"), "C_codwork"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Selections, SeveralOrdersReport, ::testing::ValuesIn(kSeveralCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportSelectionTest, EachConnectionPrintsItsOwnSelection)
{
    // The second connection shares the database but has its own provider queries.
    auto other = newConnection();
    rdm->Selecionar_rel_Taskarion(3);
    other->Imprimir_ordens_por_status(2);
    // The selection of rdm is not overwritten by the later call made on other.
    EXPECT_EQ(fetchCodes(rdm->providerQuery("dsp_r_taskarions"), "C_codwork"), QList<int>{3});
    EXPECT_EQ(fetchCodes(other->providerQuery("dsp_r_taskarions"), "C_codwork"), QList<int>{2});
}

TEST_F(ReportSelectionTest, StockMovementsComeByPartThenTimeWithBothBoundsIncluded)
{
    auto& s = rdm->session();
    // The parts are inserted with part 5 before part 2, so the expected order comes from the
    // query's ordering and not from insertion.
    insertRow(s, "parts", {{"C_CodPart", 5}, {"C_Description", "Bolt"}});
    insertRow(s, "parts", {{"C_CodPart", 2}, {"C_Description", "Nut"}});
    // The range runs from midnight of March 1 to midnight of March 2, both included. Move 8 is 1
    // ms before the range and move 6 is 1 ms after it, so both stay out. The rest sort by part (2,
    // 5, then 9), and by time within a part: 4 and 2, then 3, 1 and 5, then 7.
    const QList<std::tuple<int, int, QDateTime>> moves{
        {1, 5, at(2026, 3, 1, 10)}, {2, 2, at(2026, 3, 1, 12)},
        {3, 5, at(2026, 3, 1, 9)},  {4, 2, at(2026, 3, 1)},
        {5, 5, at(2026, 3, 2)},     {6, 2, at(2026, 3, 2, 0, 0, 0, 1)},
        {7, 9, at(2026, 3, 1, 11)}, {8, 5, at(2026, 2, 28, 23, 59, 59, 999)}};
    for (const auto& [code, part, when] : moves)
        insertRow(s, "histpart", {{"c_codhist", code}, {"c_codpart", part}, {"c_data", when}, {"c_tipomov", 1}});

    rdm->Impimir_mov_entre_Datas(at(2026, 3, 1), at(2026, 3, 2));
    EXPECT_EQ(fetchCodes(rdm->providerQuery("dsp_r_histpart"), "c_codhist"), (QList<int>{4, 2, 3, 1, 5, 7}));
    // The descriptions come in the same row order as the codes: move 4 is part 2 ("Nut"), move 3
    // at index 2 is part 5 ("Bolt"), and move 7 is part 9, which has no parts row.
    const QVariantList descriptions = fetchField(rdm->providerQuery("dsp_r_histpart"), "c_description");
    EXPECT_EQ(descriptions.first().toString(), "Nut");
    EXPECT_EQ(descriptions.at(2).toString(), "Bolt");
    EXPECT_FALSE(descriptions.last().isValid()) << "a movement of a part without its row has no description";
}

TEST_F(ReportSelectionTest, AnInvalidDateIsRefusedAndTheReportKeepsItsSelection)
{
    // This sets a valid selection first, so the test can show the failed call leaves it in place.
    rdm->Imprimir_ordens_por_status(2);
    EXPECT_THROW(rdm->Imprimir_ordens_entre_Datas(at(2026, 3, 1), QDateTime()), std::invalid_argument);
    EXPECT_EQ(fetchCodes(rdm->providerQuery("dsp_r_taskarions"), "C_codwork"), QList<int>{2});
    // The invalid instant is given here as the lower bound, while the call above gives it as the
    // upper bound.
    EXPECT_THROW(rdm->Impimir_mov_entre_Datas(QDateTime(), at(2026, 3, 1)), std::invalid_argument);
}

} // namespace
