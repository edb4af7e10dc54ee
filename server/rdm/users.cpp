// Users: sign-in, the user look-ups and the first administrator. User names are compared upper-cased
// (a-z only) on both sides, and deleted users are skipped throughout.
#include "server/database/passwords.h"
#include "server/database/textcase.h"
#include "server/rdm/rdm_taskarions.h"
#include "server/rdm/signincheck.h"
#include "server/rdm/workquery.h"

namespace tk::server {

bool TRdm_Taskarions::usuario_valido(const QString& User, const QString& password)
{
    const std::optional<SignInMatch> match = m_signIns.check(qry_geral, User, password);
    if (!match)
        return false;
    bindUser(match->codUsu, match->tipoUsu);
    return true;
}

qint64 TRdm_Taskarions::waitBeforeCallMs(const QString& method, const QList<tk::remoting::Variant>& args) const
{
    return m_signIns.waitBeforeCallMs(method, args);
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
    executeOn(
        qry_geral,
        {"Insert into users ( C_CodUsu, C_Nome, C_Username, C_Password, C_TipoUsu, C_Excluido ) ",
         " values ( :CodUsu, :Nome, :Username, :Password, :TipoUsu, :Excluido ) "},
        {{"CodUsu", key}, {"nome", Nome}, {"username", User}, {"password", hash}, {"tipousu", 0}, {"Excluido", false}});
    // The run that creates the first administrator works as user 0 of the administrator type.
    bindUser(0, 0, key);
    return key;
}

} // namespace tk::server
