#pragma once

#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

namespace tk::client {

struct DownloadLimits
{
    std::chrono::milliseconds time;
    qint64 bytes;
};

// Where the update check looks and what it allows itself.
struct UpdateCheckSetup
{
    QUrl endpoint; // the folder that holds "siteconfig.ini" and "====arquivo.exe"
    QString folder; // where both are saved
    QString ownVersion; // the version the program runs as
    DownloadLimits settingsLimits{std::chrono::seconds(30), 64 * 1024};
    DownloadLimits programLimits{std::chrono::minutes(10), qint64(256) * 1024 * 1024};
};

// The setup of this program: UpdateUrl, the per-user update folder, its own version.
UpdateCheckSetup defaultUpdateCheckSetup();

// What the check needs of the thread it runs on.
class UpdateCheckHost
{
public:
    virtual ~UpdateCheckHost() = default;
    // True once the program wants the check to end.
    virtual bool stopRequested() const = 0;
    // Runs job on the main thread (message boxes and the shell live there) and waits for it; false,
    // with job not run, when the check was stopped first.
    virtual bool runOnMainThread(std::function<void()> job) = 0;
};

// A per-user folder the program may write to; the program's own folder is not, once installed.
QString UpdateFolder();
// The version of the running program, four numbers joined by dots.
QString OwnFileVersion();
// A document of the endpoint: its name appended to the endpoint's path, as to a folder.
QUrl documentUrl(const QUrl& endpoint, const QString& name);
// Only a web page may be handed to the browser: an http or https address with a host.
bool isWebPage(const QString& address);
// Fetches url into localPath through the shell; false on any failure.
bool DownloadFile(const QUrl& url, const QString& localPath, const DownloadLimits& limits);

// Fetches the settings file; when it announces a strictly newer version, fetches the new program
// (kept as data: never made executable nor run) and says so, or, when that fails, offers the
// announced page. Runs on the host's thread; every box and the browser run on the main thread.
void CheckForUpdate(const UpdateCheckSetup& setup, UpdateCheckHost& host);

} // namespace tk::client
