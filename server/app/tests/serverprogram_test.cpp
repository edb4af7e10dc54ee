// The real TaskarionServer as a process: started by the user, by TkSocket on a client's first
// connection, twice, with a database that fails an upgrade, and with its registration switches.
#include "server/database/databasefile.h"
#include "server/testsupport/serverdatafolder.h"
#include "shared/interface/serverclass.h"

#include "platform/remoting/classregistration.h"
#include "platform/remoting/localservername.h"
#include "platform/remoting/socketconnection.h"
#include "platform/shell/shell.h"
#include "platform/testsupport/waituntil.h"

#include <QDirIterator>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>

#include <sys/resource.h>

using tk::registry::Registry;
using tk::registry::RootKey;
using tk::remoting::Variant;
using tk::testing::waitUntil;

namespace {

// These are the paths of the two programs under test. The server's local socket name and the
// process lookup both follow kServer.
const QString kServer = QStringLiteral(TK_SERVER_PROGRAM);
const QString kTkSocket = QStringLiteral(TK_SOCKET_PROGRAM);

// Gets an unused port by listening on port 0 and reading back the port the system chose. The probe
// closes on return, which leaves the port free for TkSocket to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Gone, or a zombie nobody reaps.
bool processEnded(qint64 pid)
{
    // Signal 0 only checks whether the pid can be signalled; a failure means the process is gone.
    if (::kill(pid_t(pid), 0) != 0)
        return true;
    // A child that has exited but is not yet reaped still answers signal 0, so its state field in
    // /proc is checked for Z.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
}

// Returns the class id as the text form that SocketConnection and the registry key take.
QString clsid(const tk::iface::ServerClass& cls)
{
    return QString::fromLatin1(cls.clsid.data(), qsizetype(cls.clsid.size()));
}

// Runs the built server as a separate process, with its own runtime, crash-report and socket
// folders per test. TkSocket is pointed at a fresh port through the registry.
class ServerProgram : public ServerDataFolder
{
protected:
    QTemporaryDir runtime; // the single-instance files
    QTemporaryDir home; // where the program writes its crash reports
    // Where the server's local socket lies: its name follows the program file, which every test of
    // this program shares, so tests running side by side each need a folder of their own.
    QTemporaryDir sockets;
    // Holds TMPDIR as the test found it, restored in TearDown, because SetUp points this process's
    // TMPDIR at the socket folder too.
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray previousTemp = qgetenv("TMPDIR");
    // Chosen in SetUp and stored as SocketPort, where TkSocket and the clients look for it.
    quint16 port = 0;

    void SetUp() override
    {
        ServerDataFolder::SetUp();
        // Qt's local sockets lie in the temporary folder, so this process needs the same TMPDIR as
        // its children for serves() to find the socket the server listens on.
        qputenv("TMPDIR", QFile::encodeName(sockets.path()));
        // Gives the runtime folder owner-only access, as the XDG rules ask of a runtime folder.
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        port = freePort();
        // The port is stored before any process of the test starts, since TkSocket and the clients
        // read it from here.
        Registry reg(RootKey::LocalMachine);
        ASSERT_TRUE(reg.openKey(tk::registry::kTaskarionKey, true));
        reg.writeInteger("SocketPort", port);
    }

    // Stops every process a test left running: terminate first, then kill after 10 s. Only after
    // that are TMPDIR and the data folder restored. Processes that never started are skipped.
    void TearDown() override
    {
        for (QProcess* p : {&first, &second, &tkSocket}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(10000))
                p->kill();
        }
        if (hadTemp)
            qputenv("TMPDIR", previousTemp);
        else
            qunsetenv("TMPDIR");
        ServerDataFolder::TearDown();
    }

    // A machine without a display, and this test's folders.
    QProcessEnvironment environment() const
    {
        // Starts from this process's environment so the children inherit everything else. Removing
        // all three display variables makes HasDisplay false, so the server runs without its
        // window and reports failures on standard error.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("XDG_DATA_HOME", home.path());
        env.insert("TMPDIR", sockets.path());
        return env;
    }

