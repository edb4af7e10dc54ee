// The real programs: TkSocket started as a process, and the counter's server program started by
// TkSocket when the first client asks for the class.
#include "platform/registry/registry.h"
#include "platform/remoting/remoteerror.h"
#include "platform/remoting/socketconnection.h"
#include "platform/remoting/tests/counterobject.h"
#include "platform/testsupport/tempregistry.h"
#include "platform/testsupport/waituntil.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

using namespace tk::remoting;
using tk::registry::Registry;
using tk::registry::RootKey;
using tk::testing::waitUntil;

namespace {

quint16 freePort()
{
    // Listening on port 0 lets the system pick a free port; the probe closes it when it goes out
    // of scope, leaving the number free for TkSocket.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool accepts(quint16 port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    // A connection within 200 ms shows something listens on the port.
    return s.waitForConnected(200);
}

// Gone, or a zombie waiting for a parent that never reaps it.
bool processEnded(qint64 pid)
{
    // Signal 0 sends nothing and only tests whether the process exists.
    if (::kill(pid_t(pid), 0) != 0)
        return true;
    // In /proc/<pid>/stat the command name in parentheses is followed by the state letter, so ") Z
    // " marks a zombie.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
}

// Runs the real TkSocket and test server programs against a temporary registry that holds
// SocketPort, with the server program writing its log into logDir.
class RealPrograms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server program logs its start and end to this file; log() reads it back.
        qputenv("TASKARION_TEST_SERVER_LOG", QFile::encodeName(logDir.filePath("server.log")));
        port = freePort();
        Registry reg(RootKey::LocalMachine);
        ASSERT_TRUE(reg.openKey(tk::registry::kTaskarionKey, true));
        // Both TkSocket and each SocketConnection from client() take their port from this
        // SocketPort value.
        reg.writeInteger("SocketPort", port);
    }

    void TearDown() override
    {
        if (tkSocket.state() != QProcess::NotRunning) {
            // Asks TkSocket to end, and kills it if it has not ended within 10 s.
            tkSocket.terminate();
            if (!tkSocket.waitForFinished(10000))
                tkSocket.kill();
        }
        qunsetenv("TASKARION_TEST_SERVER_LOG");
    }

    QStringList log()
    {
        QFile f(logDir.filePath("server.log"));
        // No file yet means the program has logged nothing: an empty list.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    std::unique_ptr<SocketConnection> client()
    {
        auto c = std::make_unique<SocketConnection>(); // the port comes from SocketPort
        c->setServerGuid(QString::fromLatin1(tk::remoting::testing::kCounterClsid));
        return c;
    }

    tk::testing::TempRegistry registry;
    QTemporaryDir logDir;
    quint16 port = 0;
    QProcess tkSocket;
};

TEST_F(RealPrograms, TkSocketStartsTheServerProgramWhichEndsAfterItsLastConnection)
{
    // /regserver registers the class and exits with 0 before serving anything.
    ASSERT_EQ(QProcess::execute(QStringLiteral(TK_TEST_SERVER_PROGRAM), {"/regserver"}), 0);
    EXPECT_TRUE(log().isEmpty()) << "registering ends the program before it serves";

    tkSocket.start(QStringLiteral(TK_SOCKET_PROGRAM), {});
    ASSERT_TRUE(tkSocket.waitForStarted(10000));
    // TkSocket needs time to start; this polls for up to 20 s until it accepts on SocketPort.
    ASSERT_TRUE(waitUntil([&] { return accepts(port); }, 20000)) << "TkSocket listens on SocketPort";

    auto first = client();
    first->open();
    EXPECT_EQ(first->call("Increment"), Variant(1));
    // The server object reports its own process id, which must be neither this test nor TkSocket.
    const qint64 serverPid = first->call("ProcessId").toInt();
    EXPECT_NE(serverPid, QCoreApplication::applicationPid());
    EXPECT_NE(serverPid, tkSocket.processId());
    // One program was started, and it logged a single "started <pid>" line.
    EXPECT_EQ(log(), QStringList{"started " + QString::number(serverPid)});

    auto second = client();
    second->open();
    // The second open does not start a program: the same pid serves it.
    EXPECT_EQ(second->call("ProcessId").toInt(), serverPid) << "the running server serves the next connection";
    // Its own object counts from 1 again, apart from first's.
    EXPECT_EQ(second->call("Increment"), Variant(1));

    first.reset();
    second.reset();
    // With both clients gone the program ends; its log then has two lines, "started" and "ended".
    ASSERT_TRUE(waitUntil([&] { return log().size() == 2; }, 30000)) << "the server ends after its last object";
    EXPECT_EQ(log().last(), "ended " + QString::number(serverPid));
    // The pid may linger as a zombie, which processEnded also treats as ended.
    EXPECT_TRUE(waitUntil([&] { return processEnded(serverPid); }, 10000));
    // TkSocket outlives the server program it started.
    EXPECT_EQ(tkSocket.state(), QProcess::Running) << "TkSocket goes on";
}

