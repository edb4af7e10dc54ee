// A call round trip of the remoting layer, straight to an object server and through TkSocket, against
// the floor: an echo of the same request bytes over plain blocking sockets, a thread of its own
// answering, no event loop on either side. Each server side runs on a thread of its own; the client
// blocks on its socket as the programs' client does.
#include "platform/remoting/classregistration.h"
#include "platform/remoting/frame.h"
#include "platform/remoting/heaptuning.h"
#include "platform/remoting/localservername.h"
#include "platform/remoting/messages.h"
#include "platform/remoting/objectserver.h"
#include "platform/remoting/serverobject.h"
#include "platform/remoting/socketconnection.h"
#include "platform/testsupport/objectthread.h"
#include "platform/tksocket/socketserver.h"

#include "pacedpeers.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tk::remoting;

namespace {

// This class id is registered in the Rig and named by every client through setServerGuid; both
// places must use the same text, or the open finds no class.
const char* const kClsid = "{3E7A5C10-9B2D-4C8E-A1F0-5D6B7C8D9E0F}";

// TCP_NODELAY sends small frames at once instead of holding them to merge with later writes. A
// failing setsockopt is ignored.
void noDelay(int socket)
{
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// send may write fewer bytes than asked, so this loops until all are sent. On an error or a zero
// return it stops quietly and leaves the rest unsent. MSG_NOSIGNAL keeps a peer that has closed
// from raising SIGPIPE.
void sendAll(int socket, const char* data, size_t size)
{
    for (size_t sent = 0; sent < size;) {
        const ssize_t n = ::send(socket, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += size_t(n);
    }
}

// This is the object the object server creates for each client. Its method table is built on first
// use in a function-local static and then shared by every instance.
class BenchObject : public AutomationObject<BenchObject>
{
public:
    static const MethodTable<BenchObject>& methodTable()
    {
        static const MethodTable<BenchObject> table = [] {
            // Each described method has an id, a name and its argument names. The names given to
            // bind below must match the names in this description.
            MethodTable<BenchObject> t(InterfaceDescription{"IBench",
                                                            QUuid(),
                                                            {{1, "Add", {"a", "b"}, ValueKind::Integer},
                                                             {2, "Echo", {"value"}, std::nullopt},
                                                             {3, "Fill", {"size"}, std::nullopt}}});
            t.bind("Add", &BenchObject::Add).bind("Echo", &BenchObject::Echo).bind("Fill", &BenchObject::Fill);
            return t;
        }();
        return table;
    }
    qint32 Add(qint32 a, qint32 b) { return a + b; }
    Variant Echo(const Variant& v) { return v; }
    // A large answer to a small request, as a packet or a report fetch is.
    Variant Fill(qint32 size) { return Variant(QByteArray(size, 'f')); }
};

// Sends back every byte it receives, as soon as it arrives: one blocking thread per connection.
class BlockingEcho
{
public:
    // The address keeps port 0 from its zero initialisation, so the kernel picks a free loopback
    // port, which getsockname then reads back. Any failure of bind, listen or getsockname aborts
    // the program.
    BlockingEcho()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listener, 8) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            qFatal("the echo cannot listen");
        m_port = ntohs(address.sin_port);
        // The acceptor runs until accept fails, which the destructor causes. Each peer gets a
        // detached thread of its own.
        m_acceptor = std::thread([this] {
            for (int peer; (peer = ::accept(m_listener, nullptr, nullptr)) >= 0;)
                std::thread([peer] { echo(peer); }).detach();
        });
    }
    // Shutting the listener down wakes the blocked accept, so join can return. Detached echo
    // threads are not joined here.
    ~BlockingEcho()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_acceptor.join();
    }
    quint16 port() const { return m_port; }

private:
    static void echo(int peer)
    {
        noDelay(peer);
        // With a 256 KiB buffer, a 1 MiB request is echoed over several recv and send rounds, each
        // sent back as soon as it arrives.
        std::vector<char> buffer(256 * 1024);
        for (ssize_t got; (got = ::recv(peer, buffer.data(), buffer.size(), 0)) > 0;)
            sendAll(peer, buffer.data(), size_t(got));
        ::close(peer);
    }

    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_acceptor;
};

