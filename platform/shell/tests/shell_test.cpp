/*
 * Tests the shell on the real machine and, through a RecordingShell installed by ScopedShell, the
 * process lookups. The real-system cases start /usr/bin/touch and a copied sleep, open URLs
 * without a desktop session, read the process list and compare the host name with the kernel's.
 * The recorded cases feed fixed process lists to isProcessRunning and findProcessByProgramFile.
 * The last ones check nested ScopedShell restoration and the four-part version string.
 */
#include "platform/shell/programversion.h"
#include "platform/shell/recordingshell.h"
#include "platform/shell/shell.h"
#include "platform/shell/systemshell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tk::shell;

namespace {

TEST(StartProgram, ArgumentsReachTheProgramUntouchedInItsWorkingFolder)
{
    QTemporaryDir temp;
    // A command shell would split this name and run the second command.
    const QString name = "made by touch; rm -rf \"$HOME\" && echo $(id)";
    const ShellResult result = shell().startProgram({"/usr/bin/touch", {name}, temp.path()});
    ASSERT_TRUE(result) << result.error.toStdString();
    // The start is detached and returns at once, so the test polls for the file touch creates.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(temp.filePath(name)); }, 10000));
    // Exactly one file with the whole string as its name shows the argument reached touch as a
    // single word.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList{name});
}

TEST(StartProgram, FailureIsReportedWithTheProgramName)
{
    QTemporaryDir temp;
    // A program file that does not exist and a working folder that does not exist must both fail
    // with the program named.
    const QList<ProgramStart> cases{
        {temp.filePath("TkSocket"), {}, temp.path()},
        {"/usr/bin/touch", {"x"}, temp.filePath("no-such-folder")},
    };
    for (const ProgramStart& start : cases) {
        SCOPED_TRACE(start.program.toStdString() + " in " + start.workingFolder.toStdString());
        const ShellResult result = shell().startProgram(start);
        EXPECT_FALSE(result);
        EXPECT_TRUE(result.error.contains(start.program)) << result.error.toStdString();
    }
    // An empty ProgramStart is refused for its empty program.
    EXPECT_FALSE(shell().startProgram({}));
    EXPECT_FALSE(QFile::exists(temp.filePath("no-such-folder/x")));
}

TEST(OpenUrl, NothingToOpenOrNoDesktopIsReportedNotCrashed)
{
    // The test runs without a desktop session, as the server does on a machine without a display.
    EXPECT_FALSE(shell().openUrl(QUrl()));
    const ShellResult result = shell().openUrl(QUrl("https://example.com/download"));
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.contains("https://example.com/download")) << result.error.toStdString();
}

TEST(RunningProcesses, ListHoldsThisProcessWithItsFullProgramPath)
{
    const RunningProcess self{QCoreApplication::applicationPid(),
                              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()};
    EXPECT_TRUE(shell().runningProcesses().contains(self));
}

TEST(RunningProcesses, ProgramReplacedWhileRunningKeepsItsPath)
{
    QTemporaryDir temp;
    const QString program = temp.filePath("TkSocket");
    ASSERT_TRUE(QFile::copy("/usr/bin/sleep", program));
    QProcess child;
    child.start(program, {"30"});
    ASSERT_TRUE(child.waitForStarted());
    // The file is removed while it runs; the list must still give the original path.
    ASSERT_TRUE(QFile::remove(program)); // as an update does with the old program file

    EXPECT_TRUE(shell().runningProcesses().contains(RunningProcess{child.processId(), program}));
    EXPECT_TRUE(isProcessRunning("TKSOCKET"));
    const auto found = findProcessByProgramFile(program);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->pid, child.processId());
    child.kill();
    child.waitForFinished();
}

class ProcessChecks : public ::testing::Test
{
protected:
    // Member order matters: fake is built before installed and destroyed after it, so shell()
    // never points at a destroyed RecordingShell.
    RecordingShell fake;
    ScopedShell installed{fake};
    const qint64 self = QCoreApplication::applicationPid();
};

