// The work-order list over 100,000 orders: a list filter of one connection, then the first packet
// of 10 rows with every field, as the list's first fetch reads it.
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

void readFirstPacket(tk::db::Query& list)
{
    int rows = 0;
    for (list.open(); !list.eof() && rows < 10; list.next(), ++rows)
        for (int f = 0; f < list.fieldCount(); ++f)
            benchmark::DoNotOptimize(list.value(f));
    list.close();
    benchmark::DoNotOptimize(rows);
}

// Filters a span of days starting at a different day each time, then reads the first packet.
void BM_FilterByDates(benchmark::State& state)
{
    auto& rdm = database().rdm();
    const int days = int(state.range(0));
    const int lastStart = kOrders / kPerDay - days;
    int start = 0;
    for (auto _ : state) {
        const QDate first = kFirstDay.addDays(start);
        rdm.Filtrar_Ordens_entre_Datas(tk::db::wallClock(first, QTime(0, 0)),
                                       tk::db::wallClock(first.addDays(days - 1), QTime(23, 59, 59, 999)));
        readFirstPacket(rdm.qry_askarions);
        start = (start + 37) % (lastStart > 0 ? lastStart : 1);
    }
}

void BM_FilterByClient(benchmark::State& state)
{
    auto& rdm = database().rdm();
    int client = 1;
    for (auto _ : state) {
        rdm.Filtrar_Ordens_pelo_cliente(client);
        readFirstPacket(rdm.qry_askarions);
        client = client % kClients + 1;
    }
}

void BM_FilterByStatusAndDates(benchmark::State& state)
{
    auto& rdm = database().rdm();
    int start = 0;
    for (auto _ : state) {
        const QDate first = kFirstDay.addDays(start);
        rdm.Filtrar_Ordens_pelo_status_e_Data(tk::db::wallClock(first, QTime(0, 0)),
                                              tk::db::wallClock(first.addDays(29), QTime(23, 59, 59, 999)),
                                              1 + start % 5);
        readFirstPacket(rdm.qry_askarions);
        start = (start + 37) % 600;
    }
}

BENCHMARK(BM_FilterByDates)->Arg(1)->Arg(7)->Arg(31)->Arg(365)->Arg(730)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterByClient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterByStatusAndDates)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