// The Rig holds what the benchmarks share: a registry in a temporary directory, the object server
// listening on TCP and on a local name, the blocking echo, and a TkSocket relay on a thread of its
// own.
struct Rig
{
    Rig()
    {
        // TASKARION_REGISTRY is pointed at the temporary directory before any registration runs.
        qputenv("TASKARION_REGISTRY", registryDir.path().toLocal8Bit());
        ServerClass c;
        c.clsid = QUuid::fromString(QLatin1String(kClsid));
        c.progId = QStringLiteral("Bench.Object");
        c.factory = [] { return std::make_unique<BenchObject>(); };
        // Transports are registered only when reg is true; the unregistering call does nothing
        // here.
        c.updateRegistration = [](bool reg, const ServerClass& self) {
            if (reg)
                registerTransports(self.clsid);
        };
        registerClass(c, program);
        objects.registerClass(c);
        objects.listenTcp();
        objects.listenLocal(localServerName(program));
    }

    QTemporaryDir registryDir;
    // Members are initialised in declaration order, so registryDir must stay above program, whose
    // initialiser calls registryDir.filePath.
    const QString program = registryDir.filePath("BenchServer");
    ObjectServer objects;
    BlockingEcho echo;
    // The relay listens on LocalHost port 0, and its port is read back later through relayPort.
    tk::testing::ObjectThread<tk::tksocket::SocketServer> relay{[] {
        auto s = std::make_unique<tk::tksocket::SocketServer>();
        s->listen(QHostAddress::LocalHost, 0);
        return s;
    }};
};

// The Rig is created in main after benchmark::Initialize and reset before main returns, so
// benchmarks only run while it exists.
std::unique_ptr<Rig> rig;

// One connection is opened and reused for every iteration. Bytes processed counts only the encoded
// request, so for Fill the 1 MiB answer is left out of that figure. The request id 1 serves only
// to size the request.
void callRoundTrip(benchmark::State& state, quint16 port, const QString& method, const Variant& argument)
{
    SocketConnection c;
    c.setPort(port);
    c.setServerGuid(QString::fromLatin1(kClsid));
    c.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(c.call(method, {argument}));
    state.SetBytesProcessed(state.iterations() * wire::encode(wire::CallRequest{1, method, {argument}}).size());
}

void callRoundTrip(benchmark::State& state, quint16 port, const Variant& argument)
{
    callRoundTrip(state, port, QStringLiteral("Echo"), argument);
}

quint16 relayPort()
{
    // The relay's listening port is read through the ObjectThread that owns the server.
    return rig->relay.with([](tk::tksocket::SocketServer& s) { return s.serverPort(); });
}

// The same request bytes sent and read back whole over a blocking socket.
void blockingEcho(benchmark::State& state, const Variant& argument)
{
    // The floor sends the same encoded request bytes that callRoundTrip counts, so both move equal
    // byte counts each way.
    const QByteArray request = wire::encode(wire::CallRequest{1, QStringLiteral("Echo"), {argument}});
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(rig->echo.port());
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        qFatal("the echo does not answer");
    noDelay(s);
    // The answer buffer is sized to the request. The inner loop keeps reading until that many
    // bytes are back, because recv may return a part.
    std::vector<char> answer(size_t(request.size()));
    for (auto _ : state) {
        sendAll(s, request.constData(), size_t(request.size()));
        for (size_t got = 0; got < answer.size();) {
            const ssize_t n = ::recv(s, answer.data() + got, answer.size() - got, 0);
            if (n <= 0)
                qFatal("the echo closed");
            got += size_t(n);
        }
    }
    ::close(s);
}

// These are the argument sizes: kPacket is 65,536 bytes, kBatch 1,048,576 bytes, and kAnswerSize
// is the size passed to Fill, not a payload.
const Variant kSmall = Variant(QStringLiteral("taskarions"));
const Variant kPacket = Variant(QByteArray(64 * 1024, 'p'));
const Variant kBatch = Variant(QByteArray(1024 * 1024, 'b'));
const Variant kAnswerSize = Variant(qint32(1024 * 1024));

void BM_BlockingEcho(benchmark::State& state) { blockingEcho(state, kSmall); }
void BM_DirectCall(benchmark::State& state) { callRoundTrip(state, rig->objects.tcpPort(), kSmall); }
void BM_CallThroughTkSocket(benchmark::State& state)
{
    // This reads the same port relayPort returns.
    callRoundTrip(state, rig->relay.with([](tk::tksocket::SocketServer& s) { return s.serverPort(); }), kSmall);
}
void BM_BlockingEcho64K(benchmark::State& state) { blockingEcho(state, kPacket); }
void BM_DirectCall64K(benchmark::State& state) { callRoundTrip(state, rig->objects.tcpPort(), kPacket); }
void BM_CallThroughTkSocket64K(benchmark::State& state)
{
    callRoundTrip(state, rig->relay.with([](tk::tksocket::SocketServer& s) { return s.serverPort(); }), kPacket);
}

