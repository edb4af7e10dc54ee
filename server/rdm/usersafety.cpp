// What no change of the users table may do, whatever rights its sender holds: leave the system without
// a live administrator, or give two live users one name, so that the name that signs in is the name the
// server binds.
#include "server/database/textcase.h"
#include "server/rdm/changerights.h"
#include "server/rdm/usersandrights.h"
#include "server/rdm/workquery.h"

namespace tk::server {

namespace {

// A field of the row as the change leaves it: the new value when the change sets one, else the
// stored one; invalid when neither has it.
QVariant resulting(const RowChange& change, const QString& name)
{
    const QVariant set = fieldOf(change.newValues, name);
    return set.isValid() ? set : fieldOf(change.oldValues, name);
}

QVariant stored(const RowChange& change, const QString& name) { return fieldOf(change.oldValues, name); }

bool isAdministrator(const QVariant& type) { return type.isValid() && !type.isNull() && type.toLongLong() == 0; }

bool isLive(const QVariant& excluido) { return excluido.isNull() || !excluido.toBool(); }

qint64 count(tk::db::StatementCache& statements, const QStringList& sql, const QueryParams& params)
{
    return firstValue(statements, sql, params, QStringLiteral("count(*)")).toLongLong();
}

} // namespace

void UsersAndRights::requireUsersKeptSound(const RowChange& change)
{
    const QString type = QStringLiteral("c_tipousu"), deleted = QStringLiteral("c_excluido"),
                  user = QStringLiteral("c_username"), code = QStringLiteral("c_codusu");
    const bool removed = change.kind == ChangeKind::Delete;
    const bool liveAfter = !removed && isLive(resulting(change, deleted));
    const bool wasLive =
        change.kind != ChangeKind::Insert && !change.oldValues.isEmpty() && isLive(stored(change, deleted));

    if (wasLive && isAdministrator(stored(change, type)) && !(liveAfter && isAdministrator(resulting(change, type)))) {
        if (count(m_statements,
                  {"select count(*) from users where c_tipousu=0 and c_excluido=false and c_codusu<>:codusu"},
                  {{"codusu", stored(change, code)}})
            == 0)
            throw std::runtime_error("The last administrator can be neither deleted nor given another type!");
    }

    if (!liveAfter)
        return;
    const QString name = resulting(change, user).toString();
    const bool renamed = change.kind == ChangeKind::Insert || !wasLive
        || upperAscii(name) != upperAscii(stored(change, user).toString());
    if (!renamed)
        return;
    if (count(m_statements,
              {"select count(*) from users where upper(c_username)=:username and c_excluido=false "
               "and c_codusu is not :codusu"},
              {{"username", upperAscii(name)}, {"codusu", resulting(change, code)}})
        > 0)
        throw std::runtime_error("The username already exists. Choose another!");
}

} // namespace tk::server
