#pragma once

// Writes the changes of one batch into a provider's update table.

#include "platform/dataset/packet.h"
#include "platform/db/statementcache.h"
#include "platform/provider/provider.h"
#include "platform/provider/providerrows.h"

#include <map>
#include <vector>

namespace tk::db {
class Session;
}

namespace tk::dataset {

class Resolver
{
public:
    Resolver(Provider& provider, const Fields& fields, const std::vector<detail::ColumnOrigin>& origins);

    // Checks, lets the provider's hook see and alter, and writes one change; throws ChangeRefused (or
    // the engine's error) when it cannot be written. The caller undoes a refused change's effects.
    void resolve(Change change);

private:
    struct Column
    {
        int value; // position in the change's values
        int field; // in the provider's fields; its origin names the column of the update table
    };
    void checkNewValues(Change& change) const;
    const QString& columnName(const Column& c) const { return m_origins[size_t(c.field)].column; }
    QList<Column> tableColumns(const FieldValues& values) const;
    // The columns finding the changed row, with their values in the change's original values.
    QList<Column> whereColumns(const Change& change) const;
    // The statement of this kind writing `sets` and finding the row by `where`, its text made once for
    // every change of the same shape; its parameters are the sets' values, then the where's.
    db::Query& statement(ChangeKind kind, const QList<Column>& sets, const QList<Column>& where);
    QString statementText(ChangeKind kind, const QList<Column>& sets, const QList<Column>& where) const;
    void bind(db::Query& q, const Change& change, const QList<Column>& sets, const QList<Column>& where) const;
    void insert(const Change& change);
    void modify(const Change& change);
    void remove(const Change& change);
    void requireOneRow(int rows) const;

    Provider& m_provider;
    db::Session& m_session;
    const Fields& m_fields;
    const std::vector<detail::ColumnOrigin>& m_origins;
    QString m_table;
    // By field: the first field writing the same column of the update table, or -1 for a field that
    // writes none (a joined table's column, an expression).
    std::vector<int> m_writes;
    // The statements of one batch by their text: changes of the same shape reuse one prepared statement.
    db::StatementCache m_statements;
    std::map<std::vector<int>, db::Query*> m_byShape; // kind, fields set, -1, fields finding the row
};

} // namespace tk::dataset
