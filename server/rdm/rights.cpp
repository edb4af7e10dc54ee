// The server's own check of each change an apply brings.
#include "server/rdm/changerights.h"
#include "server/rdm/rdm_taskarions.h"

namespace tk::server {

namespace {

QVariantMap toMap(const tk::dataset::FieldValues& values)
{
    QVariantMap map;
    for (int i = 0; i < values.count(); ++i)
        map.insert(values.nameAt(i), values.valueAt(i));
    return map;
}

// Of the values a batch claims a row had, only its key counts: it finds the row as stored.
QVariantMap keyOf(const tk::dataset::FieldValues& values, const QStringList& keys)
{
    QVariantMap map;
    for (const QString& key : keys)
        if (const int i = values.indexOf(key); i >= 0)
            map.insert(values.nameAt(i), values.valueAt(i));
    return map;
}

} // namespace

QVariantMap TRdm_Taskarions::storedRow(const RowChange& change)
{
    QVariantMap row;
    if (change.kind == ChangeKind::Insert || !ruleReadsStoredRow(change.provider))
        return row;
    const tk::dataset::Provider* provider = m_providers.set().find(change.provider);
    if (!provider || provider->keyFields().isEmpty())
        return row;
    // The row the change will be written to is the one its key finds; nothing else the batch claims
    // about that row counts.
    QStringList conditions;
    QVariantList keys;
    for (const QString& key : provider->keyFields()) {
        const QVariant value = fieldOf(change.oldValues, key);
        if (!value.isValid())
            return row;
        conditions << QStringLiteral("%1=:k%2").arg(key).arg(keys.size());
        keys << value;
    }
    // Read afresh at every change: only the statement is kept, never the row.
    tk::db::Query& q = m_statements.statement(
        QStringLiteral("select * from %1 where %2").arg(provider->updateTable(), conditions.join(" and ")));
    for (int i = 0; i < keys.size(); ++i)
        q.setParamAt(i, keys[i]);
    q.open();
    if (!q.eof())
        for (int i = 0; i < q.fieldCount(); ++i)
            row.insert(q.fields()[size_t(i)].name, q.value(i));
    q.close();
    return row;
}

void TRdm_Taskarions::requireChangeAllowed(const RowChange& change)
{
    requireSignedIn();
    RowChange judged = change;
    judged.oldValues = storedRow(change);
    requireRule(changeRule(judged));
    if (judged.provider.compare(u"dsp_users", Qt::CaseInsensitive) == 0)
        m_users.requireUsersKeptSound(judged);
}

void TRdm_Taskarions::requireChangeAllowed(const ProviderChangeRules& rules, const QStringList& keys,
                                           tk::dataset::ChangeRequest& change)
{
    if (rules.readsStoredRow()) {
        requireChangeAllowed(
            RowChange{rules.provider(), change.kind(), keyOf(change.oldValues(), keys), toMap(change.newValues())});
        return;
    }
    requireSignedIn();
    requireRule(rules.rule(change.kind(), marksDeleted(change.newValues())));
}

void TRdm_Taskarions::requireRule(const ChangeRule& rule)
{
    if (!rule.refusal.isEmpty())
        throw std::runtime_error(rule.refusal.toStdString());
    const SignedInUser& user = signedIn();
    if (rule.administratorOnly && !(user.hasType && user.tipoUsu == 0))
        throw AccessDenied();
    // Each right as the user's type holds it in this call: a right is read once a call, never kept
    // beyond it.
    for (const QString& right : rule.rights)
        requireRight(right);
}

} // namespace tk::server
