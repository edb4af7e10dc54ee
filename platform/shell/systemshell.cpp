/*
 * Carries out shell requests on the real machine through Qt: detached process starts, desktop URL
 * opening, the process list reader, the host name and the shared download routine. Each failure
 * comes back as a ShellResult whose message names the program or URL.
 */
#include "platform/shell/systemshell.h"

#include "platform/shell/download.h"
#include "platform/shell/processlist.h"

#include <QDesktopServices>
#include <QProcess>
#include <QSysInfo>

namespace tk::shell {

ShellResult SystemShell::startProgram(const ProgramStart& start)
{
    if (start.program.isEmpty())
        return ShellResult::failure(QStringLiteral("No program to start"));
    QProcess process;
    process.setProgram(start.program);
    process.setArguments(start.arguments);
    process.setWorkingDirectory(start.workingFolder);
    // Standard input is the null device, so the detached program reads end-of-file instead of this
    // process's input.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        return ShellResult::failure(
            QStringLiteral("Could not start '%1': %2").arg(start.program, process.errorString()));
    }
    return ShellResult::success();
}

ShellResult SystemShell::openUrl(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return ShellResult::failure(QStringLiteral("Nothing to open"));
    // QDesktopServices returns false when no handler takes the URL, as happens without a desktop
    // session.
    if (!QDesktopServices::openUrl(url)) {
        return ShellResult::failure(
            QStringLiteral("Could not open '%1'").arg(url.toDisplayString(QUrl::PreferLocalFile)));
    }
    return ShellResult::success();
}

QList<RunningProcess> SystemShell::runningProcesses() { return readRunningProcesses(); }

QString SystemShell::computerName() { return QSysInfo::machineHostName(); }

ShellResult SystemShell::download(const QUrl& url, const QString& filePath, std::chrono::milliseconds timeLimit,
                                  qint64 sizeLimit)
{
    return downloadFile(url, filePath, timeLimit, sizeLimit);
}

} // namespace tk::shell
