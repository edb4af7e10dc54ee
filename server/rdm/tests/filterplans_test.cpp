/*
 * Runs each provider-backed selection method on a new connection and asks SQLite for the plan of
 * the statement it prepared. Each plan must name the expected index. A nested report query is
 * checked the same way. A wide date range must be walked through taskarions_regmonth without a
 * sort, while a one-day range must use taskarions_datareg; both must list the orders computed
 * directly.
 */
#include "orderrows.h"
#include "rdmfixture.h"

#include "platform/db/transaction.h"
#include "server/rdm/rdm_reports.h"

#include <functional>

using namespace tk::server;

namespace {

// How SQLite means to run a statement, every parameter bound.
QString planOf(tk::db::Query& query)
{
    // The plan statement reuses the query's SQL on the same session. Each parameter it names takes
    // the query's bound value, or 0 where the query has none. The detail column of each plan row
    // is joined with " | ".
    tk::db::Query plan(query.session());
    plan.setSql("explain query plan " + query.sql());
    for (const QString& name : plan.paramNames())
        plan.setParam(name, query.hasParam(name) ? query.param(name) : QVariant(0));
    QStringList steps;
    for (plan.open(); !plan.eof(); plan.next())
        steps << plan.value("detail").toString();
    return steps.join(" | ");
}

struct PlanCase
{
    const char* name;
    // select runs one filter method and returns the provider query that method prepared; index is
    // text the plan must contain.
    std::function<tk::db::Query&(TRdm_Taskarions&)> select;
    const char* index;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

// The Numbers case expects the text SQLite prints when it searches by rowid, so the number range
// must use the table's integer primary key.
const PlanCase kPlanCases[] = {
    {"Dates", [](auto& r) -> auto& {r.Filtrar_Ordens_entre_Datas(at(2026, 3, 1), at(2026, 3, 1, 23, 59, 59, 999));
return r.providerQuery("dsp_Taskarions");
} // namespace
, "taskarions_datareg"
}
, {"StatusAndDates", [](auto& r) -> auto& {r.Filtrar_Ordens_pelo_status_e_Data(at(2026, 3, 1), at(2026, 3, 2), 1);
return r.providerQuery("dsp_Taskarions");
}
, "taskarions_status"
}
, {"Client", [](auto& r) -> auto& {r.Filtrar_Ordens_pelo_cliente(1);
return r.providerQuery("dsp_Taskarions");
}
, "taskarions_codcli"
}
, {"Status", [](auto& r) -> auto& {r.Filtrar_Ordens_pelo_status(1);
return r.providerQuery("dsp_Taskarions");
}
, "taskarions_status"
}
, {"Numbers", [](auto& r) -> auto& {r.Filtrar_Ordens_entre_numeros(1, 10);
return r.providerQuery("dsp_Taskarions");
}
, "INTEGER PRIMARY KEY"
}
, {"ReportDates", [](auto& r) -> auto& {r.Imprimir_ordens_entre_Datas(at(2026, 3, 1), at(2026, 3, 2));
return r.providerQuery("dsp_r_taskarions");
}
, "taskarions_datareg"
}
, {"ReportStatus", [](auto& r) -> auto& {r.Imprimir_ordens_por_status(1);
return r.providerQuery("dsp_r_taskarions");
}
, "taskarions_status"
}
, {"StockMovements", [](auto& r) -> auto& {r.Impimir_mov_entre_Datas(at(2026, 3, 1), at(2026, 3, 2));
return r.providerQuery("dsp_r_histpart");
}
, "histpart_data"
}
,
}
;

class FilterPlans : public RdmFixture, public ::testing::WithParamInterface<PlanCase>
{
};

TEST_P(FilterPlans, SearchTheirIndexInsteadOfScanningTheTable)
{
    auto rdm = newConnection();
    const QString plan = planOf(GetParam().select(*rdm));
    EXPECT_TRUE(plan.contains(GetParam().index)) << plan.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Selections, FilterPlans, ::testing::ValuesIn(kPlanCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ReportsPlan = RdmFixture;

TEST_F(ReportsPlan, AClientsNestedOrdersSearchTheClientIndex)
{
    TRdm_Reports reports(ConnectDatabase());
    reports.qry_Order_by_client.setParam("C_CodCli", 1);
    const QString plan = planOf(reports.qry_Order_by_client);
    EXPECT_TRUE(plan.contains("taskarions_codcli")) << plan.toStdString();
}

using WideDatePlan = RdmFixture;

// Thousands of orders in the range: walking them by number gives the first packet without sorting
// them all, and the list is the same as through the date index.
TEST_F(WideDatePlan, WalksTheOrdersByNumberAndListsTheSameOrders)
{
    auto rdm = newConnection();
    {
        tk::db::Transaction tx(rdm->session());
        // Order code is registered that many hours after 1 January; every 500th order is inserted
        // with the flag set and is left out of the expected list.
        for (int code = 1; code <= 2600; ++code)
            insertOrder(rdm->session(), {code, at(2026, 1, 1).addSecs(code * 3600LL), 1, 1, code % 500 == 0});
        tx.commit();
    }
    const QDateTime from = at(2026, 1, 2), to = at(2026, 4, 30, 23, 59, 59, 999);
    QList<int> expected;
    for (int code = 1; code <= 2600; ++code) {
        const QDateTime t = at(2026, 1, 1).addSecs(code * 3600LL);
        if (t >= from && t <= to && code % 500 != 0)
            expected << code;
    }
    // The range starts at 2 January, which is code 24, and ends past the last order, code 2600.
    // That gives codes 24 to 2600 less 500, 1000, 1500, 2000 and 2500: 2572 orders.
    ASSERT_GT(expected.size(), 2000);

    rdm->Filtrar_Ordens_entre_Datas(from, to);
    const QString plan = planOf(rdm->providerQuery("dsp_Taskarions"));
    // A TEMP B-TREE step in the plan would mean the whole range gets sorted.
    EXPECT_FALSE(plan.contains("TEMP B-TREE")) << plan.toStdString();
    EXPECT_TRUE(plan.contains("taskarions_regmonth")) << plan.toStdString();
    EXPECT_FALSE(plan.contains("taskarions_datareg"))
        << "no order of the range is read to start the walk: " << plan.toStdString();
    EXPECT_EQ(fetchCodes(rdm->providerQuery("dsp_Taskarions"), "C_CodWork"), expected);

    // The one-day range runs from 2 January 00:00 to 3 January 00:00 inclusive and holds codes 24
    // to 48. These are the first 25 of the wide list, now found through the date index.
    rdm->Filtrar_Ordens_entre_Datas(from, from.addDays(1));
    EXPECT_TRUE(planOf(rdm->providerQuery("dsp_Taskarions")).contains("taskarions_datareg"));
    EXPECT_EQ(fetchCodes(rdm->providerQuery("dsp_Taskarions"), "C_CodWork"), expected.mid(0, 25));
}

} // namespace
