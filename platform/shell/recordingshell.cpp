/*
 * Implements a Shell that records each request and answers with preset values, for tests. The
 * setters change the answers, the request getters return copies of what was recorded, and every
 * member takes the one mutex, so a worker thread and the test thread can use it together.
 * startProgram and openUrl record first and then report success or failure from the current flag,
 * so a failed request still shows up in starts() or openedUrls().
 */
#include "platform/shell/recordingshell.h"

namespace tk::shell {

void RecordingShell::setStartSucceeds(bool succeeds)
{
    QMutexLocker lock(&m_mutex);
    m_startSucceeds = succeeds;
}

void RecordingShell::setOpenSucceeds(bool succeeds)
{
    QMutexLocker lock(&m_mutex);
    m_openSucceeds = succeeds;
}

void RecordingShell::setProcesses(const QList<RunningProcess>& processes)
{
    QMutexLocker lock(&m_mutex);
    m_processes = processes;
}

void RecordingShell::setComputerName(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    m_computerName = name;
}

void RecordingShell::setDownloader(Downloader downloader)
{
    QMutexLocker lock(&m_mutex);
    m_downloader = std::move(downloader);
}

QList<ProgramStart> RecordingShell::starts() const
{
    QMutexLocker lock(&m_mutex);
    return m_starts;
}

QList<QUrl> RecordingShell::openedUrls() const
{
    QMutexLocker lock(&m_mutex);
    return m_openedUrls;
}

QList<QUrl> RecordingShell::downloads() const
{
    QMutexLocker lock(&m_mutex);
    return m_downloads;
}

ShellResult RecordingShell::startProgram(const ProgramStart& start)
{
    QMutexLocker lock(&m_mutex);
    m_starts.append(start);
    return m_startSucceeds ? ShellResult::success()
                           : ShellResult::failure(QStringLiteral("Could not start '%1'").arg(start.program));
}

ShellResult RecordingShell::openUrl(const QUrl& url)
{
    QMutexLocker lock(&m_mutex);
    m_openedUrls.append(url);
    return m_openSucceeds ? ShellResult::success()
                          : ShellResult::failure(QStringLiteral("Could not open '%1'").arg(url.toString()));
}

QList<RunningProcess> RecordingShell::runningProcesses()
{
    QMutexLocker lock(&m_mutex);
    return m_processes;
}

QString RecordingShell::computerName()
{
    QMutexLocker lock(&m_mutex);
    return m_computerName;
}

ShellResult RecordingShell::download(const QUrl& url, const QString& filePath, std::chrono::milliseconds timeLimit,
                                     qint64 sizeLimit)
{
    // Copied under the lock so that a concurrent setDownloader cannot swap it mid-call; the URL
    // counts as requested even when the download then fails.
    Downloader downloader;
    {
        QMutexLocker lock(&m_mutex);
        m_downloads.append(url);
        downloader = m_downloader;
    }
    // Called unlocked: a downloader may take its time or use the shell itself.
    if (!downloader)
        return ShellResult::failure(QStringLiteral("No network"));
    return downloader(url, filePath, timeLimit, sizeLimit);
}

} // namespace tk::shell