void BM_BlockingEcho1M(benchmark::State& state) { blockingEcho(state, kBatch); }
void BM_DirectCall1M(benchmark::State& state) { callRoundTrip(state, rig->objects.tcpPort(), kBatch); }
void BM_CallThroughTkSocket1M(benchmark::State& state) { callRoundTrip(state, relayPort(), kBatch); }
void BM_DirectCall1MAnswer(benchmark::State& state)
{
    callRoundTrip(state, rig->objects.tcpPort(), QStringLiteral("Fill"), kAnswerSize);
}
void BM_CallThroughTkSocket1MAnswer(benchmark::State& state)
{
    callRoundTrip(state, relayPort(), QStringLiteral("Fill"), kAnswerSize);
}

// Pairs share a "pair/<case>/" name ending in "ours" or "floor". The TkSocket and large-answer
// benchmarks have no floor.
BENCHMARK(BM_DirectCall)->Name("pair/small-call-direct/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlockingEcho)->Name("pair/small-call-direct/floor")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallThroughTkSocket);
BENCHMARK(BM_DirectCall64K)->Name("pair/call-64k-direct/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlockingEcho64K)->Name("pair/call-64k-direct/floor")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallThroughTkSocket64K);
BENCHMARK(BM_DirectCall1M)->Name("pair/call-1m-direct/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlockingEcho1M)->Name("pair/call-1m-direct/floor")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallThroughTkSocket1M);
BENCHMARK(BM_DirectCall1MAnswer);
BENCHMARK(BM_CallThroughTkSocket1MAnswer);

// A user's open through TkSocket (handed over to the program, which creates the object and answers)
// while 400 peers each send a malformed opening once a second, every time on a new connection: 98
// nested maps that each declare 65,535 pairs, then an illegal byte, 299 bytes. Against the same open
// with nobody else connected.
void openThroughTkSocket(benchmark::State& state)
{
    // Each iteration opens and closes a fresh connection, so the time is the open's full cost
    // through the relay.
    const quint16 port = relayPort();
    for (auto _ : state) {
        SocketConnection c;
        c.setPort(port);
        c.setServerGuid(QString::fromLatin1(kClsid));
        c.open();
        c.close();
    }
}

void BM_OpenWhilePeersSendMalformedOpenings(benchmark::State& state)
{
    const QByteArray opening = frameBytes(QByteArray::fromHex("b9ffff").repeated(98) + QByteArray::fromHex("1c"));
    const quint16 port = relayPort();
    // There are 400 peers, paced at 1,000 ms. Each connects, sends the opening, reads until the
    // server closes and then closes itself. A failed connect just skips that peer's round.
    benchdata::PacedPeers peers(400, 1000, [&](int) {
        const int s = benchdata::connectLoopback(port);
        if (s < 0)
            return;
        if (benchdata::sendAll(s, opening))
            benchdata::readToEnd(s);
        ::close(s);
    });
    // The 20 ms pause lets the peers get under way before timing starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    openThroughTkSocket(state);
}
BENCHMARK(BM_OpenWhilePeersSendMalformedOpenings)
    ->Name("pair/open-through-tksocket-400-malformed-openers/ours")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_OpenWithNobodyElse(benchmark::State& state) { openThroughTkSocket(state); }
BENCHMARK(BM_OpenWithNobodyElse)
    ->Name("pair/open-through-tksocket-400-malformed-openers/floor")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

// keepLargeBuffersInHeap runs before any other allocation of note. The Rig is built after
// Initialize and reset while app still exists, so its Qt objects are destroyed before the
// application object.
int main(int argc, char** argv)
{
    // As the programs do; set TASKARION_BENCH_DEFAULT_HEAP to measure with the C library's defaults.
    if (!qEnvironmentVariableIsSet("TASKARION_BENCH_DEFAULT_HEAP"))
        tk::remoting::keepLargeBuffersInHeap();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    rig = std::make_unique<Rig>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rig.reset();
    return 0;
}
