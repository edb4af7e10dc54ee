/*
 * Routes every shell request to one process-wide current Shell and builds process queries on top
 * of it. shell() returns the Shell that a ScopedShell installed, else a static SystemShell. Each
 * ScopedShell swaps the atomic pointer and puts back the one it replaced, so scopes must end in
 * reverse order.
 */
#include "platform/shell/shell.h"

#include "platform/shell/systemshell.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <atomic>

namespace tk::shell {

namespace {

std::atomic<Shell*> g_installed{nullptr};

} // namespace

Shell& shell()
{
    static SystemShell system;
    Shell* installed = g_installed.load();
    return installed ? *installed : system;
}

ScopedShell::ScopedShell(Shell& replacement)
    : m_previous(g_installed.exchange(&replacement))
{
}

ScopedShell::~ScopedShell() { g_installed.store(m_previous); }

ShellResult openDocument(const QString& path)
{
    return shell().openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool isProcessRunning(const QString& programName)
{
    // Both sides are upper-cased, so "tksocket" matches a path ending in TkSocket; an empty name
    // would match every path, hence the early false.
    const QString wanted = programName.toUpper();
    if (wanted.isEmpty())
        return false;
    for (const RunningProcess& process : shell().runningProcesses()) {
        if (process.programPath.toUpper().contains(wanted))
            return true;
    }
    return false;
}

std::optional<RunningProcess> findProcessByProgramFile(const QString& programFile)
{
    // A slash selects whole-path mode: the name is made absolute against the current folder and
    // compared with the full path. Otherwise only file names are compared, case-sensitively.
    const bool wholePath = programFile.contains(u'/');
    const QString wanted = wholePath ? QFileInfo(programFile).absoluteFilePath() : programFile;
    const qint64 self = QCoreApplication::applicationPid();
    for (const RunningProcess& process : shell().runningProcesses()) {
        const QString candidate = wholePath ? process.programPath : QFileInfo(process.programPath).fileName();
        if (process.pid != self && candidate == wanted)
            return process;
    }
    return std::nullopt;
}

} // namespace tk::shell
