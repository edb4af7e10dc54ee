// A supply update of a work order with 200 part lines, as one automation call runs it: one
// transaction, each line taken out of stock and recorded with its stock before and after.
// The argument is the registry's ForceChange: 1, every commit waits for the disk.
#include "server/database/databasefile.h"
#include "server/database/upgrades.h"
#include "server/rdm/rdm_taskarions.h"

#include "platform/registry/registry.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace tk::server {
// The benchmark signs its connection in without the sign-in method.
struct RdmTestAccess
{
    static void signIn(TRdm_Taskarions& rdm) { rdm.bindUser(1, 0); }
};
} // namespace tk::server

namespace {

constexpr int kLines = 200;
constexpr int kOrder = 1;

void BM_CloseOrderWith200Lines(benchmark::State& state)
{
    QTemporaryDir registryFolder, dataFolder;
    qputenv("TASKARION_REGISTRY", registryFolder.path().toUtf8());
    {
        tk::registry::Registry reg;
        reg.openKey(tk::registry::kTaskarionKey, true);
        reg.writeString("Path", dataFolder.path());
        reg.writeInteger("ForceChange", int(state.range(0)));
    }
    tk::server::TRdm_Taskarions rdm(tk::server::ConnectDatabase());
    tk::server::Upgrade_Database(rdm.session()); // as the server starts: the administrator type among them
    tk::server::RdmTestAccess::signIn(rdm);
    {
        tk::db::Transaction tx(rdm.session());
        tk::db::Query part(rdm.session()), line(rdm.session());
        part.setSql("insert into parts (c_codpart, c_quantidade, c_excluido) values (:p, 1e9, false)");
        line.setSql("insert into suplies (c_codorder, c_seqitem, c_seqsuplie, c_codsuplie, c_qtde, c_excluido) "
                    "values (:o, 1, :s, :p, 1.5, false)");
        for (int i = 1; i <= kLines; ++i) {
            // 150 parts, so that some lines take the same part again
            if (i <= 150) {
                part.setParam("p", i);
                part.execute();
            }
            line.setParam("o", kOrder);
            line.setParam("s", i);
            line.setParam("p", (i - 1) % 150 + 1);
            line.execute();
        }
        tx.commit();
    }
    for (auto _ : state) {
        try {
            rdm.runMethod([&] { rdm.Registra_Status_Taskarion(kOrder, false, 1); });
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.counters["lines"] = kLines;
}

BENCHMARK(BM_CloseOrderWith200Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
