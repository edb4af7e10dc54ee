// The work-order list over 100,000 orders: a list filter of one connection, then the first packet
// of 10 rows with every field, as the list's first fetch reads it.
#include "server/database/databasefile.h"
#include "server/rdm/rdm_taskarions.h"

#include "platform/db/valuecodec.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kOrders = 100000;
constexpr int kClients = 500;
constexpr int kPerDay = 137; // two years of orders
const QDate kFirstDay(2025, 1, 1);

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
        fill(m_rdm->session());
    }

    tk::server::TRdm_Taskarions& rdm() { return *m_rdm; }

private:
    static void fill(tk::db::Session& session)
    {
        tk::db::Transaction tx(session);
        tk::db::Query clients(session);
        clients.setSql("insert into clientes (c_codcli, c_nome, c_excluido) values (:c, :n, false)");
        for (int c = 1; c <= kClients; ++c) {
            clients.setParam("c", c);
            clients.setParam("n", QStringLiteral("Client %1").arg(c));
            clients.execute();
        }
        tk::db::Query orders(session);
        orders.setSql("insert into taskarions (c_codwork, c_datareg, c_codcli, c_shortdescription, c_status, "
                      "c_categoria, c_prioridade, c_excluido) values (:w, :d, :c, :s, :st, 1, 1, :x)");
        for (int w = 1; w <= kOrders; ++w) {
            const int day = (w - 1) / kPerDay, within = (w - 1) % kPerDay;
            orders.setParam("w", w);
            orders.setParam("d", tk::db::wallClock(kFirstDay.addDays(day), QTime(7, 0).addSecs(within * 300)));
            orders.setParam("c", 1 + (w * 7919) % kClients);
            orders.setParam("s", QStringLiteral("Work order %1").arg(w));
            orders.setParam("st", 1 + w % 5);
            orders.setParam("x", w % 50 == 0);
            orders.execute();
        }
        tx.commit();
    }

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
