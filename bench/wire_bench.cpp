// The work-order list as a client sees it over the wire, on a database of 100,000 work orders: a list
// filter, then the list's first packet of 10 rows with the count of the whole selection, for a day, a
// month and a year of orders, for a selection that is empty and for selections of exactly 5,000 and
// 5,001 orders; and a later packet of a selection of every order. The floor of a first packet is the
// SQLite C API running the statements the server's filter makes, with the same pragmas: the first 10
// rows read and the selection counted.
#include "baresqlite.h"
#include "benchserver.h"
#include "workorders.h"

#include "server/rdm/rdm_taskarions.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/remote/remoteprovideraccess.h"
#include "platform/db/valuecodec.h"

#include <benchmark/benchmark.h>
#include <functional>

namespace {

using namespace benchdata;
using tk::remoting::Variant;

constexpr int kPacket = 10;

BenchServer& server()
{
    static BenchServer s(fillWorkOrders);
    return s;
}

QDateTime dayStart(int day) { return tk::values::wallClock(kFirstDay.addDays(day), QTime(0, 0)); }

QDateTime dayEnd(int day) { return tk::values::wallClock(kFirstDay.addDays(day), QTime(23, 59, 59, 999)); }

// One list filter: the method the client calls and its arguments for the n-th repetition.
struct ListFilter
{
    QString method;
    std::function<QList<Variant>(int n)> arguments;
};

ListFilter betweenDays(int days)
{
    const int starts = kOrders / kPerDay - days;
    return {"Filtrar_Ordens_entre_Datas", [=](int n) -> QList<Variant> {
                const int first = (n * 37) % starts;
                return {dayStart(first), dayEnd(first + days - 1)};
            }};
}

ListFilter beforeTheFirstOrder()
{
    return {"Filtrar_Ordens_entre_Datas", [](int n) -> QList<Variant> {
                return {dayStart(-400 + n % 300), dayEnd(-40)};
            }};
}

// `live` orders that are not deleted: every 50th order is, so a block that starts after a multiple of
// 50 holds the same pattern wherever it starts.
ListFilter liveOrders(int live)
{
    const int span = live + live / 49;
    return {"Filtrar_Ordens_entre_numeros", [=](int n) -> QList<Variant> {
                const int first = 1 + 50 * ((n * 7) % ((kOrders - span) / 50));
                return {first, first + span - 1};
            }};
}

// The filter as the client runs it: the dataset closed, the filter called, the dataset opened on its
// first packet, which brings the rows on the screen and the count in the status bar together.
void firstPacket(benchmark::State& state, const ListFilter& filter)
{
    auto c = server().signedIn();
    tk::dataset::RemoteProviderAccess access(*c);
    tk::dataset::ClientDataSet list;
    list.setProvider(&access, "dsp_Taskarions");
    list.setPacketRecords(kPacket);
    list.setFilter("c_excluido=false");
    int n = 0;
    QList<Variant> arguments;
    for (auto _ : state) {
        arguments = filter.arguments(n++);
        list.close();
        c->call(filter.method, arguments);
        list.open();
        if (list.selectionCount() < 0) {
            state.SkipWithError("the count did not come with the first rows");
            break;
        }
    }
    state.counters["rows"] = list.recordCount();
    state.counters["selection"] = double(list.selectionCount());
}

// The statement and parameters the server's filter leaves for the list, made by a server object of
// the bench's own on the same database.
struct FilterStatement
{
    QString sql, countSql;
    QVariantMap params;
};

class StatementMaker
{
public:
    StatementMaker()
        : m_rdm(server().localObject())
    {
    }

    FilterStatement operator()(const ListFilter& filter, const QList<Variant>& arguments)
    {
        m_rdm->invoke(filter.method, arguments);
        FilterStatement s{
            m_rdm->providerQuery("dsp_Taskarions").sql(), m_rdm->providers().find("dsp_Taskarions")->countSql(), {}};
        for (const QString& p : m_rdm->providerQuery("dsp_Taskarions").paramNames())
            s.params.insert(p, m_rdm->providerQuery("dsp_Taskarions").param(p));
        return s;
    }

private:
    std::unique_ptr<tk::server::TRdm_Taskarions> m_rdm;
};

void bindAll(BareStatement& st, const QVariantMap& params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const int index = st.parameter(it.key());
        if (index == 0) // a parameter the other statement of the pair names
            continue;
        if (it.value().typeId() == QMetaType::QDateTime) {
            const QByteArray text = tk::values::formatDateTime(it.value().toDateTime()).toUtf8();
            st.bind(index, std::string_view(text.constData(), size_t(text.size())));
        } else {
            st.bind(index, it.value().toInt());
        }
    }
}

void bareFirstPacket(benchmark::State& state, const ListFilter& filter)
{
    BareDatabase db(server().databaseFile());
    StatementMaker statementOf;
    int n = 0;
    const FilterStatement first = statementOf(filter, filter.arguments(0));
    BareStatement rows(db, first.sql);
    BareStatement count(db, first.countSql);
    qint64 total = 0;
    int read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const FilterStatement s = statementOf(filter, filter.arguments(n++));
        if (s.sql != first.sql || s.countSql != first.countSql)
            state.SkipWithError("the filter's statements changed between repetitions");
        state.ResumeTiming();
        db.execute("BEGIN");
        bindAll(rows, s.params);
        for (read = 0; read < kPacket && rows.step(); ++read)
            rows.readRow();
        bindAll(count, s.params);
        count.step();
        total = count.columnInt(0);
        count.reset();
        rows.reset();
        db.execute("COMMIT");
    }
    state.counters["rows"] = read;
    state.counters["selection"] = double(total);
}

// Scrolling on through a selection of every order: each later packet of 10.
void BM_Wire_NextPacketOfAllOrders(benchmark::State& state)
{
    auto c = server().signedIn();
    c->call("Filtrar_Ordens_entre_numeros", {1, kOrders});
    c->call("AS_GetRecords", {QString("dsp_Taskarions"), kPacket, true});
    const int live = kOrders - kOrders / 50; // deleted orders are not listed
    int fetched = kPacket;
    for (auto _ : state) {
        if (fetched >= live - 2 * kPacket) {
            state.PauseTiming();
            c->call("AS_GetRecords", {QString("dsp_Taskarions"), kPacket, true});
            fetched = kPacket;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(c->call("AS_GetRecords", {QString("dsp_Taskarions"), kPacket, false}));
        fetched += kPacket;
    }
}

void registerPair(const char* name, const ListFilter& filter)
{
    benchmark::RegisterBenchmark((QByteArray("pair/") + name + "/ours").constData(), [=](benchmark::State& s) {
        firstPacket(s, filter);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((QByteArray("pair/") + name + "/floor").constData(), [=](benchmark::State& s) {
        bareFirstPacket(s, filter);
    })->Unit(benchmark::kMillisecond);
}

const bool registered = [] {
    registerPair("first-packet-one-day", betweenDays(1));
    registerPair("first-packet-one-month", betweenDays(31));
    registerPair("first-packet-one-year", betweenDays(365));
    registerPair("first-packet-empty-selection", beforeTheFirstOrder());
    registerPair("first-packet-5000-rows", liveOrders(5000));
    registerPair("first-packet-5001-rows", liveOrders(5001));
    return true;
}();

BENCHMARK(BM_Wire_NextPacketOfAllOrders)->Unit(benchmark::kMicrosecond);

} // namespace
