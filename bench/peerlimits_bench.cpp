// Signed-in calls while peers that never sign in hold connections, and while a burst of wrong
// passwords is being checked: what the limits for such peers leave the signed-in clients.
#include "benchserver.h"
#include "pacedpeers.h"

#include "platform/remoting/frame.h"
#include "platform/remoting/remoteerror.h"
#include "shared/interface/serverclass.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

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

// 98 nested maps that each declare 65,535 pairs, then an illegal byte: 299 bytes with the prefix. A
// general decoder spends milliseconds on it; the server's own walk refuses it at its first head.
QByteArray overDeclaredMaps() { return QByteArray::fromHex("b9ffff").repeated(98) + QByteArray::fromHex("1c"); }

benchdata::BenchServer& besieged()
{
    static benchdata::BenchServer* s = [] {
        noneHeld();
        tk::remoting::ConnectionLimits limits = tk::remoting::serverConnectionLimits();
        limits.idleBeforeSignInMs = 24 * 3600 * 1000; // the peers stay for the whole run, busy or not
        return new benchdata::BenchServer({}, limits);
    }();
    return *s;
}

// 64 connections to the besieged server that opened an object and never sign in: blocking sockets of
// the bench's own, so that no event loop of this process stands between them and the server.
const std::vector<int>& unsignedPeers()
{
    static const std::vector<int> peers = [] {
        const QByteArray open = tk::remoting::encodeFrame(
            QCborMap{{QStringLiteral("op"), QStringLiteral("open")},
                     {QStringLiteral("clsid"), QString::fromLatin1(tk::iface::kRdm_Taskarions.clsid.data())}});
        std::vector<int> sockets;
        for (int i = 0; i < 64; ++i) {
            const int s = benchdata::connectLoopback(besieged().port());
            benchdata::sendAll(s, open);
            benchdata::readFrame(s); // opened
            sockets.push_back(s);
        }
        return sockets;
    }();
    return peers;
}

// A signed-in client's call while the 64 peers each send the malformed frame every 10 ms (6,400
// frames, 1.9 MB a second) and read its error answer, against the same call while they are idle.
void BM_CallWhilePeersSendMalformedFrames(benchmark::State& state)
{
    static const auto client = besieged().signedIn();
    const std::vector<int>& peers = unsignedPeers();
    const QByteArray frame = tk::remoting::frameBytes(overDeclaredMaps());
    benchdata::PacedPeers flood(int(peers.size()), 10, [&](int peer) {
        if (benchdata::sendAll(peers[size_t(peer)], frame))
            benchdata::readFrame(peers[size_t(peer)]);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // every peer under way
    signedInCalls(state, *client);
}
BENCHMARK(BM_CallWhilePeersSendMalformedFrames)->Name("pair/call-while-64-peers-send-malformed/ours")->UseRealTime();

void BM_CallWhilePeersIdle(benchmark::State& state)
{
    static const auto client = besieged().signedIn();
    unsignedPeers();
    signedInCalls(state, *client);
}
BENCHMARK(BM_CallWhilePeersIdle)->Name("pair/call-while-64-peers-send-malformed/floor")->UseRealTime();

// What the server does with a 64 KiB frame before sign-in: a malformed one, whose fault the walk finds
// only at its last byte (the worst case for the walk: every item before it is well formed), against a
// valid one of the same size and items, which the walk passes and the decoder then reads.
QByteArray frameOf64KiB(bool malformed)
{
    // {"v": [16,000 texts of 3 letters], "w": letters up to 64 KiB, "z": 0}; the malformed one holds an
    // argument no head may have in place of the 0.
    QCborArray texts;
    for (int i = 0; i < 16000; ++i)
        texts.append(QStringLiteral("abc"));
    const auto payloadWith = [&](qsizetype letters) {
        return QCborValue(QCborMap{{QStringLiteral("v"), texts},
                                   {QStringLiteral("w"), QString(letters, u'x')},
                                   {QStringLiteral("z"), 0}})
            .toCbor();
    };
    QByteArray payload = payloadWith(0);
    payload = payloadWith(64 * 1024 - payload.size() - 2); // a text of 256 letters or more has two bytes more of head
    if (malformed)
        payload[payload.size() - 1] = char(0x1c);
    return payload;
}

void walkFrame(benchmark::State& state, const QByteArray& payload)
{
    const qint64 items = tk::remoting::ConnectionLimits().maxItemsBeforeSignIn;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(tk::remoting::decodeFrame(payload, items));
        } catch (const tk::remoting::RemoteError& e) {
            benchmark::DoNotOptimize(e.message());
        }
    }
    state.SetBytesProcessed(state.iterations() * payload.size());
}

void BM_WalkMalformedFrame(benchmark::State& state) { walkFrame(state, frameOf64KiB(true)); }
BENCHMARK(BM_WalkMalformedFrame)->Name("pair/walk-malformed-64k-frame/ours")->Unit(benchmark::kMicrosecond);

void BM_WalkValidFrame(benchmark::State& state) { walkFrame(state, frameOf64KiB(false)); }
BENCHMARK(BM_WalkValidFrame)->Name("pair/walk-malformed-64k-frame/floor")->Unit(benchmark::kMicrosecond);

} // namespace
