// A call round trip of the remoting layer, straight to an object server and through TkSocket, against
// a raw TCP echo of the same request bytes in the same binary. Each server side runs on a thread of its
// own; the client blocks on its socket as the programs' client does.
#include "platform/remoting/classregistration.h"
#include "platform/remoting/heaptuning.h"
#include "platform/remoting/localservername.h"
#include "platform/remoting/messages.h"
#include "platform/remoting/objectserver.h"
#include "platform/remoting/serverobject.h"
#include "platform/remoting/socketconnection.h"
#include "platform/testsupport/objectthread.h"
#include "platform/tksocket/socketserver.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tk::remoting;

namespace {

const char* const kClsid = "{3E7A5C10-9B2D-4C8E-A1F0-5D6B7C8D9E0F}";

class BenchObject : public AutomationObject<BenchObject>
{
public:
    static const MethodTable<BenchObject>& methodTable()
    {
        static const MethodTable<BenchObject> table = [] {
            MethodTable<BenchObject> t(InterfaceDescription{"IBench",
                                                            QUuid(),
                                                            {{1, "Add", {"a", "b"}, VariantKind::Integer},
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

// Sends back every byte it receives, as soon as it arrives.
class EchoServer : public QObject
{
public:
    EchoServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = m_server.nextPendingConnection();
            s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connect(s, &QIODevice::readyRead, s, [s] {
                s->write(s->readAll());
                s->flush();
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

struct Rig
{
    Rig()
    {
        qputenv("TASKARION_REGISTRY", registryDir.path().toLocal8Bit());
        ServerClass c;
        c.clsid = QUuid::fromString(QLatin1String(kClsid));
        c.progId = QStringLiteral("Bench.Object");
        c.factory = [] { return std::make_unique<BenchObject>(); };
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
    const QString program = registryDir.filePath("BenchServer");
    ObjectServer objects;
    tk::testing::ObjectThread<EchoServer> echo{[] { return std::make_unique<EchoServer>(); }};
    tk::testing::ObjectThread<tk::tksocket::SocketServer> relay{[] {
        auto s = std::make_unique<tk::tksocket::SocketServer>();
        s->listen(QHostAddress::LocalHost, 0);
        return s;
    }};
};

std::unique_ptr<Rig> rig;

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
    return rig->relay.with([](tk::tksocket::SocketServer& s) { return s.serverPort(); });
}

void rawEcho(benchmark::State& state, const Variant& argument)
{
    const QByteArray request = wire::encode(wire::CallRequest{1, QStringLiteral("Echo"), {argument}});
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, rig->echo.with([](EchoServer& e) { return e.port(); }));
    s.waitForConnected(10000);
    s.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    for (auto _ : state) {
        s.write(request);
        s.flush();
        qint64 got = 0;
        while (got < request.size()) {
            if (s.bytesAvailable() == 0)
                s.waitForReadyRead(10000);
            got += s.read(request.size() - got).size();
        }
    }
}

const Variant kSmall = Variant(QStringLiteral("taskarions"));
const Variant kPacket = Variant(QByteArray(64 * 1024, 'p'));
const Variant kBatch = Variant(QByteArray(1024 * 1024, 'b'));
const Variant kAnswerSize = Variant(qint32(1024 * 1024));

void BM_RawTcpEcho(benchmark::State& state) { rawEcho(state, kSmall); }
void BM_DirectCall(benchmark::State& state) { callRoundTrip(state, rig->objects.tcpPort(), kSmall); }
void BM_CallThroughTkSocket(benchmark::State& state)
{
    callRoundTrip(state, rig->relay.with([](tk::tksocket::SocketServer& s) { return s.serverPort(); }), kSmall);
}
void BM_RawTcpEcho64K(benchmark::State& state) { rawEcho(state, kPacket); }
void BM_DirectCall64K(benchmark::State& state) { callRoundTrip(state, rig->objects.tcpPort(), kPacket); }
void BM_CallThroughTkSocket64K(benchmark::State& state)
{
    callRoundTrip(state, rig->relay.with([](tk::tksocket::SocketServer& s) { return s.serverPort(); }), kPacket);
}

void BM_RawTcpEcho1M(benchmark::State& state) { rawEcho(state, kBatch); }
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

BENCHMARK(BM_RawTcpEcho);
BENCHMARK(BM_DirectCall);
BENCHMARK(BM_CallThroughTkSocket);
BENCHMARK(BM_RawTcpEcho64K);
BENCHMARK(BM_DirectCall64K);
BENCHMARK(BM_CallThroughTkSocket64K);
BENCHMARK(BM_RawTcpEcho1M);
BENCHMARK(BM_DirectCall1M);
BENCHMARK(BM_CallThroughTkSocket1M);
BENCHMARK(BM_DirectCall1MAnswer);
BENCHMARK(BM_CallThroughTkSocket1MAnswer);

} // namespace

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
