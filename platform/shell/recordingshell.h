#pragma once

#include "platform/shell/shell.h"

#include <QMutex>
#include <functional>

namespace tk::shell {

// A stand-in for tests: records what the program asked of the shell and answers as told. Install it
// with ScopedShell. Safe to use from a worker thread.
class RecordingShell : public Shell
{
public:
    using Downloader = std::function<ShellResult(const QUrl& url, const QString& filePath,
                                                 std::chrono::milliseconds timeLimit, qint64 sizeLimit)>;

    // Answers.
    void setStartSucceeds(bool succeeds);
    void setOpenSucceeds(bool succeeds);
    void setProcesses(const QList<RunningProcess>& processes);
    void setComputerName(const QString& name);
    // Without a downloader every download fails as if there were no network; downloadFile itself
    // makes the downloads real.
    void setDownloader(Downloader downloader);

    // Requests, in order.
    QList<ProgramStart> starts() const;
    QList<QUrl> openedUrls() const;
    QList<QUrl> downloads() const;

    ShellResult startProgram(const ProgramStart& start) override;
    ShellResult openUrl(const QUrl& url) override;
    QList<RunningProcess> runningProcesses() override;
    QString computerName() override;
    ShellResult download(const QUrl& url, const QString& filePath, std::chrono::milliseconds timeLimit,
                         qint64 sizeLimit) override;

private:
    mutable QMutex m_mutex;
    bool m_startSucceeds = true;
    bool m_openSucceeds = true;
    QList<RunningProcess> m_processes;
    QString m_computerName = QStringLiteral("TESTPC");
    Downloader m_downloader;
    QList<ProgramStart> m_starts;
    QList<QUrl> m_openedUrls;
    QList<QUrl> m_downloads;
};

} // namespace tk::shell