// TkSocket gives the connection to the server program: nothing of it passes through TkSocket after the
// open, so the client goes on without it.
TEST_F(RealPrograms, AClientGoesOnTalkingToItsServerWhenTkSocketIsKilled)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral(TK_TEST_SERVER_PROGRAM), {"/regserver"}), 0);
    tkSocket.start(QStringLiteral(TK_SOCKET_PROGRAM), {});
    ASSERT_TRUE(tkSocket.waitForStarted(10000));
    ASSERT_TRUE(waitUntil([&] { return accepts(port); }, 20000));

    auto c = client();
    c->open();
    EXPECT_EQ(c->call("Increment"), Variant(1));
    // SIGKILL, so TkSocket gets no chance to close anything.
    tkSocket.kill();
    ASSERT_TRUE(tkSocket.waitForFinished(10000));
    // Calls keep counting on the same object, 2 then 3, with no TkSocket left.
    EXPECT_EQ(c->call("Increment"), Variant(2));
    EXPECT_EQ(c->call("Increment"), Variant(3));
}

} // namespace

namespace {

struct Return
{
    // Names the instance through PrintTo and the name generator.
    const char* label;
    int afterLastLeftMs; // -1: once the first server program has ended
};

void PrintTo(const Return& r, std::ostream* os) { *os << r.label; }

class ClientComingBack : public RealPrograms, public ::testing::WithParamInterface<Return>
{
};

// The server program ends after its last client; one that comes back, during that end or after it,
// gets a server all the same.
TEST_P(ClientComingBack, GetsAServer)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral(TK_TEST_SERVER_PROGRAM), {"/regserver"}), 0);
    tkSocket.start(QStringLiteral(TK_SOCKET_PROGRAM), {});
    ASSERT_TRUE(tkSocket.waitForStarted(10000));
    ASSERT_TRUE(waitUntil([&] { return accepts(port); }, 20000));

    auto first = client();
    first->open();
    const qint64 firstPid = first->call("ProcessId").toInt();
    first.reset();
    // -1 waits up to 30 s for the first program to end; 0 and 20 wait that many milliseconds,
    // coming back while the program may still be ending.
    if (GetParam().afterLastLeftMs < 0)
        ASSERT_TRUE(waitUntil([&] { return processEnded(firstPid); }, 30000));
    else
        QThread::msleep(ulong(GetParam().afterLastLeftMs));

    auto again = client();
    again->open();
    // A new connection always gets a new object, so Increment gives 1 whichever program serves it.
    EXPECT_EQ(again->call("Increment"), Variant(1));
    const qint64 againPid = again->call("ProcessId").toInt();
    if (GetParam().afterLastLeftMs < 0) {
        // Only after the end is a new process certain; at once or during the end, the old program
        // may still serve.
        EXPECT_NE(againPid, firstPid) << "the program was started again";
    }
}

// Three returns: at once (0 ms), during the end (20 ms) and after the end (-1).
INSTANTIATE_TEST_SUITE_P(Table, ClientComingBack,
                         ::testing::Values(Return{"AtOnce", 0}, Return{"DuringTheEnd", 20}, Return{"AfterTheEnd", -1}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
