// Signed-in calls while peers that never sign in hold connections, and while a burst of wrong
// passwords is being checked: what the limits for such peers leave the signed-in clients.
#include "benchserver.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

using tk::remoting::SocketConnection;

benchdata::BenchServer& server()
{
    static benchdata::BenchServer s({}, tk::remoting::serverConnectionLimits());
    return s;
}

// Calls per second of one signed-in client with N opened connections that never sign in held.
void BM_SignedInCallsWithIdleUnsignedConnections(benchmark::State& state)
{
    auto client = server().signedIn();
    std::vector<std::unique_ptr<SocketConnection>> idle;
    for (int i = 0; i < state.range(0); ++i)
        idle.push_back(server().opened());
    for (auto _ : state)
        benchmark::DoNotOptimize(client->call("Selecionar_nome_cliente", {1}));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SignedInCallsWithIdleUnsignedConnections)->Arg(0)->Arg(200)->UseRealTime();

// One client's call while 32 other connections try wrong passwords at once, without pause.
void BM_CallDuringThirtyTwoWrongPasswords(benchmark::State& state)
{
    auto client = server().signedIn();
    std::atomic<bool> stop{false};
    std::vector<std::thread> guessers;
    for (int i = 0; i < 32; ++i)
        guessers.emplace_back([&stop] {
            auto c = server().opened();
            while (!stop)
                c->call("usuario_valido", {QString("admin"), QString("wrong")});
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    qint64 worstNs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(client->call("Selecionar_nome_cliente", {1}));
        worstNs = std::max(worstNs, t.nsecsElapsed());
    }
    stop = true;
    for (auto& g : guessers)
        g.join();
    state.counters["worst_ms"] = double(worstNs) / 1e6;
}
BENCHMARK(BM_CallDuringThirtyTwoWrongPasswords)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
