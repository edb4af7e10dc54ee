// A grid scrolling through a work-order list of 100,000 rows fetched 10 a packet from a provider in
// the same process: time per packet (the slowest one too) and memory per cached row. The wire adds
// its own cost on top.
#include "platform/dataset/clientdataset.h"
#include "platform/datasetwidgets/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/transaction.h"
#include "platform/db/valuecodec.h"
#include "platform/provider/provider.h"
#include "platform/provider/providerset.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <malloc.h>

namespace {

constexpr int kRows = 100000;
// 100,000 rows in packets of 10 make 10,000 packets, fetched by open and the fetchMore loop.
constexpr int kPacket = 10;

// Heap bytes in use, small blocks and large (mapped) ones alike.
size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    // uordblks counts bytes allocated from the heap arenas and hblkhd those in separately mapped
    // blocks, so large row buffers count too.
    return m.uordblks + m.hblkhd;
}

// CPU time of this thread: a packet's own work, without the time other programs held the CPU.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // For example, 1 s and 500,000,000 ns give 1,500 ms.
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

const char* kListSql = "Select wk.C_CodWork, wk.C_DataReg, wk.C_CodCli, wk.C_ShortDescription, wk.C_Categoria,\n"
                       "wk.C_Status, wk.C_Agendado, wk.C_StartDateTime, wk.C_EndDateTime, wk.C_RespTecnico,\n"
                       "wk.C_prioridade, wk.C_SeqItens, wk.C_SeqHist, wk.C_excluido, wk.c_dataexcluido,\n"
                       "wk.c_codusuexcluido, cli.C_Nome\n"
                       "from taskarions wk\n"
                       "left outer join clientes cli on (wk.c_codcli=cli.c_codcli )\n"
                       "where wk.c_excluido=false\n"
                       "order by c_codwork";

std::unique_ptr<tk::db::Session> filledDatabase(const QTemporaryDir& dir)
{
    tk::db::SessionSettings s;
    s.databaseFile = dir.filePath("bench.db");
    s.createIfMissing = true;
    s.forcedFlush = false;
    auto db = std::make_unique<tk::db::Session>(s);
    db->execute(R"(
create table taskarions (C_CodWork integer primary key, C_DataReg timestamp, C_CodCli integer,
  C_ShortDescription varchar(250), C_Categoria integer, C_Status integer, C_Agendado boolean,
  C_StartDateTime timestamp, C_EndDateTime timestamp, C_RespTecnico integer, C_prioridade integer,
  C_SeqItens integer, C_SeqHist integer, C_excluido boolean, c_dataexcluido timestamp, c_codusuexcluido integer);
create table clientes (C_CodCli integer primary key, C_Nome varchar(50));)");
    tk::db::Transaction tx(*db);
    tk::db::Query cli(*db);
    cli.setSql("insert into clientes values (:code, :name)");
    for (int c = 1; c <= 500; ++c) {
        cli.setParam("code", c);
        cli.setParam("name", QStringLiteral("Client number %1 Ltd.").arg(c));
        cli.execute();
    }
    tk::db::Query q(*db);
    q.setSql("insert into taskarions values (:code, :reg, :cli, :desc, :cat, :status, :sched, :start, :end, :tech, "
             ":prio, :items, :hist, false, null, null)");
    const QDateTime base = tk::values::wallClock(QDate(2026, 1, 5), QTime(8, 0));
    for (int i = 1; i <= kRows; ++i) {
        q.setParam("code", i);
        // Registrations step 37 s apart, each start an hour later and each end two hours later:
        // row 100 registers 3,700 s after base, starts at 7,300 s and ends at 10,900 s.
        q.setParam("reg", base.addSecs(i * 37));
        // i % 500 + 1 stays in 1..500, so every order's client exists and the outer join always
        // finds a name.
        q.setParam("cli", i % 500 + 1);
        q.setParam("desc", QStringLiteral("Replace the compressor of unit %1 at the north site").arg(i));
        q.setParam("cat", i % 7);
        q.setParam("status", i % 5);
        q.setParam("sched", i % 2 == 0);
        q.setParam("start", base.addSecs(i * 37 + 3600));
        q.setParam("end", base.addSecs(i * 37 + 7200));
        q.setParam("tech", i % 40);
        q.setParam("prio", i % 3);
        q.setParam("items", i % 4);
        q.setParam("hist", 1);
        q.execute();
    }
    tx.commit();
    return db;
}

