// Signed-in calls while peers that never sign in hold connections, and while a burst of wrong
// passwords is being checked: what the limits for such peers leave the signed-in clients.
#include "benchserver.h"

#include "platform/remoting/remoteerror.h"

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

// The same calls of one signed-in client on a server whose every place of its connection limit is held
// by a peer that opened an object and never signs in, and on one where nobody else is connected.
// Each server signs its client in on the database of the one set up last; both hold the same rows.
benchdata::BenchServer& heldFull()
{
    static benchdata::BenchServer* s = [] {
        tk::remoting::raiseDescriptorLimit(); // as the server program does
        tk::remoting::ConnectionLimits limits = tk::remoting::serverConnectionLimits();
        limits.idleBeforeSignInMs = 24 * 3600 * 1000; // the peers hold their places for the whole run
        return new benchdata::BenchServer({}, limits);
    }();
    return *s;
}

benchdata::BenchServer& noneHeld()
{
    static benchdata::BenchServer* s = [] {
        heldFull();
        return new benchdata::BenchServer({}, tk::remoting::serverConnectionLimits());
    }();
    return *s;
}

void signedInCalls(benchmark::State& state, SocketConnection& client)
{
    int code = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(client.call("Selecionar_nome_cliente", {++code % 1000}));
    state.SetItemsProcessed(state.iterations());
}

void BM_SignedInCallsWhileUnsignedPeersHoldTheLimit(benchmark::State& state)
{
    static const auto client = heldFull().signedIn();
    static const auto held = [] {
        std::vector<std::unique_ptr<SocketConnection>> peers;
        for (int i = 1; i < tk::remoting::serverConnectionLimits().maxConnections; ++i)
            peers.push_back(heldFull().opened());
        return peers;
    }();
    signedInCalls(state, *client);
}
BENCHMARK(BM_SignedInCallsWhileUnsignedPeersHoldTheLimit)->Name("pair/signed-in-calls-limit-held/ours")->UseRealTime();

void BM_SignedInCallsWithNobodyElse(benchmark::State& state)
{
    static const auto client = noneHeld().signedIn();
    signedInCalls(state, *client);
}
BENCHMARK(BM_SignedInCallsWithNobodyElse)->Name("pair/signed-in-calls-limit-held/floor")->UseRealTime();

// A change batch whose one value lies under N levels of arrays, from a signed-in client: refused as soon
// as its levels pass the limit, so what grows with N is only the moving of its bytes.
void BM_RefuseDeeplyNestedBatch(benchmark::State& state)
{
    static const auto client = noneHeld().signedIn();
    // {"changes":[{"kind":"insert","new":{"C_NomePc": [[[…0…]]]}}]}
    const QByteArray batch =
        QByteArray::fromHex("a1676368616e67657381a2646b696e6466696e73657274636e6577a168435f4e6f6d655063")
        + QByteArray(qsizetype(state.range(0)), char(0x81)) + QByteArray(1, 0);
    for (auto _ : state) {
        try {
            client->call("AS_ApplyUpdates", {QString("dsp_pcs"), tk::remoting::Variant(batch), 0});
            state.SkipWithError("the batch was taken");
            break;
        } catch (const tk::remoting::RemoteError&) {
        }
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * batch.size());
}
BENCHMARK(BM_RefuseDeeplyNestedBatch)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
