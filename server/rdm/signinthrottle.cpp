/*
 * Keeps per-name failure counts shared by all connections, guarded by one mutex, while each
 * connection's own counts stay with the caller; a failure pushes its wait-until time forward, and
 * waitMs reports the longer of the two remaining waits.
 */
#include "server/rdm/signinthrottle.h"

#include <QMutexLocker>
#include <algorithm>
#include <chrono>

namespace tk::server {

namespace {

// Names tried by guessers could fill the memory; past this many, old ones are forgotten first and new
// ones are held by their connection's failures alone.
constexpr qsizetype kMostNames = 10000;

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

SignInThrottle::SignInThrottle(Clock clock, SignInDelays delays)
    : m_clock(clock ? std::move(clock) : Clock(steadyMs))
    , m_delays(delays)
{
}

qint64 SignInThrottle::waitMs(const SignInFailures& connection, const QString& userName) const
{
    const qint64 now = m_clock();
    QMutexLocker lock(&m_mutex);
    const qint64 until = std::max(connection.waitUntilMs, m_names.value(userName).waitUntilMs);
    return std::max<qint64>(0, until - now);
}

void SignInThrottle::fail(SignInFailures& failures, qint64 now) const
{
    // When the last wait ended more than forgetAfterMs ago, the count starts over, so this failure
    // waits only firstMs again.
    if (failures.count > 0 && now - failures.waitUntilMs > m_delays.forgetAfterMs)
        failures.count = 0;
    ++failures.count;
    // With the defaults, failures 1, 2 and 3 wait 500, 1000 and 2000 ms; from the sixth on, the
    // wait stays at 16000.
    const int doublings = std::min(failures.count - 1, 30);
    failures.waitUntilMs = now + std::min(m_delays.longestMs, m_delays.firstMs << doublings);
}

void SignInThrottle::failed(SignInFailures& connection, const QString& userName)
{
    const qint64 now = m_clock();
    fail(connection, now);
    QMutexLocker lock(&m_mutex);
    // At the limit, names whose wait ended more than forgetAfterMs ago are dropped; if none
    // qualify, the new name stays untracked.
    if (!m_names.contains(userName) && m_names.size() >= kMostNames)
        forgetOld(now);
    if (m_names.contains(userName) || m_names.size() < kMostNames)
        fail(m_names[userName], now);
}

void SignInThrottle::succeeded(SignInFailures& connection, const QString& userName)
{
    connection = {};
    QMutexLocker lock(&m_mutex);
    m_names.remove(userName);
}

void SignInThrottle::forgetOld(qint64 now)
{
    m_names.removeIf([&](const auto& entry) { return now - entry.value().waitUntilMs > m_delays.forgetAfterMs; });
}

} // namespace tk::server
