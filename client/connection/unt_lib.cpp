/*
 * Reads the client's registry settings, decides whether a host value names this computer, starts
 * the local socket server when needed, and cuts paths at their last separator. Each setting read
 * opens the key under LocalMachine anew. StartSocketServer needs a Path value with a separator, a
 * HostIp that names this computer, and no running server before it starts anything and waits.
 */
#include "client/connection/unt_lib.h"

#include "platform/registry/registry.h"
#include "platform/shell/shell.h"

#include <QThread>

namespace tk::client {

namespace {

const QString kHostIp = QStringLiteral("HostIp");
const QString kInstallFolder = QStringLiteral("Path_Taskarion");
const QString kDataPath = QStringLiteral("Path");
const QString kUpdateUrl = QStringLiteral("UpdateUrl");
const QString kPublisherUpdateUrl = QStringLiteral("https://www.velmora.example/taskarion/");
const QString kSocketServerProgram = QStringLiteral("TkSocket");
constexpr int kSocketServerWaitMs = 5000;

// Returns empty text when the key cannot be opened. The true passed to openKey lets it create a
// missing key.
QString readSetting(const QString& name)
{
    registry::Registry reg(registry::RootKey::LocalMachine);
    if (!reg.openKey(registry::kTaskarionKey, true))
        return {};
    return reg.readString(name);
}

} // namespace

QString ReadHostIp()
{
    // Blanks typed around the address would make it no address at all.
    return readSetting(kHostIp).trimmed();
}

QString ReadInstallFolder() { return readSetting(kInstallFolder); }

QString ReadUpdateUrl()
{
    const QString configured = readSetting(kUpdateUrl).trimmed();
    return configured.isEmpty() ? kPublisherUpdateUrl : configured;
}

bool HostIsThisComputer(const QString& hostIp)
{
    const QString host = hostIp.trimmed().toUpper();
    return host.isEmpty() || host == QLatin1String("127.0.0.1") || host == QLatin1String("LOCALHOST")
        || host == shell::shell().computerName().toUpper();
}

bool IsSocketServerRunning() { return shell::isProcessRunning(kSocketServerProgram); }

void sleepThread(int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); }

// For Path /srv/tk/data the program is /srv/tk/TkSocket, started with /srv/tk/ as its folder. The
// Registry sits in its own scope so the key is closed before ReadHostIp opens it again.
bool StartSocketServer(const Sleeper& sleep)
{
    QString dataPath;
    {
        registry::Registry reg(registry::RootKey::LocalMachine);
        if (!reg.openKey(registry::kTaskarionKey, true) || !reg.valueExists(kDataPath))
            return false;
        dataPath = reg.readString(kDataPath);
    }
    // Without a separator there is no folder above the data folder to look in.
    if (!dataPath.contains(u'/'))
        return false;
    const QString program = StripLastPathPart(dataPath) + u'/' + kSocketServerProgram;
    if (!HostIsThisComputer(ReadHostIp()) || IsSocketServerRunning())
        return false;
    // A failed start is not reported: the connections fail in their turn and say so.
    shell::shell().startProgram({program, {}, ExtractFolderPath(program)});
    sleep(kSocketServerWaitMs);
    return true;
}

// lastIndexOf returns -1 when there is no separator, so left(0) gives empty text. Otherwise the
// result keeps the separator.
QString ExtractFolderPath(const QString& path) { return path.left(path.lastIndexOf(u'/') + 1); }

QString StripLastPathPart(const QString& path)
{
    const qsizetype last = path.lastIndexOf(u'/');
    return last < 0 ? QString() : path.left(last);
}

bool IsEnterKey(QChar key) { return key == QChar(13); }

} // namespace tk::client
