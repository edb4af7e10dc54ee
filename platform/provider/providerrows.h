#pragma once

// Reading a query's rows, with their nested detail rows, for a provider.

#include "platform/dataset/cborout.h"
#include "platform/dataset/packet.h"
#include "platform/provider/provider.h"

namespace tk::dataset::detail {

struct ColumnOrigin
{
    QString table; // empty for an expression or a nested field
    QString column; // as the table declares it
};

// The fields of the query's result as its SQL now stands, then one DataSet field per detail. With a
// declared list, only those columns, in its order; `columns` receives the result column of each.
Fields describeFields(db::Query& query, const std::vector<std::unique_ptr<DetailLink>>& details,
                      const QStringList& keyFields, const QString& providerName,
                      std::vector<ColumnOrigin>* origins = nullptr, const QStringList& declared = {},
                      std::vector<int>* columns = nullptr);

// Reads the current row of an open query, nested rows included (each detail opened, read and
// closed). Made once per fetch, so that which master field fills which detail parameter is looked up
// then and not at every row; `fields` must outlive it.
class RowReader
{
public:
    // `columns` picks the result columns in field order; empty: every column as it stands.
    RowReader(const Fields& fields, const std::vector<std::unique_ptr<DetailLink>>& details,
              std::vector<int> columns = {});
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    RowValues read(db::Query& query) const;
    // The same row written as a packet carries it, without keeping its values.
    void write(db::Query& query, CborOut& out);

private:
    struct Nested;
    NestedRows readNested(const Nested& nested, const RowValues& master) const;
    static void openNested(const Nested& nested, const RowValues& master);
    int columnCount(const db::Query& query) const;

    // One column of the current row written as its field's value; false when it takes the way through
    // a QVariant (a value the field does not hold as is).
    bool writeDirect(db::Query& query, int column, const FieldDef& field, CborOut& out) const;

    const Fields& m_fields;
    std::vector<int> m_columns;
    std::vector<Nested> m_nested;
    RowValues m_current; // the row being written: its details take their parameters from it
    std::vector<bool> m_isParam; // by field: whether a detail takes a parameter from it
};

} // namespace tk::dataset::detail
