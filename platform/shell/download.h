#pragma once

#include "platform/shell/shell.h"

#include <QUrl>
#include <chrono>

namespace tk::shell {

// https anywhere (with the system's certificate checks); plain http only to this computer
// (localhost, 127.0.0.0/8, ::1), where nobody can change the answer on its way.
bool isDownloadAllowed(const QUrl& url);

// Fetches url into filePath, blocking the calling thread (any thread; it runs its own event loop)
// until the answer is complete, failed or timeLimit passed. Fails, leaving filePath as it was, on a
// refused address, a redirect to one, any answer but 2xx, a network or certificate error and on the
// time limit. The file is written through a temporary file and renamed into place whole, and it is
// never made executable.
ShellResult downloadFile(const QUrl& url, const QString& filePath, std::chrono::milliseconds timeLimit);

} // namespace tk::shell