void BM_ScrollWorkOrderGrid(benchmark::State& state)
{
    QTemporaryDir dir;
    auto db = filledDatabase(dir);
    tk::db::Query qry(*db);
    qry.setSql(kListSql);
    tk::dataset::Provider dsp("dsp_Taskarions", qry);
    dsp.setKeyFields({"C_CodWork"});
    tk::dataset::ProviderSet providers;
    providers.add(dsp);

    double slowestMs = 0, slowestCpuMs = 0, totalMs = 0, bytesPerRow = 0, openMs = 0;
    qint64 packets = 0, over2ms = 0;
    for (auto _ : state) {
        // Building the dataset and model and taking the heap baseline stay out of the timing.
        state.PauseTiming();
        tk::dataset::ClientDataSet list;
        list.setProvider(&providers, "dsp_Taskarions");
        list.setPacketRecords(kPacket);
        list.setFilter("c_excluido=false");
        tk::dataset::DataSetModel model(&list);
        malloc_trim(0);
        const size_t before = heapInUse();
        state.ResumeTiming();

        const auto o0 = std::chrono::steady_clock::now();
        // Open is timed on its own, so its cost stays out of the per-packet figures.
        list.open();
        openMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - o0).count();
        // Runs until the model reports no more rows to fetch, timing each fetchMore by wall clock
        // and by this thread's CPU.
        while (model.canFetchMore({})) {
            const auto t0 = std::chrono::steady_clock::now();
            const double cpu0 = threadCpuMs();
            model.fetchMore({});
            // A long wall time with a short CPU time means the packet waited rather than worked.
            const double cpuMs = threadCpuMs() - cpu0;
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            slowestMs = std::max(slowestMs, ms);
            slowestCpuMs = std::max(slowestCpuMs, cpuMs);
            totalMs += ms;
            // Counts packets over 2 ms, across every iteration.
            over2ms += ms > 2.0 ? 1 : 0;
            ++packets;
        }

        state.PauseTiming();
        const size_t after = heapInUse();
        // list and model are still alive here, so the difference is the heap the cached rows hold,
        // spread over the rows received.
        bytesPerRow = double(after - before) / double(list.recordCount());
        // Every inserted row has c_excluido false, so the filter keeps them all and both counts
        // must equal kRows.
        if (list.recordCount() != kRows || list.selectionCount() != kRows)
            state.SkipWithError("not every row arrived");
        state.ResumeTiming();
    }
    // packets and over2ms add up over every iteration, hence the division; the slowest figures are
    // the worst of all iterations, while open_ms and bytes_per_cached_row come from the last one.
    state.counters["packets"] = double(packets) / double(state.iterations());
    // Mean wall time of one packet in microseconds: the total in ms, times 1,000, over the packet
    // count.
    state.counters["us_per_packet"] = totalMs * 1e3 / double(packets);
    state.counters["open_ms"] = openMs;
    state.counters["slowest_packet_ms"] = slowestMs;
    state.counters["slowest_packet_cpu_ms"] = slowestCpuMs;
    state.counters["packets_over_2ms"] = double(over2ms) / double(state.iterations());
    state.counters["bytes_per_cached_row"] = bytesPerRow;
}

// Three full scrolls, each with a new dataset that starts from an empty cache.
BENCHMARK(BM_ScrollWorkOrderGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
