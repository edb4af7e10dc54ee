// Users: sign-in, the user look-ups and the first administrator. User names are compared upper-cased
// (a-z only) on both sides, and deleted users are skipped throughout.
#include "server/database/passwords.h"
#include "server/database/textcase.h"
#include "server/rdm/rdm_taskarions.h"
#include "server/rdm/workquery.h"

namespace tk::server {

bool TRdm_Taskarions::usuario_valido(const QString& User, const QString& password)
{
    struct Candidate
    {
        int codUsu;
        QVariant tipoUsu;
        QString stored;
    };
    QList<Candidate> candidates;
    qry_geral.setSqlLines({"Select C_codusu, C_TipoUsu, C_Password from users where upper(c_username)=:username "
                           "and c_excluido=false",
                           "order by c_codusu"});
    qry_geral.clearParams();
    qry_geral.setParam("username", upperAscii(User));
    for (qry_geral.open(); !qry_geral.eof(); qry_geral.next())
        candidates.append({qry_geral.value(0).toInt(), qry_geral.value(1), qry_geral.value(2).toString()});
    qry_geral.close();

    // Several live users may share a name; the one whose password matches is the one signed in.
    for (const Candidate& c : candidates) {
        if (verifyPassword(c.stored, password)) {
            bindUser(c.codUsu, c.tipoUsu.isNull() ? std::nullopt : std::optional<int>(c.tipoUsu.toInt()));
            m_throttle->succeeded(m_signInFailures, upperAscii(User));
            return true;
        }
    }
    m_throttle->failed(m_signInFailures, upperAscii(User));
    return false;
}

qint64 TRdm_Taskarions::waitBeforeCallMs(const QString& method, const QList<tk::remoting::Variant>& args) const
{
    if (method.compare(QLatin1String("usuario_valido"), Qt::CaseInsensitive) != 0)
        return 0;
    QString user;
    try {
        user = args.isEmpty() ? QString() : args.front().toString();
    } catch (const std::exception&) {
        // The call itself will refuse the argument; only the connection's own failures hold it.
    }
    return m_throttle->waitMs(m_signInFailures, upperAscii(user));
}

int TRdm_Taskarions::CodUsu(const QString& User)
{
    return firstValue(qry_geral, {"Select C_CodUsu from users where upper(c_username)=:user and c_excluido=false"},
                      {{"user", upperAscii(User)}}, "C_codusu")
        .toInt();
}

QString TRdm_Taskarions::Nome_Usuario(int CodUsu)
{
    return firstValue(qry_geral, {"Select C_Nome from users where c_CodUsu=:Codusu and c_excluido=false"},
                      {{"CodUsu", CodUsu}}, "C_Nome")
        .toString();
}

bool TRdm_Taskarions::Existe_Usuario(const QString& User)
{
    return hasRows(qry_geral, {"select c_username from users where upper(c_username)=:usuario and c_excluido=false"},
                   {{"usuario", upperAscii(User)}});
}

bool TRdm_Taskarions::Existe_Usuario_alterando(const QString& User, int CodUsu)
{
    return hasRows(qry_geral,
                   {"select c_username from users where upper(c_username)=:usuario and c_codusu<>:CodUsu and "
                    "c_excluido=false"},
                   {{"usuario", upperAscii(User)}, {"CodUsu", CodUsu}});
}

bool TRdm_Taskarions::Existe_Admin()
{
    return hasRows(qry_geral, {"Select c_codusu from users where c_tipousu=0 and c_excluido=false"}, {});
}

int TRdm_Taskarions::Tipo_Usu(int CodUsu)
{
    return firstValue(qry_geral, {"Select C_TipoUsu from users where c_codusu=:codusu ", " and c_excluido=false "},
                      {{"codusu", CodUsu}}, "C_tipousu")
        .toInt();
}

int TRdm_Taskarions::Administrador_cadastrado_ok(const QString& Nome, const QString& User, const QString& pass)
{
    // Only the very first administrator is made this way; later users need the users form's rights.
    if (Existe_Admin())
        throw AccessDenied();
    // An administrator nobody can sign in as would lock the system for good.
    if (User.trimmed().isEmpty() || pass.isEmpty())
        throw std::invalid_argument("Fill in the user name and password!");
    const QString hash = hashPassword(pass);
    // Nobody is signed in yet: the key comes straight from the counter.
    const int key = nextEntityKey(qry_geral, QStringLiteral("USERS"));
    executeOn(qry_geral,
              {"Insert into users ( C_CodUsu, C_Nome, C_Username, C_Password, C_TipoUsu, C_Excluido ) ",
               " values ( :CodUsu, :Nome, :Username, :Password, :TipoUsu, :Excluido ) "},
              {{"CodUsu", key}, {"nome", Nome}, {"username", User}, {"password", hash}, {"tipousu", 0},
               {"Excluido", false}});
    // The run that creates the first administrator works as user 0 of the administrator type.
    bindUser(0, 0, key);
    return key;
}

} // namespace tk::server