TEST_F(ProcessChecks, RunningTestComparesUpperCasedPaths)
{
    fake.setProcesses({{101, "/usr/lib/systemd/systemd"}, {102, "/opt/Taskarion/bin/TkSocket"}});
    // "TkSocket.exe" fails because the whole name must be contained in the path; the empty name
    // fails at the early check.
    const QList<std::pair<QString, bool>> cases{
        {"TKSOCKET", true},      {"tksocket", true},      {"taskarion/bin", true},
        {"TkConnection", false}, {"TkSocket.exe", false}, {"", false},
    };
    for (const auto& [name, running] : cases)
        EXPECT_EQ(isProcessRunning(name), running) << name.toStdString();
}

TEST_F(ProcessChecks, FindByProgramFileSkipsThisProcessAndMatchesWholeNames)
{
    fake.setProcesses({{self, "/opt/taskarion/Taskarion"},
                       {200, "/opt/taskarion/TaskarionServer"},
                       {201, "/home/ana/Taskarion"},
                       {202, "/opt/taskarion/Taskarion"}});
    // With a slash, the first exact full path of another process wins: pid 202, not this process
    // listed first.
    EXPECT_EQ(findProcessByProgramFile("/opt/taskarion/Taskarion"), (RunningProcess{202, "/opt/taskarion/Taskarion"}));
    // Without a slash only file names are compared, case-sensitively: 201 is the first other entry
    // with that name, and the lower-case name finds none.
    EXPECT_EQ(findProcessByProgramFile("Taskarion"), (RunningProcess{201, "/home/ana/Taskarion"}));
    EXPECT_EQ(findProcessByProgramFile("TaskarionServer")->pid, 200);
    EXPECT_FALSE(findProcessByProgramFile("/home/ana/TaskarionServer").has_value());
    EXPECT_FALSE(findProcessByProgramFile("taskarion").has_value());

    // Only this process matches, so nothing is found.
    fake.setProcesses({{self, "/opt/taskarion/Taskarion"}});
    EXPECT_FALSE(findProcessByProgramFile("Taskarion").has_value());
}

TEST(ScopedShell, InstallsAndRestoresInNestedOrder)
{
    // With nothing installed, shell() is the static SystemShell.
    EXPECT_NE(dynamic_cast<SystemShell*>(&shell()), nullptr);
    RecordingShell outer;
    {
        ScopedShell useOuter(outer);
        RecordingShell inner;
        {
            ScopedShell useInner(inner);
            // Goes to inner only; outer must stay empty.
            shell().startProgram({"/opt/taskarion/TkSocket", {}, "/opt/taskarion"});
        }
        EXPECT_EQ(&shell(), &outer);
        EXPECT_TRUE(outer.starts().isEmpty());
        EXPECT_EQ(inner.starts().size(), 1);
    }
    EXPECT_NE(dynamic_cast<SystemShell*>(&shell()), nullptr);
}

TEST(ComputerName, IsTheKernelHostName)
{
    QFile kernel("/proc/sys/kernel/hostname");
    ASSERT_TRUE(kernel.open(QIODevice::ReadOnly));
    // The kernel's host name with its trailing newline trimmed.
    EXPECT_EQ(shell().computerName(), QString::fromUtf8(kernel.readAll().trimmed()));
    EXPECT_FALSE(shell().computerName().isEmpty());
}

TEST(ProgramVersion, IsTheProjectVersionInFourParts)
{
    const QString version = programVersion();
    EXPECT_EQ(version, QStringLiteral(TK_EXPECTED_VERSION));
    const QStringList parts = version.split('.');
    ASSERT_EQ(parts.size(), 4);
    for (const QString& part : parts) {
        bool number = false;
        // toUInt rejects an empty part or any non-digit, so "1..0.0" or "1.a.0.0" fails.
        part.toUInt(&number);
        EXPECT_TRUE(number) << version.toStdString();
    }
}

} // namespace
