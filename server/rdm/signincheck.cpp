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

} // namespace tk::server
