/*
 * Checks a user name and password against the users table and paces the tries: matchSignIn reads
 * every live user with that name, then verifies their passwords in code order; SignInAttempts
 * reports each result to the shared throttle, keyed by the upper-cased name, and asks it how long
 * a sign-in call must wait first.
 */
#include "server/rdm/signincheck.h"

#include "server/database/passwords.h"
#include "server/database/textcase.h"

#include <QList>

namespace tk::server {

std::optional<SignInMatch> matchSignIn(tk::db::Query& query, const QString& User, const QString& password)
{
    struct Candidate
    {
        int codUsu;
        QVariant tipoUsu;
        QString stored;
    };
    QList<Candidate> candidates;
    query.setSqlLines({"Select C_codusu, C_TipoUsu, C_Password from users where upper(c_username)=:username "
                       "and c_excluido=false",
                       "order by c_codusu"});
    query.clearParams();
    // Bound upper-cased to meet upper(c_username), so the case of a-z in the given name does not
    // matter.
    query.setParam("username", upperAscii(User));
    for (query.open(); !query.eof(); query.next())
        candidates.append({query.value(0).toInt(), query.value(1), query.value(2).toString()});
    query.close();

    // Several live users may share a name; the one whose password matches is the one signed in.
    for (const Candidate& c : candidates)
        if (verifyPassword(c.stored, password))
            return SignInMatch{c.codUsu, c.tipoUsu.isNull() ? std::nullopt : std::optional<int>(c.tipoUsu.toInt())};
    return std::nullopt;
}

SignInAttempts::SignInAttempts(std::shared_ptr<SignInThrottle> throttle)
    : m_throttle(throttle ? std::move(throttle) : std::make_shared<SignInThrottle>())
{
}

std::optional<SignInMatch> SignInAttempts::check(tk::db::Query& query, const QString& User, const QString& password)
{
    std::optional<SignInMatch> match = matchSignIn(query, User, password);
    // A success clears this connection's failures and the name's; a failure lengthens both waits.
    if (match)
        m_throttle->succeeded(m_failures, upperAscii(User));
    else
        m_throttle->failed(m_failures, upperAscii(User));
    return match;
}

qint64 SignInAttempts::waitBeforeCallMs(const QString& method, const QList<tk::remoting::Variant>& args) const
{
    // Only usuario_valido, in any letter case, is held; every other method runs at once.
    if (method.compare(QLatin1String("usuario_valido"), Qt::CaseInsensitive) != 0)
        return 0;
    QString user;
    try {
        user = args.isEmpty() ? QString() : args.front().toString();
    } catch (const std::exception&) {
        // The call itself will refuse the argument; only the connection's own failures hold it.
    }
    // An unreadable argument leaves the name empty.
    return m_throttle->waitMs(m_failures, upperAscii(user));
}

} // namespace tk::server
