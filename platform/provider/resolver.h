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
    // The fields that a change's values name and the columns they write, worked out once for a run of
    // changes that name the same fields in the same order.
    struct Shape
    {
        QStringList names;
        std::vector<int> fields; // by value: its field, or -1
        qsizetype unknown = -1; // the first value that names no field of the update table, or -1
        QList<Column> columns; // the values that write the update table, each column by its first value
    };
    const Shape& shapeOf(const FieldValues& values, Shape& last) const;
    void checkNewValues(Change& change);
    const QString& columnName(const Column& c) const { return m_origins[size_t(c.field)].column; }
    const QList<Column>& tableColumns(const FieldValues& values, Shape& last) const;
    // The columns finding the changed row, with their values in the change's original values; valid
    // until the next change.
    const QList<Column>& whereColumns(const Change& change);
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
    // By key field: its field, or -1; and whether that is a column of the update table.
    struct Key
    {
        int field;
        bool inTable;
    };
    std::vector<Key> m_keys;
    Shape m_checked, m_written, m_found; // of the new values as they come, as written, of the old values
    // The provider's statements by their text: changes of the same shape reuse one prepared statement.
    db::StatementCache& m_statements;
    std::map<std::vector<int>, db::Query*> m_byShape; // kind, fields set, -1, fields finding the row
    const std::pair<const std::vector<int>, db::Query*>* m_last = nullptr; // the last shape's
    std::vector<int> m_shape;
    QList<Column> m_keyColumns;
};

} // namespace tk::dataset
