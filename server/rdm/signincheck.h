#pragma once

#include "server/rdm/signinthrottle.h"

#include "platform/db/query.h"
#include "platform/remoting/variant.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace tk::server {

// The user a name and password sign in as: code and type (none for a user without one).
struct SignInMatch
{
    int codUsu = 0;
    std::optional<int> tipoUsu;
};

// Of the live users with that name (compared with a-z upper-cased), the first by code whose
// password matches; none when no password matches. Runs on the caller's work query.
std::optional<SignInMatch> matchSignIn(tk::db::Query& query, const QString& User, const QString& password);

// The sign-ins of one connection, paced by the throttle its server's connections share.
class SignInAttempts
{
public:
    // Without a shared throttle, the connection keeps its own.
    explicit SignInAttempts(std::shared_ptr<SignInThrottle> throttle);

    std::optional<SignInMatch> check(tk::db::Query& query, const QString& User, const QString& password);
    // How long a call must wait before it runs: only a sign-in is held, while this connection or the
    // name it tries has failed lately.
    qint64 waitBeforeCallMs(const QString& method, const QList<tk::remoting::Variant>& args) const;

private:
    std::shared_ptr<SignInThrottle> m_throttle;
    SignInFailures m_failures;
};

} // namespace tk::server
