/*
 * Checks a signed-in connection's user against the right columns of its user type. hasRight reads
 * one c_N column of tipusu, admitted only as c_1 to c_60, and keeps each answer under its type and
 * name until startCall clears them. startCall also reloads the user's type from users, so a type
 * change or deletion counts from the next call. requireRight combines both: no sign-in, no type,
 * or a false or missing column throws AccessDenied.
 */
#include "server/rdm/usersandrights.h"

#include <QRegularExpression>

namespace tk::server {

namespace {

// c_1 ... c_60 in any letter case; nothing else may reach the statement text.
QString rightColumn(const QString& right)
{
    // For example "C_7" passes; "c_61" fails the range check, and "c_07" fails the pattern because
    // the first digit must be 1 to 9.
    static const QRegularExpression name(QStringLiteral("^[cC]_([1-9][0-9]?)$"));
    const auto match = name.match(right);
    if (!match.hasMatch() || match.captured(1).toInt() > 60)
        throw std::invalid_argument(QStringLiteral("'%1' is not a right").arg(right).toStdString());
    // Rebuilt in lower case from the captured digits, so "C_7" becomes "c_7" in the statement.
    return QStringLiteral("c_%1").arg(match.captured(1));
}

} // namespace

bool UsersAndRights::hasRight(int tipoUsu, const QString& right)
{
    // Kept under the name as asked: only a name checked below ever gets there.
    const std::pair<int, QString> key{tipoUsu, right};
    if (const auto cached = m_rightsThisCall.constFind(key); cached != m_rightsThisCall.cend())
        return *cached;
    const QString column = rightColumn(right);
    tk::db::Query& q = m_statements.statement(QStringList{
        QStringLiteral("Select %1 ").arg(column), "from tipusu where c_codtipusu=:TipoUsu", " and c_excluido=false "}
                                                  .join(u'\n'));
    q.setParam("tipousu", tipoUsu);
    q.open();
    // A missing or deleted type row leaves the query at eof, which counts as no right.
    const bool granted = !q.eof() && q.value(0).toBool();
    q.close();
    m_rightsThisCall.insert(key, granted);
    return granted;
}

void UsersAndRights::requireSignedIn() const
{
    if (!m_user.signedIn)
        throw AccessDenied();
}

void UsersAndRights::requireRight(const QString& right)
{
    requireSignedIn();
    if (!m_user.hasType || !hasRight(m_user.tipoUsu, right))
        throw AccessDenied();
}

void UsersAndRights::bindUser(int codUsu, std::optional<int> tipoUsu) { bindUser(codUsu, tipoUsu, codUsu); }

// storedRow is the users row reread on each call; the two-argument overload sets it to codUsu.
void UsersAndRights::bindUser(int codUsu, std::optional<int> tipoUsu, int storedRow)
{
    // A user without a type gets 0 stored but hasType false, and requireRight checks hasType
    // before any right.
    m_user = SignedInUser{true, codUsu, tipoUsu.value_or(0), tipoUsu.has_value(), storedRow};
}

void UsersAndRights::startCall()
{
    m_rightsThisCall.clear();
    refreshSignedInUser();
}

void UsersAndRights::refreshSignedInUser()
{
    if (!m_user.signedIn)
        return;
    tk::db::Query& q =
        m_statements.statement("select c_tipousu from users where c_codusu=:codusu and c_excluido=false");
    q.setParam("codusu", m_user.storedRow);
    q.open();
    const QVariant type = q.eof() ? QVariant() : q.value(0);
    const bool found = !q.eof();
    q.close();
    if (!found) {
        // Deleted while signed in: still this connection's user, holding no right any more.
        bindUser(m_user.codUsu, std::nullopt, m_user.storedRow);
        return;
    }
    // A null c_tipousu leaves the user without a type, so every requireRight denies.
    bindUser(m_user.codUsu, type.isNull() ? std::nullopt : std::optional<int>(type.toInt()), m_user.storedRow);
}

} // namespace tk::server
