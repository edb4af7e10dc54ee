#pragma once

#include <QChar>
#include <QString>
#include <functional>

namespace tk::client {

// The client's settings under HKEY_LOCAL_MACHINE\Software\Taskarion. Each read opens the key anew
// (creating it when missing); a missing value, or a key that cannot be opened, reads as empty text.

// The server's host name or address; empty means this computer.
QString ReadHostIp();
// The client's install folder: it holds TkConnection, the help file and data/country.
QString ReadInstallFolder();
// The address the update check fetches its documents from (UpdateUrl); the publisher's site when the
// value is empty or missing.
QString ReadUpdateUrl();

// True when HostIp names this computer: trimmed and without regard to case it is empty,
// "127.0.0.1", "LOCALHOST" or this computer's name.
bool HostIsThisComputer(const QString& hostIp);

// True when a running process's program path, upper-cased, contains "TKSOCKET".
bool IsSocketServerRunning();

// Pauses the calling thread; StartSocketServer waits through it so a test can watch the wait.
using Sleeper = std::function<void(int milliseconds)>;
void sleepThread(int milliseconds);

// Starts TkSocket, found in the folder above the server's data folder (Path), when this computer is
// the server and it is not running yet, then waits 5 seconds for it to listen. Nothing is started,
// and there is no wait, without a Path value, with a Path that holds no folder separator, on a
// workstation that is not the server, or while TkSocket runs. True when the start was requested.
bool StartSocketServer(const Sleeper& sleep = sleepThread);

// "/App/TkSocket" gives "/App/"; a path without a separator gives empty text.
QString ExtractFolderPath(const QString& path);
// "/App/Data" gives "/App", "/App/Data/" gives "/App/Data"; a path without a separator gives empty text.
QString StripLastPathPart(const QString& path);

// The carriage return, the character the Enter key types.
bool IsEnterKey(QChar key);

} // namespace tk::client
