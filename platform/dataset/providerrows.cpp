/*
 * Turns a query's result into dataset fields and rows for a provider. describeFields maps each
 * result column to a field, then appends one nested DataSet field per detail link. readRow reads
 * the current row's columns, then each detail's rows, opening the detail's query with parameters
 * taken from the master row's fields of the same name. Details nest recursively, and each level is
 * described and read the same way.
 */
#include "platform/dataset/providerrows.h"

#include "platform/dataset/dataseterror.h"
#include "platform/db/query.h"

#include <QDateTime>

namespace tk::dataset::detail {

namespace {

// Text the engine could not read as a date is no date at all: NULL, never a made-up moment.
QVariant cleaned(QVariant v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime().isValid() ? v : QVariant();
    case QMetaType::QDate: return v.toDate().isValid() ? v : QVariant();
    case QMetaType::QTime: return v.toTime().isValid() ? v : QVariant();
    default: return v;
    }
}

NestedRows detailRows(const DetailLink& link, const Fields& masterFields, const RowValues& master, const Fields& fields)
{
    db::Query& q = link.query();
    // A detail parameter takes the master field of the same name; DataSet fields and names with no
    // field leave the parameter as it was.
    for (const QString& p : q.paramNames()) {
        const int i = masterFields.indexOf(p);
        if (i >= 0 && masterFields.at(i).kind != FieldKind::DataSet)
            q.setParam(p, master[size_t(i)]);
    }
    auto rows = std::make_shared<std::vector<RowValues>>();
    for (q.open(); !q.eof(); q.next())
        rows->push_back(readRow(q, fields, link.details()));
    q.close();
    return rows;
}

} // namespace

Fields describeFields(db::Query& query, const std::vector<std::unique_ptr<DetailLink>>& details,
                      const QStringList& keyFields, const QString& providerName, std::vector<ColumnOrigin>* origins)
{
    Fields fields;
    for (const db::FieldInfo& info : query.describe()) {
        FieldDef f;
        f.name = info.name;
        f.kind = fromDbKind(info.type.kind);
        // Only strings keep a size; every other kind gets 0.
        f.size = f.kind == FieldKind::String ? info.type.size : 0;
        fields.append(std::move(f));
        if (origins)
            origins->push_back({info.table, info.originName});
    }
    // Key flags and nested fields are set on the copy defs, which the result is built from; a key
    // name that isn't a field throws.
    std::vector<FieldDef> defs(fields.begin(), fields.end());
    for (const QString& key : keyFields) {
        const int i = fields.indexOf(key);
        if (i < 0)
            throw DataSetError(QStringLiteral("Key field '%1' is not a field of provider '%2'").arg(key, providerName));
        defs[size_t(i)].key = true;
    }
    for (const auto& link : details) {
        FieldDef f;
        f.name = link->fieldName();
        f.kind = FieldKind::DataSet;
        f.nested = std::make_shared<const Fields>(describeFields(link->query(), link->details(), {}, providerName));
        defs.push_back(std::move(f));
        if (origins)
            origins->push_back({});
    }
    return Fields(std::move(defs));
}

RowValues readRow(db::Query& query, const Fields& fields, const std::vector<std::unique_ptr<DetailLink>>& details)
{
    RowValues row;
    row.reserve(size_t(fields.count()));
    const int columns = query.fieldCount();
    for (int i = 0; i < columns; ++i)
        row.push_back(cleaned(query.value(i)));
    for (size_t d = 0; d < details.size(); ++d) {
        // Nested fields follow the columns in the same order as the details, so detail d is field
        // columns + d; e.g. with 5 columns, the second detail is field 6.
        const FieldDef& f = fields.at(columns + int(d));
        row.push_back(QVariant::fromValue(detailRows(*details[d], fields, row, *f.nested)));
    }
    return row;
}

} // namespace tk::dataset::detail
