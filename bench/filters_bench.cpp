// The work-order list's statement over 100,000 orders, in process: a list filter of one server object,
// then the first 10 rows read off the statement with every field. No provider, no count of the
// selection, no packet and no wire: wire_bench times the first packet as a client gets it.
#include "server/database/databasefile.h"
#include "server/rdm/rdm_taskarions.h"
#include "workorders.h"

#include "platform/db/valuecodec.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace benchdata;

class Database
{
public:
    Database()
    {
        const QString file = tk::server::databaseFileName(m_dir.path());
        tk::server::CreateDeliveredDatabase(file);
        tk::db::SessionSettings settings;
        settings.databaseFile = file;
        settings.forcedFlush = false;
        m_rdm = std::make_unique<tk::server::TRdm_Taskarions>(std::make_unique<tk::db::Session>(settings));
        fillWorkOrders(m_rdm->session());
    }

    tk::server::TRdm_Taskarions& rdm() { return *m_rdm; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<tk::server::TRdm_Taskarions> m_rdm;
};

Database& database()
{
    static Database db;
    return db;
}

void readFirstTenRows(tk::db::Query& list)
{
    int rows = 0;
    for (list.open(); !list.eof() && rows < 10; list.next(), ++rows)
        for (int f = 0; f < list.fieldCount(); ++f)
            benchmark::DoNotOptimize(list.value(f));
    list.close();
    benchmark::DoNotOptimize(rows);
}

// Filters a span of days starting at a different day each time, then reads the first packet.
void BM_StatementFirstTenRowsByDates(benchmark::State& state)
{
    auto& rdm = database().rdm();
    const int days = int(state.range(0));
    const int lastStart = kOrders / kPerDay - days;
    int start = 0;
    for (auto _ : state) {
        const QDate first = kFirstDay.addDays(start);
        rdm.Filtrar_Ordens_entre_Datas(tk::values::wallClock(first, QTime(0, 0)),
                                       tk::values::wallClock(first.addDays(days - 1), QTime(23, 59, 59, 999)));
        readFirstTenRows(rdm.providerQuery("dsp_Taskarions"));
        start = (start + 37) % (lastStart > 0 ? lastStart : 1);
    }
}

void BM_StatementFirstTenRowsByClient(benchmark::State& state)
{
    auto& rdm = database().rdm();
    int client = 1;
    for (auto _ : state) {
        rdm.Filtrar_Ordens_pelo_cliente(client);
        readFirstTenRows(rdm.providerQuery("dsp_Taskarions"));
        client = client % kClients + 1;
    }
}

void BM_StatementFirstTenRowsByStatusAndDates(benchmark::State& state)
{
    auto& rdm = database().rdm();
    int start = 0;
    for (auto _ : state) {
        const QDate first = kFirstDay.addDays(start);
        rdm.Filtrar_Ordens_pelo_status_e_Data(tk::values::wallClock(first, QTime(0, 0)),
                                              tk::values::wallClock(first.addDays(29), QTime(23, 59, 59, 999)),
                                              1 + start % 5);
        readFirstTenRows(rdm.providerQuery("dsp_Taskarions"));
        start = (start + 37) % 600;
    }
}

BENCHMARK(BM_StatementFirstTenRowsByDates)->Arg(1)->Arg(7)->Arg(31)->Arg(365)->Arg(730)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementFirstTenRowsByClient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementFirstTenRowsByStatusAndDates)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
