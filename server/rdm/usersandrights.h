#pragma once

#include "server/rdm/signincheck.h"

#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/statementcache.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tk::server {

// Who is signed in on this connection. Until usuario_valido succeeds (or the first administrator is
// created) the connection may read and sign in, but not write.
struct SignedInUser
{
    bool signedIn = false;
    int codUsu = 0;
    int tipoUsu = 0;
    // False for a user whose type is empty: signed in, but holding no right (an empty type must not
    // read as 0, the administrator type).
    bool hasType = true;
    // The users row whose stored type and deletion decide the rights at each call: the user's own,
    // except in the first-administrator run, which works as user 0 on the administrator it created.
    int storedRow = 0;
};

struct RowChange;

// The refusal every write without the needed right gets.
class AccessDenied : public std::runtime_error
{
public:
    AccessDenied()
        : std::runtime_error("Access denied! Contact administrator")
    {
    }
};

// The users of a connection: who is signed in on it and the rights that user holds, the sign-in and
// the first administrator, the user look-ups, and what no change of the users table may do.
class UsersAndRights
{
public:
    // Connections of one server share their throttle; without one, the connection keeps its own.
    UsersAndRights(tk::db::Session& session, std::shared_ptr<SignInThrottle> throttle);

    const SignedInUser& signedIn() const { return m_user; }
    // Every call starts from the user's type as stored now and reads each right afresh.
    void startCall();
    // Puts a user on the connection; an empty type (nullopt) signs the user in without any right.
    void bindUser(int codUsu, std::optional<int> tipoUsu);
    void bindUser(int codUsu, std::optional<int> tipoUsu, int storedRow);
    void restore(const SignedInUser& user) { m_user = user; }

    // Both throw AccessDenied.
    void requireSignedIn() const;
    void requireRight(const QString& right);
    // The value of one right of a user type; false for a missing or deleted type. Throws for a name
    // that is not one of c_1 ... c_60.
    bool hasRight(int tipoUsu, const QString& right);
    // A sign-in waits while this connection or the user name it tries has failed lately.
    qint64 waitBeforeCallMs(const QString& method, const QList<tk::remoting::Variant>& args) const;
    // Refuses a change of a user that would leave no live administrator or two live users of one name.
    void requireUsersKeptSound(const RowChange& change);

    bool usuario_valido(const QString& User, const QString& password);
    int CodUsu(const QString& User);
    QString Nome_Usuario(int CodUsu);
    bool Existe_Usuario(const QString& User);
    bool Existe_Usuario_alterando(const QString& User, int CodUsu);
    bool Existe_Admin();
    int Administrador_cadastrado_ok(const QString& Nome, const QString& User, const QString& pass);
    bool Acesso_Ok(int TipoUsu, const QString& Campo) { return hasRight(TipoUsu, Campo); }
    int Tipo_Usu(int CodUsu);

private:
    // Reads the signed-in user's type as it is stored now: a user demoted, or deleted, since the last
    // call holds the new type's rights, or none, from this call on.
    void refreshSignedInUser();

    SignedInUser m_user;
    SignInAttempts m_signIns;
    // Rights read during the current call: an apply checks the same right for each of its changes.
    // Emptied at every call, so a right changed by another connection counts from the next call on.
    QHash<std::pair<int, QString>, bool> m_rightsThisCall; // user type and right as asked
    // The checks of every call and change and the look-ups, each prepared once.
    tk::db::StatementCache m_statements;
    tk::db::Query m_signIn; // reads the users a name may sign in as
};

} // namespace tk::server
