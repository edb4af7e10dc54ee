// Users: sign-in, the user look-ups and the first administrator. User names are compared upper-cased
// (a-z only) on both sides, and deleted users are skipped throughout.
#include "server/database/passwords.h"
#include "server/database/textcase.h"
#include "server/rdm/usersandrights.h"
#include "server/rdm/workquery.h"

namespace tk::server {

UsersAndRights::UsersAndRights(tk::db::Session& session, std::shared_ptr<SignInThrottle> throttle)
    : m_signIns(std::move(throttle))
    , m_statements(session)
    , m_signIn(session)
{
}

bool UsersAndRights::usuario_valido(const QString& User, const QString& password)
{
    const std::optional<SignInMatch> match = m_signIns.check(m_signIn, User, password);
    if (!match)
        return false;
    bindUser(match->codUsu, match->tipoUsu);
    return true;
}

qint64 UsersAndRights::waitBeforeCallMs(const QString& method, const QList<tk::remoting::Variant>& args) const
{
    return m_signIns.waitBeforeCallMs(method, args);
}

int UsersAndRights::CodUsu(const QString& User)
{
    return firstValue(m_statements, {"Select C_CodUsu from users where upper(c_username)=:user and c_excluido=false"},
                      {{"user", upperAscii(User)}}, "C_codusu")
        .toInt();
}

QString UsersAndRights::Nome_Usuario(int CodUsu)
{
    return firstValue(m_statements, {"Select C_Nome from users where c_CodUsu=:Codusu and c_excluido=false"},
                      {{"CodUsu", CodUsu}}, "C_Nome")
        .toString();
}

bool UsersAndRights::Existe_Usuario(const QString& User)
{
    return hasRows(m_statements, {"select c_username from users where upper(c_username)=:usuario and c_excluido=false"},
                   {{"usuario", upperAscii(User)}});
}

bool UsersAndRights::Existe_Usuario_alterando(const QString& User, int CodUsu)
{
    return hasRows(m_statements,
                   {"select c_username from users where upper(c_username)=:usuario and c_codusu<>:CodUsu and "
                    "c_excluido=false"},
                   {{"usuario", upperAscii(User)}, {"CodUsu", CodUsu}});
}

bool UsersAndRights::Existe_Admin()
{
    return hasRows(m_statements, {"Select c_codusu from users where c_tipousu=0 and c_excluido=false"}, {});
}

int UsersAndRights::Tipo_Usu(int CodUsu)
{
    return firstValue(m_statements, {"Select C_TipoUsu from users where c_codusu=:codusu ", " and c_excluido=false "},
                      {{"codusu", CodUsu}}, "C_tipousu")
        .toInt();
}

int UsersAndRights::Administrador_cadastrado_ok(const QString& Nome, const QString& User, const QString& pass)
{
    // Only the very first administrator is made this way; later users need the users form's rights.
    if (Existe_Admin())
        throw AccessDenied();
    // An administrator nobody can sign in as would lock the system for good.
    if (User.trimmed().isEmpty() || pass.isEmpty())
        throw std::invalid_argument("Fill in the user name and password!");
    const QString hash = hashPassword(pass);
    // Nobody is signed in yet: the key comes straight from the counter.
    const int key = nextEntityKey(m_statements, QStringLiteral("USERS"));
    executeOn(
        m_statements,
        {"Insert into users ( C_CodUsu, C_Nome, C_Username, C_Password, C_TipoUsu, C_Excluido ) ",
         " values ( :CodUsu, :Nome, :Username, :Password, :TipoUsu, :Excluido ) "},
        {{"CodUsu", key}, {"nome", Nome}, {"username", User}, {"password", hash}, {"tipousu", 0}, {"Excluido", false}});
    // The run that creates the first administrator works as user 0 of the administrator type.
    bindUser(0, 0, key);
    return key;
}

} // namespace tk::server
