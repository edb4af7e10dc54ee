/*
 * Turns one client change into an insert, update or delete on the provider's update table, or into
 * a count query when a modify touches none of that table's columns. The column origins tie each
 * dataset field to a table and column, so only fields of the update table are written, and
 * whereClause finds the row either by key fields alone or by every original value, depending on
 * the update mode. Statements are cached by their SQL text, with parameters named v0, v1 and so on
 * for new values and w0, w1 for conditions, and requireOneRow refuses a change that matches no row
 * or more than one.
 */
#include "platform/dataset/resolver.h"

#include "platform/dataset/dataseterror.h"
#include "platform/dataset/sqlcondition.h"
#include "platform/dataset/sqlfrom.h"
#include "platform/dataset/values.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace tk::dataset {

namespace {
// Tests compare refusals against this exact text.
const QString kNotFound = QStringLiteral("Record not found or changed by another user");
}

Resolver::Resolver(Provider& provider, const Fields& fields, const std::vector<detail::ColumnOrigin>& origins)
    : m_provider(provider)
    , m_session(provider.query().session())
    , m_fields(fields)
    , m_origins(origins)
    , m_table(provider.updateTable())
{
}

void Resolver::resolve(Change change)
{
    // Both refusals come before the hook, so a read-only or tableless provider never shows the
    // change to beforeChange.
    if (m_provider.isReadOnly())
        throw ChangeRefused(QStringLiteral("Provider '%1' does not accept changes").arg(m_provider.name()));
    if (m_table.isEmpty())
        throw ChangeRefused(QStringLiteral("Provider '%1' has no table to write changes to").arg(m_provider.name()));
    // Runs before the hook, so the hook sees each new value already passed through checkedValue
    // for its field.
    checkNewValues(change);
    if (m_provider.m_beforeChange) {
        // change is this call's own copy, so whatever the hook alters reaches insert, modify or
        // remove but never the caller's change.
        ChangeRequest request(change);
        m_provider.m_beforeChange(request);
    }
    switch (change.kind) {
    case ChangeKind::Insert: insert(change); break;
    case ChangeKind::Modify: modify(change); break;
    case ChangeKind::Delete: remove(change); break;
    }
}

void Resolver::checkNewValues(Change& change) const
{
    for (int i = 0; i < change.newValues.count(); ++i) {
        const FieldDef& f = m_fields.at(m_fields.require(change.newValues.nameAt(i)));
        change.newValues.set(f.name, checkedValue(f, change.newValues.valueAt(i)));
    }
}

// Keeps, in value order, the values whose field comes from a real column of the update table; an
// unknown name refuses the change, and a later value for a column already seen (compared without
// letter case) is dropped, so the first one wins. Column::field is the value's position in values,
// not a field index.
QList<Resolver::Column> Resolver::tableColumns(const FieldValues& values) const
{
    QList<Column> columns;
    QStringList seen;
    for (int i = 0; i < values.count(); ++i) {
        const int f = m_fields.indexOf(values.nameAt(i));
        if (f < 0)
            throw ChangeRefused(
                QStringLiteral("'%1' is not a field of provider '%2'").arg(values.nameAt(i), m_provider.name()));
        const detail::ColumnOrigin& o = m_origins[size_t(f)];
        // Columns of joined tables and expressions are shown, never written.
        if (o.table.compare(m_table, Qt::CaseInsensitive) != 0 || o.column.isEmpty())
            continue;
        if (seen.contains(o.column, Qt::CaseInsensitive))
            continue;
        seen << o.column;
        columns << Column{i, o.column};
    }
    return columns;
}

