/*
 * Carries out one update check on the host's thread. The settings document is downloaded into the
 * update folder and read within the same byte limit as its download. Only a strictly newer wsc
 * leads to downloading the program under a fixed local name. Every box, and the browser, is
 * reached through host.runOnMainThread. documentUrl builds both remote addresses from the
 * endpoint, and isWebPage decides whether the announced page may be opened.
 */
#include "client/update/updatecheck.h"

#include "client/connection/unt_lib.h"
#include "client/update/siteconfig.h"
#include "client/update/updateversion.h"

#include "platform/shell/programversion.h"
#include "platform/shell/shell.h"
#include "platform/ui/messagebox.h"

#include <QDir>
#include <QStandardPaths>

namespace tk::client {

namespace {

const QString kSettingsDocument = QStringLiteral("siteconfig.ini");
const QString kProgramDocument = QStringLiteral("====arquivo.exe");
const QString kProgramFile = QStringLiteral("taskarion.exe");

// Runs on the main thread. Any answer other than Yes ends the offer without touching the browser.
void askToOpenPage(const QString& page)
{
    const QString question = QStringLiteral("A new version of Taskarion has been releasead.") + QChar(13)
        + QStringLiteral(" Do you want update now ?");
    if (tk::ui::showMessage(question, tk::ui::MessageType::Information, tk::ui::MessageButtons::YesNo)
        != tk::ui::MessageResult::Yes)
        return;
    // Anything but a web page (a local file, a script address) is not the browser's to open.
    if (isWebPage(page))
        tk::shell::shell().openUrl(QUrl(page, QUrl::StrictMode));
}

} // namespace

UpdateCheckSetup defaultUpdateCheckSetup()
{
    UpdateCheckSetup setup;
    // StrictMode makes malformed text an invalid URL instead of a leniently corrected one.
    setup.endpoint = QUrl(ReadUpdateUrl(), QUrl::StrictMode);
    setup.folder = UpdateFolder();
    setup.ownVersion = OwnFileVersion();
    return setup;
}

QString UpdateFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("update"));
}

QString OwnFileVersion() { return tk::shell::programVersion(); }

QUrl documentUrl(const QUrl& endpoint, const QString& name)
{
    QUrl url = endpoint;
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + name);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

bool isWebPage(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool DownloadFile(const QUrl& url, const QString& localPath, const DownloadLimits& limits)
{
    return bool(tk::shell::shell().download(url, localPath, limits.time, limits.bytes));
}

void CheckForUpdate(const UpdateCheckSetup& setup, UpdateCheckHost& host)
{
    const QDir folder(setup.folder);
    const QString settingsFile = folder.filePath(kSettingsDocument);
    // Any failure of the settings download ends the check with no box.
    if (!DownloadFile(documentUrl(setup.endpoint, kSettingsDocument), settingsFile, setup.settingsLimits))
        return;
    // The byte limit of the download is reused here, so the reader never looks past what could
    // have been fetched.
    const SiteConfig site = readSiteConfigFile(settingsFile, setup.settingsLimits.bytes);
    if (!isStrictlyNewer(site.wsc, setup.ownVersion))
        return;
    if (DownloadFile(documentUrl(setup.endpoint, kProgramDocument), folder.filePath(kProgramFile),
                     setup.programLimits)) {
        host.runOnMainThread([] { tk::ui::showPlainMessage(QStringLiteral("Update succeseful")); });
        return;
    }
    // A download cut short because the program ends is no reason to ask anything.
    if (host.stopRequested())
        return;
    // The page is captured by value in the job, and the question runs on the main thread.
    host.runOnMainThread([page = site.url] { askToOpenPage(page); });
}

} // namespace tk::client
