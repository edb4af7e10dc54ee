#pragma once

#include <map>
#include <memory>

// Writes the changes of one batch into a provider's update table.

#include "platform/dataset/packet.h"
#include "platform/dataset/provider.h"
#include "platform/dataset/providerrows.h"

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
        int field;
        QString name; // in the update table
    };
    void checkNewValues(Change& change) const;
    QList<Column> tableColumns(const FieldValues& values) const;
    db::Query& statement(const QString& sql);
    // The condition finding the changed row and its parameter values.
    QString whereClause(const Change& change, QVariantList& params) const;
    void insert(const Change& change);
    void modify(const Change& change);
    void remove(const Change& change);
    void requireOneRow(int rows) const;

    Provider& m_provider;
    db::Session& m_session;
    const Fields& m_fields;
    const std::vector<detail::ColumnOrigin>& m_origins;
    QString m_table;
    // The statements of one batch by their text: changes of the same shape reuse one prepared statement.
    std::map<QString, std::unique_ptr<db::Query>> m_statements;
};

} // namespace tk::dataset