QString Resolver::whereClause(const Change& change, QVariantList& params) const
{
    QStringList conditions;
    auto add = [&](const QString& column, FieldKind kind, const QVariant& value) {
        // The placeholder takes params.size() before the value is appended, so names follow
        // positions: the first condition binds w0, the second w1.
        conditions << sqlEquals(quoteName(column), kind, QStringLiteral("w%1").arg(params.size()));
        params << value;
    };
    // Key-only mode needs each key's original value and each key taken from the update table;
    // every other mode compares all original values that map to update-table columns, joined with
    // "and".
    if (m_provider.updateMode() == UpdateMode::WhereKeyOnly) {
        if (m_provider.keyFields().isEmpty())
            throw ChangeRefused(
                QStringLiteral("Provider '%1' has no key fields to find the record by").arg(m_provider.name()));
        for (const QString& key : m_provider.keyFields()) {
            const int f = m_fields.require(key);
            const detail::ColumnOrigin& o = m_origins[size_t(f)];
            if (o.table.compare(m_table, Qt::CaseInsensitive) != 0)
                throw ChangeRefused(QStringLiteral("Key field '%1' is not a column of table '%2'").arg(key, m_table));
            if (!change.oldValues.contains(key))
                throw ChangeRefused(QStringLiteral("The change lacks the original value of key field '%1'").arg(key));
            add(o.column, m_fields.at(f).kind, change.oldValues.value(key));
        }
    } else {
        // c.field is a position in oldValues, so the name at that position is looked up again to
        // get the field's kind.
        for (const Column& c : tableColumns(change.oldValues))
            add(c.name, m_fields.at(m_fields.indexOf(change.oldValues.nameAt(c.field))).kind,
                change.oldValues.valueAt(c.field));
        // Without conditions the where text would be empty, so the change is refused instead.
        if (conditions.isEmpty())
            throw ChangeRefused(QStringLiteral("The change carries no original values to find the record by"));
    }
    return conditions.join(QStringLiteral(" and "));
}

db::Query& Resolver::statement(const QString& sql)
{
    // operator[] inserts an empty pointer on first sight of a text, which is then filled with a
    // new query on the resolver's session; the same text always has the same placeholders, so each
    // use sets them all again.
    auto& q = m_statements[sql];
    if (!q) {
        q = std::make_unique<db::Query>(m_session);
        q->setSql(sql);
    }
    return *q;
}

void Resolver::requireOneRow(int rows) const
{
    // Zero rows means the row is gone or, when all original values are compared, one of them
    // changed since the fetch.
    if (rows == 0)
        throw ChangeRefused(kNotFound);
    if (rows > 1)
        throw ChangeRefused(QStringLiteral("%1 records match the change; it is not applied").arg(rows));
}

void Resolver::insert(const Change& change)
{
    const QList<Column> columns = tableColumns(change.newValues);
    // A change with no values for this table's columns inserts a row of defaults.
    if (columns.isEmpty()) {
        statement(QStringLiteral("insert into %1 default values").arg(quoteName(m_table))).execute();
        return;
    }
    QStringList names, params;
    for (const Column& c : columns) {
        names << quoteName(c.name);
        // params.size() is read before the append, giving :v0, :v1 in order; the loop below binds
        // by the same index.
        params << QStringLiteral(":v%1").arg(params.size());
    }
    db::Query& q = statement(
        QStringLiteral("insert into %1 (%2) values (%3)").arg(quoteName(m_table), names.join(u','), params.join(u',')));
    for (int i = 0; i < columns.size(); ++i)
        q.setParam(QStringLiteral("v%1").arg(i), change.newValues.valueAt(columns[i].field));
    q.execute();
}

void Resolver::modify(const Change& change)
{
    QVariantList whereParams;
    const QString where = whereClause(change, whereParams);
    const QList<Column> columns = tableColumns(change.newValues);
    QStringList sets;
    for (int i = 0; i < columns.size(); ++i)
        sets << QStringLiteral("%1=:v%2").arg(quoteName(columns[i].name)).arg(i);
    // Nothing of this table changed: the record must still be there.
    db::Query& q =
        statement(columns.isEmpty()
                      ? QStringLiteral("select count(*) from %1 where %2").arg(quoteName(m_table), where)
                      : QStringLiteral("update %1 set %2 where %3").arg(quoteName(m_table), sets.join(u','), where));
    for (int i = 0; i < columns.size(); ++i)
        q.setParam(QStringLiteral("v%1").arg(i), change.newValues.valueAt(columns[i].field));
    for (int i = 0; i < whereParams.size(); ++i)
        q.setParam(QStringLiteral("w%1").arg(i), whereParams[i]);
    if (columns.isEmpty()) {
        q.open();
        // The count plays the part of the affected-row number an update returns, so both go
        // through requireOneRow alike.
        requireOneRow(q.value(0).toInt());
        q.close();
    } else {
        requireOneRow(q.execute());
    }
}

void Resolver::remove(const Change& change)
{
    QVariantList whereParams;
    const QString where = whereClause(change, whereParams);
    db::Query& q = statement(QStringLiteral("delete from %1 where %2").arg(quoteName(m_table), where));
    for (int i = 0; i < whereParams.size(); ++i)
        q.setParam(QStringLiteral("w%1").arg(i), whereParams[i]);
    // The delete has already run when the count is checked, so a refusal here leaves rows deleted
    // until the caller undoes it.
    requireOneRow(q.execute());
}

} // namespace tk::dataset
