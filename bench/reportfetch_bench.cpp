// The work-order report's data as the client fetches it from the real server over loopback: 1,000 work
// orders, each with 2 items of 2 service lines and 2 part lines, in one packet with every nested row,
// decoded once, then walked through as the report walks it. The floor runs the report's statements
// through the SQLite C API: the orders, and for each the items, and for each item its lines.
#include "baresqlite.h"
#include "benchserver.h"

#include "server/rdm/rdm_taskarions.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/remote/remoteprovideraccess.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/transaction.h"
#include "platform/db/valuecodec.h"

#include <benchmark/benchmark.h>

namespace {

using namespace benchdata;

// Counts: 1,000 orders, 2,000 items, 4,000 service lines and 4,000 part lines, giving the 8,000
// lines the checks expect.
constexpr int kReportOrders = 1000;
constexpr int kEach = 2; // items per order, and service and part lines per item

// One Query is prepared and re-executed with new parameters 1,000 × 2 × 2 = 4,000 times.
void insertEach(tk::db::Session& session, const QString& sql,
                const std::function<void(tk::db::Query&, int, int, int)>& bind)
{
    tk::db::Query q(session);
    q.setSql(sql);
    for (int order = 1; order <= kReportOrders; ++order)
        for (int item = 1; item <= kEach; ++item)
            for (int line = 1; line <= kEach; ++line) {
                bind(q, order, item, line);
                q.execute();
            }
}

// All rows go in under one transaction that commits at the end; if an insert throws, commit is
// never reached.
void fillReportOrders(tk::db::Session& session)
{
    tk::db::Transaction tx(session);
    session.execute("insert into clientes (c_codcli, c_nome, c_excluido) values (1, 'Client', false)");
    session.execute("insert into serviceslist (c_codservice, c_descricao, c_valorcobrado, c_custo, c_cobradoporhora,"
                    " c_ativo) values (1, 'Service', 80.0, 40.0, true, true)");
    tk::db::Query orders(session);
    orders.setSql("insert into taskarions (c_codwork, c_datareg, c_codcli, c_shortdescription, c_status, c_categoria,"
                  " c_prioridade, c_excluido) values (:w, :d, 1, :s, 1, 1, 1, false)");
    for (int w = 1; w <= kReportOrders; ++w) {
        orders.setParam("w", w);
        // Dates cycle over 300 days from the first of the year: w = 301 gives offset 1, the same
        // as w = 1.
        orders.setParam("d", tk::values::wallClock(QDate(2026, 1, 1).addDays(w % 300), QTime(8, 0)));
        orders.setParam("s", QStringLiteral("Work order %1").arg(w));
        orders.execute();
    }
    // The "where :l = 1" clause inserts a row only on the first line pass, so this gives 2,000
    // items, not 4,000.
    insertEach(session,
               "insert into items (c_codorder, c_seqitem, c_description, c_status, c_information, c_excluido)"
               " select :o, :i, 'Item', 1, 'Information', false where :l = 1",
               [](tk::db::Query& q, int o, int i, int l) {
                   q.setParam("o", o);
                   q.setParam("i", i);
                   q.setParam("l", l);
               });
    insertEach(session,
               "insert into suplies (c_codorder, c_seqitem, c_seqsuplie, c_codsuplie, c_qtde, c_preco, c_desc,"
               " c_excluido) values (:o, :i, :l, 1, 2.0, 12.5, 'Part', false)",
               [](tk::db::Query& q, int o, int i, int l) {
                   q.setParam("o", o);
                   q.setParam("i", i);
                   q.setParam("l", l);
               });
    insertEach(session,
               "insert into workservices (c_codorder, c_seqitem, c_seqservice, c_startdate, c_starttime, c_enddate,"
               " c_endtime, c_codtaxaservico, c_horascobradas, c_horasnaocobradas, c_codtech, c_observacao,"
               " c_excluido) values (:o, :i, :l, :d, :t, :d, :u, 1, 1.5, 0.5, 1, 'Note', false)",
               [](tk::db::Query& q, int o, int i, int l) {
                   q.setParam("o", o);
                   q.setParam("i", i);
                   q.setParam("l", l);
                   q.setParam("d", QDate(2026, 1, 2));
                   q.setParam("t", QTime(9, 0));
                   q.setParam("u", QTime(11, 0));
               });
    tx.commit();
}

BenchServer& server()
{
    static BenchServer s(fillReportOrders);
    return s;
}

// Each iteration closes and reopens the dataset, so the whole packet is fetched and decoded again.
void BM_Wire_ReportOrdersWithItemsAndLines(benchmark::State& state)
{
    auto c = server().signedIn();
    c->call("Imprimir_ordens_todas");
    tk::dataset::RemoteProviderAccess access(*c);
    tk::dataset::ClientDataSet orders;
    orders.setProvider(&access, QStringLiteral("dsp_r_taskarions"));
    qint64 lines = 0;
    for (auto _ : state) {
        orders.close();
        orders.open();
        lines = 0;
        // The loop relies on items, services and parts showing the rows of the current master row
        // as it moves. The check after the loop confirms 8,000 lines.
        tk::dataset::ClientDataSet& items = *orders.nestedDataSet(QStringLiteral("qry_r_items"));
        tk::dataset::ClientDataSet& services = *items.nestedDataSet(QStringLiteral("qry_r_workservices"));
        tk::dataset::ClientDataSet& parts = *items.nestedDataSet(QStringLiteral("qry_r_suplies"));
        for (orders.first(); !orders.eof(); orders.next())
            for (items.first(); !items.eof(); items.next())
                lines += services.recordCount() + parts.recordCount();
    }
    // The counts are checked after timing, so the check is not measured.
    if (orders.recordCount() != kReportOrders || lines != kReportOrders * kEach * kEach * 2)
        state.SkipWithError("the report's rows are not all there");
    state.counters["orders"] = orders.recordCount();
    state.counters["lines"] = double(lines);
}

// The same statements, each prepared once, every column of every row read.
void BM_Bare_ReportOrdersWithItemsAndLines(benchmark::State& state)
{
    // The SQL comes from the server's own provider queries, so the floor runs the same statements
    // as the remote fetch.
    auto rdm = server().localObject();
    rdm->Imprimir_ordens_todas();
    BareDatabase db(server().databaseFile());
    BareStatement orders(db, rdm->providerQuery("dsp_r_taskarions").sql());
    BareStatement items(db, rdm->providerQuery("qry_r_items").sql());
    BareStatement services(db, rdm->providerQuery("qry_r_workservices").sql());
    BareStatement parts(db, rdm->providerQuery("qry_r_suplies").sql());
    // The parameter index is looked up once, outside the loop.
    const int itemOrder = items.parameter("C_CodWork");
    qint64 lines = 0;
    for (auto _ : state) {
        lines = 0;
        // BEGIN and COMMIT put each pass in one read transaction instead of one per statement.
        db.execute("BEGIN");
        while (orders.step()) {
            orders.readRow();
            // Column 0 of an order row is bound as the items' order code.
            items.bind(itemOrder, orders.columnInt(0));
            while (items.step()) {
                items.readRow();
                for (BareStatement* detail : {&services, &parts}) {
                    // Item columns 0 and 1 are bound as the order code and the item sequence.
                    detail->bind(detail->parameter("c_codorder"), items.columnInt(0));
                    detail->bind(detail->parameter("c_seqitem"), items.columnInt(1));
                    while (detail->step()) {
                        detail->readRow();
                        ++lines;
                    }
                    // reset lets the detail statement be bound again for the next item.
                    detail->reset();
                }
            }
            items.reset();
        }
        orders.reset();
        db.execute("COMMIT");
    }
    if (lines != kReportOrders * kEach * kEach * 2)
        state.SkipWithError("the report's rows are not all there");
}

// The server's part alone: the packet with every nested row, read and sent, its bytes received.
void BM_Wire_ReportPacketOnly(benchmark::State& state)
{
    auto c = server().signedIn();
    c->call("Imprimir_ordens_todas");
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = c->call("AS_GetRecords", {QString("dsp_r_taskarions"), -1, true}).toBytes().size();
    state.counters["bytes"] = double(bytes);
}

// Registered as a pair: the remote fetch is "ours" and the bare SQLite walk is the "floor".
BENCHMARK(BM_Wire_ReportOrdersWithItemsAndLines)
    ->Name("pair/report-fetch-1000-orders/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_ReportOrdersWithItemsAndLines)
    ->Name("pair/report-fetch-1000-orders/floor")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wire_ReportPacketOnly)->Unit(benchmark::kMillisecond);

} // namespace
