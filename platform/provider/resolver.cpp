/*
 * Writes one change of a batch into the provider's update table. The constructor works out once
 * per batch which fields write which table columns and which keys can find a row; resolve checks
 * the new values, lets the before-change hook see them, then builds, binds and runs an insert,
 * update, count or delete. Statements are looked up by the shape of the change, so a run of
 * changes of one shape reuses one prepared statement. Finding no row or several refuses the change
 * with ChangeRefused.
 */
#include "platform/provider/resolver.h"

#include "platform/dataset/dataseterror.h"
#include "platform/dataset/values.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/provider/sqlcondition.h"
#include "platform/provider/sqlfrom.h"

namespace tk::dataset {

namespace {
const QString kNotFound = QStringLiteral("Record not found or changed by another user");
}

Resolver::Resolver(Provider& provider, const Fields& fields, const std::vector<detail::ColumnOrigin>& origins)
    : m_provider(provider)
    , m_session(provider.query().session())
    , m_fields(fields)
    , m_origins(origins)
    , m_table(provider.updateTable())
    , m_statements(*provider.m_writes)
{
    // m_writes gives, per field, the first field writing the same column of the update table, or
    // -1. Example: fields name (t.name), label (t.name under another alias) and total (an
    // expression) give {0, 0, -1}, so the column is written once.
    m_writes.reserve(origins.size());
    for (size_t f = 0; f < origins.size(); ++f) {
        const detail::ColumnOrigin& o = origins[f];
        int first = -1;
        // Columns of joined tables and expressions are shown, never written.
        if (o.table.compare(m_table, Qt::CaseInsensitive) == 0 && !o.column.isEmpty()) {
            first = int(f);
            for (size_t e = 0; e < f; ++e)
                if (m_writes[e] == int(e) && origins[e].column.compare(o.column, Qt::CaseInsensitive) == 0) {
                    first = int(e);
                    break;
                }
        }
        m_writes.push_back(first);
    }
    for (const QString& key : m_provider.keyFields()) {
        const int f = m_fields.indexOf(key);
        // A key keeps its field index (-1 when no field) and whether it lies in the update table;
        // whereColumns refuses on either.
        m_keys.push_back({f, f >= 0 && origins[size_t(f)].table.compare(m_table, Qt::CaseInsensitive) == 0});
    }
}

void Resolver::resolve(Change change)
{
    // Refused before anything else, so the hook never sees a change that could not be written; new
    // values are checked before the hook, not after it.
    if (m_provider.isReadOnly())
        throw ChangeRefused(QStringLiteral("Provider '%1' does not accept changes").arg(m_provider.name()));
    if (m_table.isEmpty())
        throw ChangeRefused(QStringLiteral("Provider '%1' has no table to write changes to").arg(m_provider.name()));
    checkNewValues(change);
    if (m_provider.m_beforeChange) {
        ChangeRequest request(change);
        m_provider.m_beforeChange(request);
    }
    switch (change.kind) {
    case ChangeKind::Insert: insert(change); break;
    case ChangeKind::Modify: modify(change); break;
    case ChangeKind::Delete: remove(change); break;
    }
}

const Resolver::Shape& Resolver::shapeOf(const FieldValues& values, Shape& last) const
{
    // The last list of names is kept per use (m_checked, m_written, m_found), so changes of a run
    // naming the same fields skip the lookup.
    if (values.names() == last.names)
        return last;
    last.names = values.names();
    last.fields.clear();
    last.unknown = -1;
    last.columns.clear();
    std::vector<bool> written(m_writes.size());
    int guess = 0;
    for (int i = 0; i < values.count(); ++i) {
        const int f = m_fields.indexOf(values.nameAt(i), guess);
        last.fields.push_back(f);
        // The first name that is no field is remembered, not thrown here: checkNewValues hands it
        // to require, tableColumns refuses with its own message.
        if (f < 0 || size_t(f) >= m_writes.size()) {
            if (last.unknown < 0)
                last.unknown = i;
            continue;
        }
        guess = f + 1;
        const int column = m_writes[size_t(f)];
        // Shown-only fields and a second value for a column already taken add no column: of values
        // {name, label} only name's is written.
        if (column < 0 || written[size_t(column)])
            continue;
        written[size_t(column)] = true;
        last.columns << Column{i, f};
    }
    return last;
}

void Resolver::checkNewValues(Change& change)
{
    const Shape& shape = shapeOf(change.newValues, m_checked);
    for (int i = 0; i < change.newValues.count(); ++i) {
        const int f = shape.fields[size_t(i)];
        if (f < 0)
            m_fields.require(change.newValues.nameAt(i));
        change.newValues.setValueAt(i, checkedValue(m_fields.at(f), change.newValues.valueAt(i)));
    }
}

const QList<Resolver::Column>& Resolver::tableColumns(const FieldValues& values, Shape& last) const
{
    const Shape& shape = shapeOf(values, last);
    if (shape.unknown >= 0)
        throw ChangeRefused(QStringLiteral("'%1' is not a field of provider '%2'")
                                .arg(values.nameAt(int(shape.unknown)), m_provider.name()));
    return shape.columns;
}

const QList<Resolver::Column>& Resolver::whereColumns(const Change& change)
{
    // WhereAll finds the row by every original value that maps to a table column; a change
    // carrying none of them cannot be found.
    if (m_provider.updateMode() == UpdateMode::WhereAll) {
        const QList<Column>& columns = tableColumns(change.oldValues, m_found);
        if (columns.isEmpty())
            throw ChangeRefused(QStringLiteral("The change carries no original values to find the record by"));
        return columns;
    }
    if (m_provider.keyFields().isEmpty())
        throw ChangeRefused(
            QStringLiteral("Provider '%1' has no key fields to find the record by").arg(m_provider.name()));
    QList<Column>& columns = m_keyColumns;
    columns.clear();
    for (size_t k = 0; k < m_keys.size(); ++k) {
        const QString& key = m_provider.keyFields()[qsizetype(k)];
        const int f = m_keys[k].field;
        if (f < 0)
            m_fields.require(key);
        if (!m_keys[k].inTable)
            throw ChangeRefused(QStringLiteral("Key field '%1' is not a column of table '%2'").arg(key, m_table));
        const int value = change.oldValues.indexOf(key, f);
        if (value < 0)
            throw ChangeRefused(QStringLiteral("The change lacks the original value of key field '%1'").arg(key));
        columns << Column{value, f};
    }
    return columns;
}

QString Resolver::statementText(ChangeKind kind, const QList<Column>& sets, const QList<Column>& where) const
{
    QStringList conditions;
    // Where parameters are named from w0 up in where order, set values :v0 up in set order; bind
    // relies on every v preceding every w in the text.
    for (int i = 0; i < where.size(); ++i)
        conditions << sqlEquals(quoteName(columnName(where[i])), m_fields.at(where[i].field).kind,
                                QStringLiteral("w%1").arg(i));
    const QString table = quoteName(m_table);
    const QString found = conditions.join(QStringLiteral(" and "));
    switch (kind) {
    case ChangeKind::Insert: {
        if (sets.isEmpty())
            return QStringLiteral("insert into %1 default values").arg(table);
        QStringList names, params;
        for (const Column& c : sets) {
            names << quoteName(columnName(c));
            params << QStringLiteral(":v%1").arg(params.size());
        }
        return QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(u','), params.join(u','));
    }
    case ChangeKind::Modify: {
        // Nothing of this table changed: the record must still be there.
        if (sets.isEmpty())
            return QStringLiteral("select count(*) from %1 where %2").arg(table, found);
        QStringList assignments;
        for (int i = 0; i < sets.size(); ++i)
            assignments << QStringLiteral("%1=:v%2").arg(quoteName(columnName(sets[i]))).arg(i);
        return QStringLiteral("update %1 set %2 where %3").arg(table, assignments.join(u','), found);
    }
    case ChangeKind::Delete: break;
    }
    return QStringLiteral("delete from %1 where %2").arg(table, found);
}

