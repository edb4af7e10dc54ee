/*
 * Tests the helpers of unt_lib: which HostIp values count as this computer, the two path-cutting
 * helpers, and when StartSocketServer starts the socket server program. A RecordingShell,
 * installed through ScopedShell, supplies the computer name and the process list and records every
 * program start. TempRegistry keeps the registry values written by each case apart from the
 * others.
 */
#include "client/connection/unt_lib.h"

#include "platform/registry/registry.h"
#include "platform/shell/recordingshell.h"
#include "platform/testsupport/tempregistry.h"

#include <gtest/gtest.h>
#include <optional>

using tk::client::HostIsThisComputer;
using tk::shell::ProgramStart;
using tk::shell::RunningProcess;

namespace {

struct HostCase
{
    const char* hostIp;
    bool thisComputer;
    friend void PrintTo(const HostCase& c, std::ostream* os) { *os << '"' << c.hostIp << '"'; }
};

class HostDecision : public ::testing::TestWithParam<HostCase>
{
};

TEST_P(HostDecision, OnlyThisComputersNamesCountAsTheServer)
{
    tk::shell::RecordingShell recording;
    recording.setComputerName("TestPC");
    tk::shell::ScopedShell scope(recording);
    EXPECT_EQ(HostIsThisComputer(QString::fromUtf8(GetParam().hostIp)), GetParam().thisComputer) << GetParam().hostIp;
}

INSTANTIATE_TEST_SUITE_P(, HostDecision,
                         ::testing::Values(HostCase{"", true}, HostCase{"   ", true}, HostCase{"127.0.0.1", true},
                                           HostCase{" 127.0.0.1 ", true}, HostCase{"localhost", true},
                                           HostCase{"  LocalHost  ", true}, HostCase{"testpc", true},
                                           HostCase{" TESTPC ", true}, HostCase{"127.0.0.2", false},
                                           HostCase{"127.0.0.10", false}, HostCase{"testpc2", false},
                                           HostCase{"server01", false}, HostCase{"192.168.0.10", false}));

// ExtractFolderPath keeps the last separator and StripLastPathPart drops it. For "/Data" they give
// "/" and empty text, and without any separator both give empty text.
TEST(PathHelpers, CutAtTheLastSeparator)
{
    struct Case
    {
        const char* path;
        const char* folderPath; // ExtractFolderPath
        const char* stripped; // StripLastPathPart
    };
    const Case cases[] = {
        {"/App/TkSocket", "/App/", "/App"},
        {"/App/Data", "/App/", "/App"},
        {"/App/Data/", "/App/Data/", "/App/Data"},
        {"/Data", "/", ""},
        {"Data", "", ""},
        {"", "", ""},
        {"rel/dir/file", "rel/dir/", "rel/dir"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tk::client::ExtractFolderPath(c.path), c.folderPath) << c.path;
        EXPECT_EQ(tk::client::StripLastPathPart(c.path), c.stripped) << c.path;
    }
}

struct StartCase
{
    const char* name;
    std::optional<const char*> path; // the Path value; none: missing
    std::optional<const char*> hostIp; // none: missing
    const char* runningProgram; // a running process's program, or empty
    std::optional<ProgramStart> start; // what is started, none: nothing
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }
};

class SocketServerStart : public ::testing::TestWithParam<StartCase>
{
protected:
    tk::testing::TempRegistry registry;
    tk::shell::RecordingShell recording;
};

// The registry values are written inside their own scope, so that Registry closes before
// StartSocketServer opens the key. Process 1 runs in every case, and a case may add one more. When
// a start is expected, exactly one program starts and the sleeper is called once with 5000 ms.
TEST_P(SocketServerStart, StartsTkSocketOnceAndWaitsOnlyWhenNeeded)
{
    const StartCase& c = GetParam();
    {
        tk::registry::Registry reg;
        ASSERT_TRUE(reg.openKey(tk::registry::kTaskarionKey, true));
        if (c.path)
            reg.writeString("Path", *c.path);
        if (c.hostIp)
            reg.writeString("HostIp", *c.hostIp);
    }
    recording.setComputerName("testpc");
    QList<RunningProcess> processes{{1, "/usr/sbin/init"}};
    if (*c.runningProgram)
        processes << RunningProcess{2, c.runningProgram};
    recording.setProcesses(processes);
    tk::shell::ScopedShell scope(recording);

    QList<int> waits;
    const bool requested = tk::client::StartSocketServer([&](int ms) { waits << ms; });

    if (c.start) {
        EXPECT_TRUE(requested);
        ASSERT_EQ(recording.starts().size(), 1);
        EXPECT_EQ(recording.starts().front(), *c.start);
        EXPECT_EQ(waits, QList<int>{5000});
    } else {
        EXPECT_FALSE(requested);
        EXPECT_TRUE(recording.starts().isEmpty());
        EXPECT_TRUE(waits.isEmpty()) << "a start-up that starts nothing never waits";
    }
}

// For Path /srv/tk/data, stripping the last part gives /srv/tk, so the program is /srv/tk/TkSocket
// started in /srv/tk/.
const ProgramStart kStartAboveData{"/srv/tk/TkSocket", {}, "/srv/tk/"};

// With a trailing separator, only the separator is stripped, so the program lies in the data
// folder itself. A process whose path contains the program name in any folder or case blocks the
// start. A missing Path, a Path with no separator, or another server's host also starts nothing.
INSTANTIATE_TEST_SUITE_P(
    , SocketServerStart,
    ::testing::Values(StartCase{"ServerWithoutHostIp", "/srv/tk/data", std::nullopt, "", kStartAboveData},
                      StartCase{"ServerWithEmptyHostIp", "/srv/tk/data", "", "", kStartAboveData},
                      StartCase{"LocalhostWithBlanks", "/srv/tk/data", "  localhost ", "", kStartAboveData},
                      StartCase{"OwnNameInOtherCase", "/srv/tk/data", "TestPC", "", kStartAboveData},
                      StartCase{"TrailingSeparatorKeepsTheDataFolder", "/srv/tk/data/", "", "",
                                ProgramStart{"/srv/tk/data/TkSocket", {}, "/srv/tk/data/"}},
                      StartCase{"OtherProgramsRunning", "/srv/tk/data", "", "/usr/bin/bash", kStartAboveData},
                      StartCase{"WorkstationWithoutPath", std::nullopt, "", "", std::nullopt},
                      StartCase{"PathWithoutSeparator", "data", "", "", std::nullopt},
                      StartCase{"OtherServer", "/srv/tk/data", "127.0.0.2", "", std::nullopt},
                      StartCase{"TkSocketRunning", "/srv/tk/data", "", "/opt/other/TkSocket", std::nullopt},
                      StartCase{"TkSocketRunningInLowerCase", "/srv/tk/data", "", "/opt/x/tksocket", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
