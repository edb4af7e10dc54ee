// Saving a batch as the client does, over the wire to the real server on a database of 100,000 work
// orders: 1,000 and 10,000 edited work orders, the 1,000 with their last change refused, and 1,000 new
// part lines. Each repetition sends new values, so that every change is a real one. The floor is the SQLite
// C API on the same database with the same pragmas: one prepared statement in one transaction.
#include "baresqlite.h"
#include "benchserver.h"
#include "workorders.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/remote/remoteprovideraccess.h"
#include "platform/db/valuecodec.h"

#include <atomic>
#include <benchmark/benchmark.h>

namespace {

using namespace benchdata;

constexpr int kBatch = 1000;

BenchServer& server()
{
    static BenchServer s(fillWorkOrders);
    return s;
}

// Never the same twice in a run, whichever benchmark or repetition asks.
int nextRound()
{
    static std::atomic<int> round{0};
    return ++round;
}

// The first order of a block of `batch` live orders; blocks take turns so that the batches spread
// over the 100,000 orders.
int firstOrderOf(int round, int batch) { return 1 + (round % (90000 / batch)) * (batch + batch / 10); }

// The numbers that hold `batch` live orders from `first` on: every 50th order is deleted.
int lastOrderOf(int first, int batch) { return first + batch + batch / 20; }

QString editedText(int round, int i) { return QStringLiteral("Changed in round %1, row %2").arg(round).arg(i); }

// The work-order list on `batch` live orders, each edited with a new description; refused: the last
// one also takes the number of the first, which the table already holds.
void editOrders(tk::remoting::SocketConnection& c, tk::dataset::ClientDataSet& list, int round, int batch, bool refused)
{
    const int first = firstOrderOf(round, batch);
    c.call("Filtrar_Ordens_entre_numeros", {first, lastOrderOf(first, batch)});
    list.close();
    list.setPacketRecords(-1);
    list.setFilter("c_excluido=false");
    list.open();
    for (int i = 0; i < batch && !list.eof(); ++i, list.next()) {
        list.edit();
        list.setValue("C_ShortDescription", editedText(round, i));
        if (refused && i == batch - 1)
            list.setValue("C_CodWork", first);
        list.post();
    }
}

void saveEditedOrders(benchmark::State& state, int batch, bool refused)
{
    auto c = server().signedIn();
    tk::dataset::RemoteProviderAccess access(*c);
    tk::dataset::ClientDataSet list;
    list.setProvider(&access, "dsp_Taskarions");
    for (auto _ : state) {
        state.PauseTiming();
        editOrders(*c, list, nextRound(), batch, refused);
        if (list.changeCount() != batch)
            state.SkipWithError("the batch does not hold a change per order");
        state.ResumeTiming();
        const int refusals = list.applyUpdates(0);
        if (refusals != (refused ? 1 : 0))
            state.SkipWithError("the server did not answer the batch as expected");
    }
}

// The same updates, the last one of a refused batch failing on the key the table already holds.
void bareEditedOrders(benchmark::State& state, int batch, bool refused)
{
    BareDatabase db(server().databaseFile());
    BareStatement update(db, "update taskarions set C_ShortDescription=:d where C_CodWork=:w");
    BareStatement updateKey(db, "update taskarions set C_ShortDescription=:d, C_CodWork=:k where C_CodWork=:w");
    for (auto _ : state) {
        const int round = nextRound(), first = firstOrderOf(round, batch);
        db.execute("BEGIN IMMEDIATE");
        int order = first;
        bool failed = false;
        for (int i = 0; i < batch; ++i, ++order) {
            if (order % 50 == 0) // a deleted order is not in the list
                ++order;
            const QByteArray text = editedText(round, i).toUtf8();
            BareStatement& st = refused && i == batch - 1 ? updateKey : update;
            st.bind(1, std::string_view(text.constData(), size_t(text.size())));
            if (&st == &updateKey) {
                st.bind(2, first);
                st.bind(3, order);
            } else {
                st.bind(2, order);
            }
            failed = st.stepToEnd() != 101 /* SQLITE_DONE */ || failed;
            st.reset();
        }
        db.execute(failed ? "ROLLBACK" : "COMMIT");
        if (failed != refused)
            state.SkipWithError("the bare batch did not end as expected");
    }
}

void BM_SaveEditedOrders(benchmark::State& state) { saveEditedOrders(state, kBatch, false); }
void BM_BareEditedOrders(benchmark::State& state) { bareEditedOrders(state, kBatch, false); }
void BM_Save10000EditedOrders(benchmark::State& state) { saveEditedOrders(state, 10 * kBatch, false); }
void BM_Bare10000EditedOrders(benchmark::State& state) { bareEditedOrders(state, 10 * kBatch, false); }
void BM_SaveEditedOrdersOneRefused(benchmark::State& state) { saveEditedOrders(state, kBatch, true); }
void BM_BareEditedOrdersOneRefused(benchmark::State& state) { bareEditedOrders(state, kBatch, true); }

// New part lines go to an item of their own each round, numbered 1 to 1,000.
constexpr int kLinesOrder = 7;

struct PartLine
{
    int item, seq;
    int part() const { return 1 + (item * 31 + seq) % 2000; }
    double quantity() const { return 1 + seq % 5; }
    double price() const { return 2.5 + seq % 40; }
    QString description() const { return QStringLiteral("Part %1 for item %2").arg(part()).arg(item); }
};

void BM_SaveNewPartLines(benchmark::State& state)
{
    auto c = server().signedIn();
    tk::dataset::RemoteProviderAccess access(*c);
    tk::dataset::ClientDataSet lines;
    lines.setProvider(&access, "dsp_suplies");
    lines.setFilter("c_excluido=false");
    for (auto _ : state) {
        state.PauseTiming();
        const int item = nextRound();
        c->call("Selecionar_Suplies", {kLinesOrder, item});
        lines.close();
        lines.open();
        const QDateTime now = QDateTime::currentDateTime();
        for (int seq = 1; seq <= kBatch; ++seq) {
            const PartLine l{item, seq};
            lines.append();
            lines.setValue("C_CodOrder", kLinesOrder);
            lines.setValue("C_SeqItem", item);
            lines.setValue("C_SeqSuplie", seq);
            lines.setValue("C_CodSuplie", l.part());
            lines.setValue("C_qtde", l.quantity());
            lines.setValue("C_preco", l.price());
            lines.setValue("C_Desc", l.description());
            lines.setValue("c_excluido", false);
            lines.setValue("c_dataexcluido", now);
            lines.setValue("c_codusuexcluido", 0);
            lines.post();
        }
        state.ResumeTiming();
        if (lines.applyUpdates(0) != 0)
            state.SkipWithError("the server refused new part lines");
    }
}

void BM_BareNewPartLines(benchmark::State& state)
{
    BareDatabase db(server().databaseFile());
    BareStatement insert(db,
                         "insert into suplies (C_CodOrder, C_SeqItem, C_SeqSuplie, C_CodSuplie, C_qtde, C_preco,"
                         " C_Desc, c_excluido, c_dataexcluido, c_codusuexcluido)"
                         " values (?, ?, ?, ?, ?, ?, ?, 0, ?, 0)");
    for (auto _ : state) {
        const int item = nextRound();
        const QByteArray now = tk::values::formatDateTime(QDateTime::currentDateTime()).toUtf8();
        db.execute("BEGIN IMMEDIATE");
        for (int seq = 1; seq <= kBatch; ++seq) {
            const PartLine l{item, seq};
            const QByteArray description = l.description().toUtf8();
            insert.bind(1, kLinesOrder);
            insert.bind(2, item);
            insert.bind(3, seq);
            insert.bind(4, l.part());
            insert.bind(5, l.quantity());
            insert.bind(6, l.price());
            insert.bind(7, std::string_view(description.constData(), size_t(description.size())));
            insert.bind(8, std::string_view(now.constData(), size_t(now.size())));
            if (insert.stepToEnd() != 101 /* SQLITE_DONE */)
                state.SkipWithError("the bare insert failed");
            insert.reset();
        }
        db.execute("COMMIT");
    }
}

BENCHMARK(BM_SaveEditedOrders)->Name("pair/save-1000-edited-orders/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareEditedOrders)->Name("pair/save-1000-edited-orders/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save10000EditedOrders)->Name("pair/save-10000-edited-orders/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare10000EditedOrders)->Name("pair/save-10000-edited-orders/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEditedOrdersOneRefused)
    ->Name("pair/save-1000-edited-orders-one-refused/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareEditedOrdersOneRefused)
    ->Name("pair/save-1000-edited-orders-one-refused/floor")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveNewPartLines)->Name("pair/save-1000-new-part-lines/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareNewPartLines)->Name("pair/save-1000-new-part-lines/floor")->Unit(benchmark::kMillisecond);

} // namespace
