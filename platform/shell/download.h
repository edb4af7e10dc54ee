#pragma once

#include "platform/shell/shell.h"

#include <QUrl>
#include <chrono>

namespace tk::shell {

// https anywhere (with the system's certificate checks); plain http only to this computer
// (localhost, 127.0.0.0/8, ::1), where nobody can change the answer on its way.
bool isDownloadAllowed(const QUrl& url);

// No limit on the size of a download.
inline constexpr qint64 kAnySize = -1;

// Fetches url into filePath, blocking the calling thread (any thread; it runs its own event loop)
// until the answer is complete, failed or timeLimit passed. Fails, leaving filePath as it was, on a
// refused address, a redirect to another scheme, host or port, any answer but 2xx, a network or
// certificate error, an answer longer than sizeLimit bytes, the time limit, and when the calling
// thread is asked to stop (QThread::requestInterruption). The file is written through a temporary
// file and renamed into place whole (its folder is created when missing), and it is never made
// executable.
ShellResult downloadFile(const QUrl& url, const QString& filePath, std::chrono::milliseconds timeLimit,
                         qint64 sizeLimit = kAnySize);

} // namespace tk::shell
