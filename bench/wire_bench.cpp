// The server as a client sees it over the wire, on a database of 100,000 work orders: the first
// packet of the list after a filter, a later packet of a large selection, and an apply of 1,000
// changes against raw SQLite running the same statements in one transaction.
#include "benchserver.h"
#include "workorders.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/remote/remoteprovideraccess.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/db/valuecodec.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace benchdata;
using tk::remoting::Variant;

BenchServer& server()
{
    static BenchServer s(fillWorkOrders);
    return s;
}

QDateTime dayStart(int day) { return tk::db::wallClock(kFirstDay.addDays(day), QTime(0, 0)); }

QDateTime dayEnd(int day) { return tk::db::wallClock(kFirstDay.addDays(day), QTime(23, 59, 59, 999)); }

// The start-up selection: one day's orders among 100,000, then the list's first packet of 10.
void BM_Wire_FilterDayAndFirstPacket(benchmark::State& state)
{
    auto c = server().signedIn();
    int day = 0;
    for (auto _ : state) {
        c->call("Filtrar_Ordens_entre_Datas", {dayStart(day), dayEnd(day)});
        benchmark::DoNotOptimize(c->call("AS_GetRecords", {QString("dsp_Taskarions"), 10, true}));
        day = (day + 37) % 700;
    }
}

// Scrolling on through a selection of every order: each later packet of 10.
void BM_Wire_NextPacketOfAllOrders(benchmark::State& state)
{
    auto c = server().signedIn();
    c->call("Filtrar_Ordens_entre_numeros", {1, kOrders});
    c->call("AS_GetRecords", {QString("dsp_Taskarions"), 10, true});
    const int live = kOrders - kOrders / 50; // deleted orders are not listed
    int fetched = 10;
    for (auto _ : state) {
        if (fetched >= live - 20) {
            state.PauseTiming();
            c->call("AS_GetRecords", {QString("dsp_Taskarions"), 10, true});
            fetched = 10;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(c->call("AS_GetRecords", {QString("dsp_Taskarions"), 10, false}));
        fetched += 10;
    }
}

// 1,000 edited work orders sent as one batch: resolved, checked and written in one transaction.
void BM_Wire_Apply1000Changes(benchmark::State& state)
{
    auto c = server().signedIn();
    tk::dataset::RemoteProviderAccess access(*c);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int first = 1 + (round++ % 90) * 1000;
        c->call("Filtrar_Ordens_entre_numeros", {first, first + 1200});
        tk::dataset::ClientDataSet list;
        list.setProvider(&access, "dsp_Taskarions");
        list.setPacketRecords(-1);
        list.setFilter("c_excluido=false");
        list.open();
        for (int i = 0; i < 1000 && !list.eof(); ++i, list.next()) {
            list.edit();
            list.setValue("C_ShortDescription", QStringLiteral("Changed %1/%2").arg(round).arg(i));
            list.post();
        }
        state.ResumeTiming();
        if (list.applyUpdates(0) != 0)
            state.SkipWithError("refused changes");
    }
}

// The same 1,000 updates by the raw SQLite C API in one transaction, for comparison.
void BM_Raw_Apply1000Changes(benchmark::State& state)
{
    tk::db::SessionSettings s;
    s.databaseFile = server().databaseFile();
    s.forcedFlush = false;
    tk::db::Session session(s);
    int round = 0;
    for (auto _ : state) {
        const int first = 1 + (round++ % 90) * 1000;
        tk::db::Transaction tx(session);
        tk::db::Query q(session);
        q.setSql("update taskarions set C_ShortDescription=:d where C_CodWork=:w");
        for (int i = 0; i < 1000; ++i) {
            q.setParam("d", QStringLiteral("Raw %1/%2").arg(round).arg(i));
            q.setParam("w", first + i);
            q.execute();
        }
        tx.commit();
    }
}

BENCHMARK(BM_Wire_FilterDayAndFirstPacket)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Wire_NextPacketOfAllOrders)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Wire_Apply1000Changes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raw_Apply1000Changes)->Unit(benchmark::kMillisecond);

} // namespace
