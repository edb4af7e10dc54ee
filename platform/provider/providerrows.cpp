/*
 * Turns a query's result into the fields and rows a provider serves. describeFields settles which
 * result columns become fields, in what order and which are keys, and appends one nested DataSet
 * field per detail, described in turn. RowReader is built over those fields and reads each current
 * row either as values (read) or straight into a packet (write). Either way every detail is opened
 * once per master row with parameters from that row, read to its end and closed.
 */
#include "platform/provider/providerrows.h"

#include "platform/dataset/cborvalues.h"
#include "platform/dataset/dataseterror.h"
#include "platform/db/query.h"
#include "platform/values/valuetext.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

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

} // namespace

Fields describeFields(db::Query& query, const std::vector<std::unique_ptr<DetailLink>>& details,
                      const QStringList& keyFields, const QString& providerName, std::vector<ColumnOrigin>* origins,
                      const QStringList& declared, std::vector<int>* columns)
{
    const std::vector<db::FieldInfo>& infos = query.describe();
    std::vector<int> picked;
    // No declared list: every result column in statement order, and `columns` is later left empty
    // to mean just that.
    if (declared.isEmpty()) {
        for (int i = 0; i < int(infos.size()); ++i)
            picked.push_back(i);
    } else {
        for (const QString& name : declared) {
            // The first result column whose name matches without regard to case is taken; a name
            // declared twice picks that column twice.
            const auto it = std::find_if(infos.cbegin(), infos.cend(), [&](const db::FieldInfo& info) {
                return info.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (it == infos.cend())
                throw DataSetError(
                    QStringLiteral("Field '%1' of provider '%2' is not in its statement").arg(name, providerName));
            picked.push_back(int(it - infos.cbegin()));
        }
    }
    Fields fields;
    for (const int column : picked) {
        const db::FieldInfo& info = infos[size_t(column)];
        FieldDef f;
        f.name = info.name;
        f.kind = info.type.kind;
        f.size = f.kind == ValueKind::String ? info.type.size : 0;
        fields.append(std::move(f));
        // origins stays parallel to fields: one entry per field, in the same order.
        if (origins)
            origins->push_back({info.table, info.originName});
    }
    if (columns)
        *columns = declared.isEmpty() ? std::vector<int>{} : picked;
    std::vector<FieldDef> defs(fields.begin(), fields.end());
    for (const QString& key : keyFields) {
        const int i = fields.indexOf(key);
        if (i < 0)
            throw DataSetError(QStringLiteral("Key field '%1' is not a field of provider '%2'").arg(key, providerName));
        defs[size_t(i)].key = true;
    }
    // Details go after every column, which RowReader relies on when it takes field count minus
    // details plus d as the nested field of detail d. A detail is described with no key fields and
    // no origins, its own details nested inside its definition; origins gets an empty entry so it
    // keeps one entry per field.
    for (const auto& link : details) {
        FieldDef f;
        f.name = link->fieldName();
        f.nested = std::make_shared<const Fields>(describeFields(link->query(), link->details(), {}, providerName));
        defs.push_back(std::move(f));
        if (origins)
            origins->push_back({});
    }
    return Fields(std::move(defs));
}

struct RowReader::Nested
{
    db::Query* query;
    std::vector<std::pair<int, int>> params; // statement position, master field
    std::unique_ptr<RowReader> rows;
    std::unique_ptr<CborOut> encoded; // its rows for the master row being written
};

// A detail parameter takes the value of the master field of its name, unless that is a nested
// dataset; one without such a field keeps the value set on the query.
RowReader::RowReader(const Fields& fields, const std::vector<std::unique_ptr<DetailLink>>& details,
                     std::vector<int> columns)
    : m_fields(fields)
    , m_columns(std::move(columns))
{
    // count is the number of column fields. Example: three columns and two details give five
    // fields, count 3, and detail 1's definition at field 4.
    const int count = fields.count() - int(details.size());
    m_isParam.assign(size_t(fields.count()), false);
    m_nested.reserve(details.size());
    for (size_t d = 0; d < details.size(); ++d) {
        const DetailLink& link = *details[d];
        Nested n{&link.query(), {}, nullptr, std::make_unique<CborOut>()};
        const QStringList names = link.query().paramNames();
        for (int p = 0; p < names.size(); ++p) {
            // A matched field is marked in m_isParam, which makes write keep its value in
            // m_current, where openNested looks for it.
            const int i = fields.indexOf(names[p]);
            if (i >= 0 && !fields.at(i).isDataSet()) {
                n.params.emplace_back(p, i);
                m_isParam[size_t(i)] = true;
            }
        }
        n.rows = std::make_unique<RowReader>(*fields.at(count + int(d)).nested, link.details());
        m_nested.push_back(std::move(n));
    }
}

RowReader::~RowReader() = default;

void RowReader::openNested(const Nested& nested, const RowValues& master)
{
    for (const auto& [position, field] : nested.params)
        nested.query->setParamAt(position, master[size_t(field)]);
    nested.query->open();
}

NestedRows RowReader::readNested(const Nested& nested, const RowValues& master) const
{
    db::Query& q = *nested.query;
    auto rows = std::make_shared<std::vector<RowValues>>();
    for (openNested(nested, master); !q.eof(); q.next())
        rows->push_back(nested.rows->read(q));
    q.close();
    return rows;
}

int RowReader::columnCount(const db::Query& query) const
{
    return m_columns.empty() ? query.fieldCount() : int(m_columns.size());
}

RowValues RowReader::read(db::Query& query) const
{
    RowValues row;
    row.reserve(size_t(m_fields.count()));
    const int count = columnCount(query);
    for (int i = 0; i < count; ++i)
        row.push_back(cleaned(query.value(m_columns.empty() ? i : m_columns[size_t(i)])));
    // Details are read after the columns, so every column a detail parameter takes is already in
    // `row`; a DataSet field is never a parameter.
    for (const Nested& nested : m_nested)
        row.push_back(QVariant::fromValue(readNested(nested, row)));
    return row;
}

bool RowReader::writeDirect(db::Query& query, int column, const FieldDef& field, CborOut& out) const
{
    using Storage = db::Query::Storage;
    // The fast path writes a column without a QVariant; returning false sends it through cleaned
    // and writeValue in write instead. NULL storage is written as null whatever the field's kind.
    const Storage storage = query.storage(column);
    if (storage == Storage::Null) {
        out.append(nullptr);
        return true;
    }
    switch (field.kind) {
    case ValueKind::Integer:
        if (storage == Storage::Float) // as writeValue writes a float held in an integer column
            return false;
        out.append(query.integerAt(column));
        return true;
    case ValueKind::Float: out.append(query.floatAt(column)); return true;
    case ValueKind::Boolean: out.append(query.integerAt(column) != 0); return true;
    case ValueKind::String:
    case ValueKind::Memo: {
        // Only text storage that is valid UTF-8 is copied as is; blobs, numbers and broken text go
        // the slow way.
        if (storage != Storage::Text)
            return false;
        const QByteArrayView utf8 = query.bytesAt(column);
        if (!utf8.isValidUtf8()) // read as a string, which mends it
            return false;
        out.appendTextString(utf8.data(), utf8.size());
        return true;
    }
    case ValueKind::Date:
    case ValueKind::Time:
    case ValueKind::DateTime: {
        if (storage != Storage::Text)
            return false;
        const QByteArrayView text = query.bytesAt(column);
        // NaN from unreadable text becomes null here, just as cleaned makes an invalid date null
        // on the slow way.
        const double date = values::automationDateOfBytes({text.data(), size_t(text.size())}, field.kind);
        if (std::isnan(date)) // text the engine could not read as one
            out.append(nullptr);
        else
            writeAutomationDate(out, date);
        return true;
    }
    default: return false;
    }
}

void RowReader::write(db::Query& query, CborOut& out)
{
    const int count = columnCount(query);
    // m_current holds only slow-way values; a field written directly leaves its slot as it was,
    // which is why parameter fields are kept off the fast path.
    m_current.resize(size_t(count));
    out.startArray(quint64(m_fields.count()));
    for (int i = 0; i < count; ++i) {
        const int column = m_columns.empty() ? i : m_columns[size_t(i)];
        if (!m_isParam[size_t(i)] && writeDirect(query, column, m_fields.at(i), out))
            continue;
        m_current[size_t(i)] = cleaned(query.value(column));
        writeValue(out, m_fields.at(i), m_current[size_t(i)]);
    }
    for (const Nested& nested : m_nested) {
        db::Query& q = *nested.query;
        // A detail's rows go to a buffer of their own first, because the array header written next
        // needs their count; the buffer is cleared for each master row and its storage reused.
        nested.encoded->clear();
        quint64 rows = 0;
        for (openNested(nested, m_current); !q.eof(); q.next(), ++rows)
            nested.rows->write(q, *nested.encoded);
        q.close();
        out.startArray(rows);
        out.appendEncoded(nested.encoded->view());
    }
}

} // namespace tk::dataset::detail
