#pragma once

#include "platform/db/query.h"

#include <QString>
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

} // namespace tk::server
