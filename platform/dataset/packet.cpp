#include "platform/dataset/packet.h"

#include "platform/dataset/cborvalues.h"
#include "platform/dataset/dataseterror.h"

namespace tk::dataset {

namespace {

const QString kFields = QStringLiteral("fields");
const QString kRows = QStringLiteral("rows");
const QString kEof = QStringLiteral("eof");
const QString kCount = QStringLiteral("count");
const QString kChanges = QStringLiteral("changes");
const QString kKind = QStringLiteral("kind");
const QString kOld = QStringLiteral("old");
const QString kNew = QStringLiteral("new");

int dataFieldCount(const Fields& fields)
{
    int n = 0;
    for (const FieldDef& f : fields)
        n += f.calculated ? 0 : 1;
    return n;
}

QCborMap encodeValues(const Fields& fields, const FieldValues& values)
{
    QCborMap m;
    for (int i = 0; i < values.count(); ++i) {
        const int f = fields.require(values.nameAt(i));
        m.insert(values.nameAt(i), encodeValue(fields.at(f).kind, values.valueAt(i)));
    }
    return m;
}

FieldValues decodeValues(const Fields& fields, const QCborValue& value, int change)
{
    FieldValues out;
    if (value.isUndefined())
        return out;
    if (!value.isMap())
        throw DataSetError(QStringLiteral("Change %1 of the batch is malformed").arg(change));
    const QCborMap m = value.toMap();
    for (auto it = m.constBegin(); it != m.constEnd(); ++it) {
        const QString name = it.key().toString();
        const int f = fields.indexOf(name);
        if (f < 0 || fields.at(f).calculated || fields.at(f).kind == FieldKind::DataSet)
            throw DataSetError(QStringLiteral("Change %1 names '%2', which is not a field of this provider")
                                   .arg(change)
                                   .arg(name));
        if (out.contains(name))
            throw DataSetError(QStringLiteral("Change %1 names '%2' twice").arg(change).arg(name));
        out.set(fields.at(f).name, decodeValue(fields.at(f), it.value()));
    }
    return out;
}

} // namespace

RowValues decodeRowValues(const Fields& fields, const QCborValue& row)
{
    const int expected = dataFieldCount(fields);
    const qsizetype found = row.isArray() ? row.toArray().size() : -1;
    if (found != expected)
        throw DataSetError(found < 0 ? QStringLiteral("the row is not a list of values")
                                     : QStringLiteral("expected %1 values, found %2").arg(expected).arg(found));
    const QCborArray a = row.toArray();
    RowValues values;
    values.reserve(size_t(fields.count()));
    qsizetype i = 0;
    for (const FieldDef& f : fields) {
        if (f.calculated)
            values.emplace_back();
        else
            values.push_back(decodeValue(f, a.at(i++)));
    }
    return values;
}

RowValues decodeRow(const Fields& fields, const QCborValue& row, qsizetype rowNumber)
{
    try {
        return decodeRowValues(fields, row);
    } catch (const DataSetError& e) {
        throw DataSetError(QStringLiteral("Row %1 of the data packet: %2").arg(rowNumber).arg(e.message()));
    }
}

QCborArray encodeRow(const Fields& fields, const RowValues& row)
{
    QCborArray a;
    for (int i = 0; i < fields.count(); ++i)
        if (!fields.at(i).calculated)
            a.append(encodeValue(fields.at(i).kind, row[size_t(i)]));
    return a;
}

DataPacket decodePacket(const QCborMap& packet, const Fields* known)
{
    DataPacket out;
    if (packet.contains(kFields)) {
        out.fields = decodeFields(packet.value(kFields));
        if (known && !known->sameShape(out.fields))
            throw DataSetError(QStringLiteral("The fields of the data packet do not match those of the dataset"));
    } else if (known) {
        out.fields = *known;
    } else {
        throw DataSetError(QStringLiteral("The data packet has no list of fields"));
    }
    const QCborValue rows = packet.value(kRows);
    if (!rows.isArray() && !rows.isUndefined())
        throw DataSetError(QStringLiteral("The rows of the data packet are malformed"));
    const QCborArray list = rows.toArray();
    out.rows.reserve(size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i)
        out.rows.push_back(decodeRow(out.fields, list.at(i), i + 1));
    out.eof = packet.value(kEof).toBool(true);
    out.selectionCount = packet.value(kCount).toInteger(-1);
    return out;
}

QCborMap encodePacket(const DataPacket& packet)
{
    QCborMap m;
    m.insert(kFields, encodeFields(packet.fields));
    QCborArray rows;
    for (const RowValues& r : packet.rows)
        rows.append(encodeRow(packet.fields, r));
    m.insert(kRows, rows);
    m.insert(kEof, packet.eof);
    if (packet.selectionCount >= 0)
        m.insert(kCount, packet.selectionCount);
    return m;
}

int FieldValues::indexOf(const QString& name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant FieldValues::value(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? QVariant() : m_values[i];
}

void FieldValues::set(const QString& name, const QVariant& value)
{
    const int i = indexOf(name);
    if (i >= 0) {
        m_values[i] = value;
        return;
    }
    m_names << name;
    m_values << value;
}

void FieldValues::remove(const QString& name)
{
    const int i = indexOf(name);
    if (i >= 0) {
        m_names.removeAt(i);
        m_values.removeAt(i);
    }
}

QString changeKindName(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::Insert: return QStringLiteral("insert");
    case ChangeKind::Modify: return QStringLiteral("modify");
    case ChangeKind::Delete: return QStringLiteral("delete");
    }
    return {};
}

QCborMap encodeDelta(const Fields& fields, const QList<Change>& changes)
{
    QCborArray list;
    for (const Change& c : changes) {
        QCborMap m;
        m.insert(kKind, changeKindName(c.kind));
        if (c.kind != ChangeKind::Insert)
            m.insert(kOld, encodeValues(fields, c.oldValues));
        if (c.kind != ChangeKind::Delete)
            m.insert(kNew, encodeValues(fields, c.newValues));
        list.append(m);
    }
    QCborMap delta;
    delta.insert(kChanges, list);
    return delta;
}

QList<Change> decodeDelta(const QCborMap& delta, const Fields& fields)
{
    const QCborValue list = delta.value(kChanges);
    if (!list.isArray())
        throw DataSetError(QStringLiteral("The change batch has no list of changes"));
    QList<Change> out;
    int n = 0;
    for (const QCborValue& item : list.toArray()) {
        ++n;
        if (!item.isMap())
            throw DataSetError(QStringLiteral("Change %1 of the batch is malformed").arg(n));
        const QCborMap m = item.toMap();
        Change c;
        const QString kind = m.value(kKind).toString();
        if (kind == u"insert")
            c.kind = ChangeKind::Insert;
        else if (kind == u"modify")
            c.kind = ChangeKind::Modify;
        else if (kind == u"delete")
            c.kind = ChangeKind::Delete;
        else
            throw DataSetError(QStringLiteral("Change %1 of the batch has an unknown kind").arg(n));
        if (c.kind != ChangeKind::Insert)
            c.oldValues = decodeValues(fields, m.value(kOld), n);
        if (c.kind != ChangeKind::Delete)
            c.newValues = decodeValues(fields, m.value(kNew), n);
        out << c;
    }
    return out;
}

QCborMap encodeApplyResult(const ApplyResult& result)
{
    QCborArray refused;
    for (const auto& r : result.refused) {
        QCborMap m;
        m.insert(QStringLiteral("index"), r.index);
        m.insert(QStringLiteral("message"), r.message);
        refused.append(m);
    }
    QCborMap m;
    m.insert(QStringLiteral("committed"), result.committed);
    m.insert(QStringLiteral("refused"), refused);
    return m;
}

ApplyResult decodeApplyResult(const QCborMap& map)
{
    if (!map.value(QStringLiteral("committed")).isBool() || !map.value(QStringLiteral("refused")).isArray())
        throw DataSetError(QStringLiteral("The apply result is malformed"));
    ApplyResult r;
    r.committed = map.value(QStringLiteral("committed")).toBool();
    for (const QCborValue& item : map.value(QStringLiteral("refused")).toArray()) {
        const QCborMap m = item.toMap();
        r.refused.append({int(m.value(QStringLiteral("index")).toInteger(-1)),
                          m.value(QStringLiteral("message")).toString()});
    }
    return r;
}

} // namespace tk::dataset
