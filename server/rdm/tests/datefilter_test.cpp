// The list filtered by registration time lists exactly the orders a plain "between" on the registration
// time finds, in number order and with the same count, whether it sorts a few or walks many by number,
// on orders whose numbers do not follow their dates and that were edited in every way.
#include "orderrows.h"
#include "rdmfixture.h"

#include "platform/dataset/packet.h"
#include "platform/db/transaction.h"
#include "platform/provider/provider.h"

#include <functional>

using namespace tk::server;

namespace {

constexpr int kOrders = 5000;
const QDateTime kFirst = at(2026, 1, 1);

// Order 100 + w is registered 114 minutes apart for each step of (w * 7919) % kOrders: a year and a
// month of orders whose numbers are scattered over the dates.
void insertScatteredOrders(tk::db::Session& s)
{
    tk::db::Transaction tx(s);
    for (int w = 1; w <= kOrders; ++w)
        insertOrder(s, {100 + w, kFirst.addSecs((w * 7919LL % kOrders) * 114 * 60), 1, 1, w % 97 == 0});
    tx.commit();
}

// Edits of every kind after the rows were written: dates moved to other months, numbers changed,
// rows deleted, orders marked deleted. The lowest numbers go to the last order and to an order in the
// last month of a range below (each the lowest of the ranges that hold it), to orders just outside a
// range and to one marked deleted.
void editOrders(tk::db::Session& s)
{
    s.execute("update taskarions set C_DataReg = strftime('%Y-%m-%d %H:%M:%f', C_DataReg, '+95 days') "
              "where C_CodWork % 37 = 0");
    s.execute("update taskarions set C_CodWork = C_CodWork + 20000 where C_CodWork % 41 = 0");
    s.execute("delete from taskarions where C_CodWork % 29 = 0");
    s.execute("update taskarions set C_excluido = true where C_CodWork % 53 = 0");
    s.execute("update taskarions set C_CodWork = 1 "
              "where C_CodWork = (select C_CodWork from taskarions order by C_DataReg desc limit 1)");
    insertOrder(s, {2, at(2026, 11, 2, 16)});
    insertOrder(s, {3, at(2026, 12, 20, 9)});
    insertOrder(s, {4, at(2026, 11, 20, 9)});
    insertOrder(s, {5, at(2026, 3, 14, 23, 59, 59, 999)});
    insertOrder(s, {6, at(2026, 5, 10, 10, 29, 59, 999)});
    insertOrder(s, {7, at(2026, 5, 10, 14, 15)});
    insertOrder(s, {8, at(2026, 4, 20, 8), 1, 1, true});
    s.execute("update taskarions set C_CodWork = 9 where C_CodWork = 2150");
    insertOrder(s, {10, at(2027, 3, 10, 12)});
}

struct Range
{
    QDateTime from, to;
};

struct RangeCase
{
    const char* name;
    // The range, given the first and last registration times the orders hold.
    std::function<Range(const QDateTime& first, const QDateTime& last)> range;
    bool walked; // more orders than the list sorts: it walks them by number
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

const RangeCase kRangeCases[] = {
    {"NoOrderInTheRange",
     [](auto&, auto&) {
         return Range{at(2024, 1, 1), at(2025, 12, 31, 23, 59, 59, 999)};
     },
     false},
    {"OneDay",
     [](auto&, auto&) {
         return Range{at(2026, 5, 10), at(2026, 5, 10, 23, 59, 59, 999)};
     },
     false},
    {"PartOfADay",
     [](auto&, auto&) {
         return Range{at(2026, 5, 10, 10, 30), at(2026, 5, 10, 14, 15)};
     },
     false},
    {"AYearFromTheMiddleOfAMonth",
     [](auto&, auto&) {
         return Range{at(2026, 3, 15), at(2027, 3, 14, 23, 59, 59, 999)};
     },
     true},
    {"MonthsEndingInsideAMonth",
     [](auto&, auto&) {
         return Range{at(2026, 4, 20, 8), at(2026, 11, 5, 23)};
     },
     true},
    {"FromTheFirstOrder",
     [](auto& first, auto&) {
         return Range{first, first.addDays(200)};
     },
     true},
    {"ToTheLastOrder",
     [](auto&, auto& last) {
         return Range{last.addDays(-300), last};
     },
     true},
    {"EveryOrder",
     [](auto& first, auto& last) {
         return Range{first, last};
     },
     true},
};

class DateFilterRanges : public RdmFixture, public ::testing::WithParamInterface<RangeCase>
{
protected:
    std::unique_ptr<TRdm_Taskarions> rdm;

    void SetUp() override
    {
        RdmFixture::SetUp();
        rdm = newConnection();
        insertScatteredOrders(rdm->session());
        editOrders(rdm->session());
    }

    // What a plain statement on the registration time lists.
    QList<int> plainlyListed(const Range& r)
    {
        tk::db::Query q(rdm->session());
        q.setSql("select C_CodWork from taskarions where C_DataReg between :a and :b and c_excluido = false "
                 "order by C_CodWork");
        q.setParam("a", r.from);
        q.setParam("b", r.to);
        return fetchCodes(q, "C_CodWork");
    }

    QDateTime registered(const char* which)
    {
        return tk::values::parseDateTime(
            scalar(*rdm, QString("select %1(C_DataReg) from taskarions").arg(which)).toString());
    }
};

// The list's packets as a client gets them: a first of ten, then the rest; the count comes with one.
struct Listed
{
    QList<int> codes;
    qint64 count = -1;
};

Listed listedInPackets(tk::dataset::Provider& provider)
{
    Listed listed;
    tk::dataset::Fields fields;
    for (bool fresh : {true, false}) {
        const tk::dataset::DataPacket p =
            tk::dataset::readPacket(provider.getRecords(fresh ? 10 : -1, fresh), fresh ? nullptr : &fields);
        if (fresh)
            fields = p.fields;
        const int code = fields.indexOf("C_CodWork");
        for (const auto& row : p.rows)
            listed.codes << row[code].toInt();
        if (p.selectionCount >= 0)
            listed.count = p.selectionCount;
        if (p.eof)
            break;
    }
    return listed;
}

TEST_P(DateFilterRanges, ListTheSameOrdersInTheSameOrderAsAPlainBetween)
{
    const Range r = GetParam().range(registered("min"), registered("max"));
    const QList<int> expected = plainlyListed(r);
    ASSERT_EQ(expected.size() > 2000, GetParam().walked) << expected.size() << " orders in the range";

    rdm->Filtrar_Ordens_entre_Datas(r.from, r.to);
    const Listed listed = listedInPackets(*rdm->providers().find("dsp_Taskarions"));
    EXPECT_EQ(listed.codes, expected);
    EXPECT_EQ(listed.count, expected.size());
}

INSTANTIATE_TEST_SUITE_P(Ranges, DateFilterRanges, ::testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
