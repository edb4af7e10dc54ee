/*
 * Sizes the connection cap from the process's descriptor limit, and keeps a TCP server accepting
 * after running out of descriptors. raiseDescriptorLimit must run before serverConnectionLimits,
 * since the cap is computed from the soft limit it raises.
 */
#include "platform/remoting/connectionlimits.h"

#include <QTcpServer>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tk::remoting {

namespace {
// Listening sockets, the database's own files, logs, libraries that open files, a refusal under way.
constexpr rlim_t kReserve = 64;
constexpr int kServerDescriptorsEach = 6;
constexpr int kServerCeiling = 512;
constexpr int kResumeAcceptingMs = 200;
} // namespace

void raiseDescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        qWarning("The descriptor limit stays at its soft value: %s", std::strerror(errno));
}

int connectionsWithinDescriptorLimit(int descriptorsEach, int ceiling)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return ceiling;
    // rlim_t is unsigned, so at or below the reserve the subtraction would wrap; one connection is
    // still allowed.
    if (limit.rlim_cur <= kReserve)
        return 1;
    // A soft limit of 1024 leaves (1024 - 64) / 6 = 160 connections, under the ceiling of 512; a
    // limit of 4096 gives 672, which is clamped to 512.
    const rlim_t room = (limit.rlim_cur - kReserve) / rlim_t(descriptorsEach);
    return int(std::clamp<rlim_t>(room, 1, rlim_t(ceiling)));
}

ConnectionLimits serverConnectionLimits()
{
    ConnectionLimits limits;
    limits.maxConnections = connectionsWithinDescriptorLimit(kServerDescriptorsEach, kServerCeiling);
    return limits;
}

void keepAcceptingAfterErrors(QTcpServer* server)
{
    QObject::connect(server, &QTcpServer::acceptError, server, [server] {
        QTimer::singleShot(kResumeAcceptingMs, server, [server] { server->resumeAccepting(); });
    });
}

} // namespace tk::remoting
