#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <functional>

namespace tk::server {

// Failed sign-ins of one connection or of one user name, and until when the next try waits.
struct SignInFailures
{
    int count = 0;
    qint64 waitUntilMs = 0;
};

struct SignInDelays
{
    qint64 firstMs = 500; // after the first failure; doubled by each further one
    qint64 longestMs = 16000;
    qint64 forgetAfterMs = 15 * 60 * 1000; // failures this long past their wait no longer count
};

// A growing wait before the next sign-in after failed ones, for the connection that failed and for the
// user name it tried, whichever is longer. Tries stay unlimited; only their pace is held. Shared by
// every connection of a server; a connection keeps its own failures.
class SignInThrottle
{
public:
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;

    explicit SignInThrottle(Clock clock = {}, SignInDelays delays = {});

    // How long a sign-in as userName (upper-cased) on that connection must still wait; 0 to go on.
    qint64 waitMs(const SignInFailures& connection, const QString& userName) const;
    void failed(SignInFailures& connection, const QString& userName);
    void succeeded(SignInFailures& connection, const QString& userName);

private:
    void fail(SignInFailures& failures, qint64 now) const;
    void forgetOld(qint64 now);

    Clock m_clock;
    SignInDelays m_delays;
    mutable QMutex m_mutex;
    QHash<QString, SignInFailures> m_names;
};

} // namespace tk::server