db::Query& Resolver::statement(ChangeKind kind, const QList<Column>& sets, const QList<Column>& where)
{
    std::vector<int>& shape = m_shape; // its room kept from change to change
    shape.clear();
    // The key lists kind, the set fields, -1 as a separator, then the where fields; without the
    // separator, sets 2,3 with key 4 would equal set 2 with keys 3,4.
    shape.push_back(int(kind));
    for (const Column& c : sets)
        shape.push_back(c.field);
    shape.push_back(-1);
    for (const Column& c : where)
        shape.push_back(c.field);
    if (m_last && shape == m_last->first) // a batch's changes mostly come in runs of one shape
        return *m_last->second;
    // A shape met for the first time gets its text prepared through the provider's statement
    // cache, which outlives this resolver; m_last then points at this entry.
    auto [it, added] = m_byShape.try_emplace(shape, nullptr);
    if (added)
        it->second = &m_statements.statement(statementText(kind, sets, where));
    m_last = &*it;
    return *it->second;
}

// The parameters come in the order the text names them: the values set, then those finding the row.
void Resolver::bind(db::Query& q, const Change& change, const QList<Column>& sets, const QList<Column>& where) const
{
    int position = 0;
    for (const Column& c : sets)
        q.setParamAt(position++, change.newValues.valueAt(c.value));
    for (const Column& c : where)
        q.setParamAt(position++, change.oldValues.valueAt(c.value));
}

void Resolver::requireOneRow(int rows) const
{
    // A refusal comes after the statement has run; undoing a modify or delete that matched several
    // rows rests on the transaction applyUpdates opened for the change or the batch.
    if (rows == 0)
        throw ChangeRefused(kNotFound);
    if (rows > 1)
        throw ChangeRefused(QStringLiteral("%1 records match the change; it is not applied").arg(rows));
}

void Resolver::insert(const Change& change)
{
    const QList<Column>& columns = tableColumns(change.newValues, m_written);
    db::Query& q = statement(ChangeKind::Insert, columns, {});
    bind(q, change, columns, {});
    q.execute();
}

void Resolver::modify(const Change& change)
{
    const QList<Column>& where = whereColumns(change);
    const QList<Column>& columns = tableColumns(change.newValues, m_written);
    db::Query& q = statement(ChangeKind::Modify, columns, where);
    bind(q, change, columns, where);
    // No column of the table is set: the count statement is opened instead, and its one value must
    // be 1 just as an update's changed-row count must.
    if (columns.isEmpty()) {
        q.open();
        requireOneRow(q.value(0).toInt());
        q.close();
    } else {
        requireOneRow(q.execute());
    }
}

void Resolver::remove(const Change& change)
{
    const QList<Column>& where = whereColumns(change);
    db::Query& q = statement(ChangeKind::Delete, {}, where);
    bind(q, change, {}, where);
    requireOneRow(q.execute());
}

} // namespace tk::dataset
