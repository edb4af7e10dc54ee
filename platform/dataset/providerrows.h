#pragma once

// Reading a query's rows, with their nested detail rows, for a provider.

#include "platform/dataset/packet.h"
#include "platform/dataset/provider.h"


namespace tk::dataset::detail {

struct ColumnOrigin
{
    QString table;  // empty for an expression or a nested field
    QString column; // as the table declares it
};

// The fields of the query's result as its SQL now stands, then one DataSet field per detail.
Fields describeFields(db::Query& query, const std::vector<std::unique_ptr<DetailLink>>& details,
                      const QStringList& keyFields, const QString& providerName,
                      std::vector<ColumnOrigin>* origins = nullptr);

// The current row of an open query, nested rows included (each detail opened, read and closed).
RowValues readRow(db::Query& query, const Fields& fields, const std::vector<std::unique_ptr<DetailLink>>& details);

} // namespace tk::dataset::detail