    // Every child gets the test's environment and is given up to 10 s to start.
    void start(QProcess& process, const QString& program, const QStringList& arguments = {})
    {
        process.setProcessEnvironment(environment());
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // Runs the server to its end; returns its exit code.
    int runToEnd(const QStringList& arguments)
    {
        QProcess p;
        start(p, kServer, arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        // A crash or a kill counts as -1, which no test expects, so an abnormal end fails the
        // comparison.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Whether a server of this program file answers on the local socket TkSocket relays to.
    static bool serves()
    {
        // The 200 ms wait keeps each try short enough to poll with waitUntil.
        QLocalSocket s;
        s.connectToServer(tk::remoting::localServerName(kServer));
        return s.waitForConnected(200);
    }

    // True once TkSocket listens on the fixture's port.
    bool tkSocketAccepts() const
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        return s.waitForConnected(200);
    }

    QStringList crashReportsOfTheProgram() const
    {
        QStringList files;
        // Any file at any depth under the children's XDG_DATA_HOME counts as a report.
        for (QDirIterator it(home.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            files << it.next();
        return files;
    }

    std::unique_ptr<tk::remoting::SocketConnection> client(const tk::iface::ServerClass& cls)
    {
        auto c = std::make_unique<tk::remoting::SocketConnection>(); // the port comes from SocketPort
        c->setServerGuid(clsid(cls));
        // Allows 60 s so that TkSocket can start the server and the server can create and upgrade
        // the database before the connection is given up.
        c->setOpenTimeout(60000);
        c->open();
        return c;
    }

    // Looks up the key the registration switches write for a class, by its class id.
    static bool classRegistered(const tk::iface::ServerClass& cls)
    {
        Registry reg(RootKey::ClassesRoot);
        return reg.keyExists(tk::remoting::classKey(QUuid::fromString(clsid(cls))));
    }

    // Up to three child processes per test; TearDown stops each one that is still running.
    QProcess first, second, tkSocket;
};

// /regserver registers and ends with 0 before serving. A client's first connection through
// TkSocket then starts the server, one process serves both classes, and releasing the last object
// ends it while TkSocket keeps running.
TEST_F(ServerProgram, TkSocketStartsItOnTheFirstConnectionAndItEndsAfterItsLastObject)
{
    ASSERT_EQ(runToEnd({"/regserver"}), 0);
    ASSERT_FALSE(serves()) << "registering ends the program before it serves";

    // Only TkSocket is started by the test, so the server that answers below can only have been
    // started by it.
    start(tkSocket, kTkSocket);
    ASSERT_TRUE(waitUntil([&] { return tkSocketAccepts(); }, 20000));

    auto taskarions = client(tk::iface::kRdm_Taskarions);
    EXPECT_EQ(taskarions->call("Existe_Admin"), Variant(false));
    const auto server = tk::shell::findProcessByProgramFile(kServer);
    ASSERT_TRUE(server.has_value()) << "the server runs as a process of its own";
    auto reports = client(tk::iface::kRdm_Reports);
    EXPECT_EQ(reports->call("usuario_valido", {QString("nobody"), QString("pw")}), Variant(false));
    // The second class must be served by the same pid, not by a second process.
    EXPECT_EQ(tk::shell::findProcessByProgramFile(kServer)->pid, server->pid) << "one server serves both classes";

    // It upgraded the database it created before it served.
    EXPECT_EQ(scalar(*tk::server::ConnectDatabase(), "select c_chave from cfgs where c_entidade='PCS'").toInt(), 0);

    // Releasing one of two objects must not end the server.
    taskarions.reset();
    EXPECT_FALSE(processEnded(server->pid)) << "an object is still alive";
    reports.reset();
    // Polled, since the server ends by itself; a zombie counts as ended because TkSocket, its
    // parent, may not have reaped it yet.
    EXPECT_TRUE(waitUntil([&] { return processEnded(server->pid); }, 30000)) << "the server ends after its last object";
    EXPECT_EQ(tkSocket.state(), QProcess::Running);
    EXPECT_TRUE(crashReportsOfTheProgram().isEmpty());
    EXPECT_EQ(tkSocket.readAllStandardError(), QByteArray())
        << "nothing went wrong in the server, whose errors land here";
}

// Checks the single-instance guard: a second server exits 0 at once while the first runs, and once
// the first has been killed a new start runs.
TEST_F(ServerProgram, ASecondStartIsRefusedUntilTheFirstEndsEvenByAKill)
{
    start(first, kServer);
    ASSERT_TRUE(waitUntil([] { return serves(); }, 30000));

    start(second, kServer);
    ASSERT_TRUE(second.waitForFinished(30000)) << "the second start ends at once";
    EXPECT_EQ(second.exitCode(), 0) << "quietly";
    EXPECT_EQ(first.state(), QProcess::Running);

    // SIGKILL gives the first server no chance to tidy its single-instance files, yet the next
    // start must still succeed.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    start(second, kServer);
    EXPECT_TRUE(waitUntil([] { return serves(); }, 30000)) << "a start after the first was killed runs";
    EXPECT_EQ(second.state(), QProcess::Running);
}

// The soft and hard descriptor limits of a running process.
std::pair<QString, QString> descriptorLimits(qint64 pid)
{
    // An unreadable file or a missing line gives two empty strings, which fails the comparison in
    // the test.
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : limits.readAll().split('\n'))
        if (line.startsWith("Max open files")) {
            // "Max open files" is 14 characters long. simplified collapses the padding of the
            // rest, so the soft limit lands at 0 and the hard limit at 1: "Max open files  1024
            // 524288  files" gives 1024 and 524288.
            const QList<QByteArray> words = line.mid(14).simplified().split(' ');
            return {QString::fromLatin1(words.value(0)), QString::fromLatin1(words.value(1))};
        }
    return {};
}

// A server or TkSocket held to the usual soft limit of 1,024 descriptors would turn clients away long
// before its limit of connections: both raise the soft limit to the hard one at start.
TEST_F(ServerProgram, ItAndTkSocketRaiseTheirDescriptorLimitToTheHardOne)
{
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    // With a hard limit of 256 or less, the lowered soft limit could not sit below the hard one,
    // so no raise would show.
    if (own.rlim_max <= 256)
        GTEST_SKIP() << "the hard descriptor limit leaves nothing to raise";
    // Runs in each child before its program starts and lowers only the soft limit to 256, so both
    // programs start below their hard limit.
    for (QProcess* p : {&first, &tkSocket})
        p->setChildProcessModifier([] {
            rlimit low{};
            ::getrlimit(RLIMIT_NOFILE, &low);
            low.rlim_cur = 256;
            ::setrlimit(RLIMIT_NOFILE, &low);
        });
    start(first, kServer);
    start(tkSocket, kTkSocket);
    ASSERT_TRUE(waitUntil([] { return serves(); }, 30000));
    ASSERT_TRUE(waitUntil([&] { return tkSocketAccepts(); }, 20000));

    // The children inherit this process's hard limit, so once raised both of their values must
    // equal it.
    const QString hard = QString::number(own.rlim_max);
    for (QProcess* p : {&first, &tkSocket})
        EXPECT_EQ(descriptorLimits(p->processId()), std::make_pair(hard, hard)) << p->program().toStdString();
}

// Drops a table that a start-up upgrade needs. The server must still serve, write a report file
// and print an error naming the table.
TEST_F(ServerProgram, AFailingUpgradeIsReportedAndTheServerStillServes)
{
    // The table is dropped before the server starts, so its upgrade meets the table missing.
    tk::server::ConnectDatabase()->execute("drop table histclosework");
    start(first, kServer);
    ASSERT_TRUE(waitUntil([] { return serves(); }, 30000));

    EXPECT_TRUE(waitUntil([&] { return !crashReportsOfTheProgram().isEmpty(); }, 10000)) << "a report file is written";
    // The report file may be on disk before the message reaches the pipe.
    QString errors;
    // Standard error arrives in pieces, so each poll appends what has come so far; the EXPECT
    // below prints everything read.
    waitUntil(
        [&] { return (errors += QString::fromLocal8Bit(first.readAllStandardError())).contains("histclosework"); },
        10000);
    EXPECT_TRUE(errors.contains("histclosework"))
        << "without a display the report goes to the standard error: " << errors.toStdString();
    // The failed upgrade must not have ended the process.
    EXPECT_EQ(first.state(), QProcess::Running);
}

// One registration switch and what it must lead to: whether the program ends before serving, and
// whether both classes are registered afterwards.
struct SwitchCase
{
    const char* name;
    const char* argument;
    bool endsAtOnce;
    bool registeredAfter;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class RegistrationSwitch : public ServerProgram, public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P(RegistrationSwitch, DoesItsWorkAndEndsOrServes)
{
    // Registers first with a dash and mixed case, so the switch must be matched in that form as
    // well as with a slash.
    ASSERT_EQ(runToEnd({"-RegServer"}), 0);
    ASSERT_TRUE(classRegistered(tk::iface::kRdm_Taskarions));

    // An unknown switch starts the server as usual, and it keeps running until TearDown stops it.
    if (GetParam().endsAtOnce) {
        EXPECT_EQ(runToEnd({GetParam().argument}), 0);
        EXPECT_FALSE(serves());
    } else {
        start(first, kServer, {GetParam().argument});
        EXPECT_TRUE(waitUntil([] { return serves(); }, 30000));
    }
    EXPECT_EQ(classRegistered(tk::iface::kRdm_Taskarions), GetParam().registeredAfter);
    EXPECT_EQ(classRegistered(tk::iface::kRdm_Reports), GetParam().registeredAfter);
}

// The last argument names each case by its name field, so each instance of the test carries the
// case's name.
INSTANTIATE_TEST_SUITE_P(Switches, RegistrationSwitch,
                         ::testing::Values(SwitchCase{"Unregister", "/unregserver", true, false},
                                           SwitchCase{"RegisterAgain", "/regserver", true, true},
                                           SwitchCase{"UnknownSwitchStartsAsUsual", "/nonsense", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
