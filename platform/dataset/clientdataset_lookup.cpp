#include "platform/dataset/clientdataset.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/values.h"

#include <algorithm>

namespace tk::dataset {

namespace {

// A looked-up value is shown, never typed: text too long for the field is cut, and a value of a kind
// the field cannot hold shows as NULL rather than failing the row it is shown on.
QVariant shownValue(const FieldDef& field, QVariant value)
{
    if (field.size > 0 && field.kind == ValueKind::String && value.typeId() == QMetaType::QString)
        value = value.toString().left(field.size);
    try {
        return checkedValue(field, value);
    } catch (const DataSetError&) {
        return QVariant();
    }
}

// A number as the look-up index keys it; an int is read without a conversion through the type system.
double numberKey(const QVariant& v) { return v.typeId() == QMetaType::Int ? double(v.toInt()) : v.toDouble(); }

} // namespace

void ClientDataSet::addLookupField(const QString& name, ValueKind kind, int size, const QString& keyField,
                                   ClientDataSet& lookupDataSet, const QString& lookupKeyField,
                                   const QString& resultField)
{
    addCalculatedField(name, kind, size);
    m_lookups.push_back({name, keyField, lookupKeyField, resultField, &lookupDataSet, {}});
}

QVariant ClientDataSet::lookup(const QString& keyField, const QVariant& key, const QString& resultField) const
{
    if (!isActive() || isNullValue(key))
        return QVariant();
    return lookupAt(m_fields.require(keyField), key, m_fields.require(resultField));
}

QVariant ClientDataSet::lookupAt(int keyIndex, const QVariant& key, int resultIndex) const
{
    QVariant wanted;
    try {
        wanted = checkedValue(m_fields.at(keyIndex), key);
    } catch (const DataSetError&) {
        return QVariant(); // a key of another kind matches no row
    }
    const LookupIndex& index = lookupIndex(keyIndex);
    if (index.usable) {
        const bool number = isNumberValue(wanted);
        if (!number && wanted.typeId() != QMetaType::QString)
            return QVariant();
        const int row = number ? index.numbers.value(numberKey(wanted), -1) : index.texts.value(wanted.toString(), -1);
        if (row < 0)
            return QVariant();
        // Numbers beyond a double's precision share a key: only sameValue tells them apart.
        if (sameValue(m_view[size_t(row)]->values[size_t(keyIndex)], wanted))
            return m_view[size_t(row)]->values[size_t(resultIndex)];
    }
    for (const DataSetRow* row : m_view)
        if (sameValue(row->values[size_t(keyIndex)], wanted))
            return row->values[size_t(resultIndex)];
    return QVariant();
}

const ClientDataSet::LookupIndex& ClientDataSet::lookupIndex(int field) const
{
    LookupIndex& index = m_lookupIndexes[field];
    if (index.version == m_rowsVersion)
        return index;
    index = LookupIndex{m_rowsVersion, true, {}, {}};
    for (int row = 0; row < int(m_view.size()) && index.usable; ++row) {
        const QVariant& v = m_view[size_t(row)]->values[size_t(field)];
        if (isNullValue(v))
            continue;
        if (isNumberValue(v)) {
            if (!index.numbers.contains(numberKey(v))) // the first row of a value is the one looked up
                index.numbers.insert(numberKey(v), row);
        } else if (v.typeId() == QMetaType::QString) {
            if (!index.texts.contains(v.toString()))
                index.texts.insert(v.toString(), row);
        } else {
            index.usable = false;
        }
    }
    return index;
}

ClientDataSet::LookupDef::Positions& ClientDataSet::positionsOf(const LookupDef& l) const
{
    LookupDef::Positions& at = l.at;
    if (at.fields != m_fieldsVersion) {
        at.field = m_fields.indexOf(l.field);
        at.key = m_fields.indexOf(l.keyField);
        at.fields = m_fieldsVersion;
    }
    return at;
}

bool ClientDataSet::isLookupKey(int field) const
{
    return std::any_of(m_lookups.cbegin(), m_lookups.cend(),
                       [&](const LookupDef& l) { return positionsOf(l).key == field; });
}

void ClientDataSet::lookUp(RowValues& values) const
{
    for (const LookupDef& l : m_lookups) {
        LookupDef::Positions& at = positionsOf(l);
        if (at.key < 0)
            m_fields.require(l.keyField); // names the missing field
        if (at.field < 0 || !l.dataSet)
            continue;
        const ClientDataSet& other = *l.dataSet;
        const QVariant& value = values[size_t(at.key)];
        QVariant found;
        if (other.isActive() && !isNullValue(value)) {
            if (at.otherFields != other.m_fieldsVersion) {
                at.otherKey = other.m_fields.require(l.lookupKeyField);
                at.otherResult = other.m_fields.require(l.resultField);
                at.otherFields = other.m_fieldsVersion;
            }
            found = other.lookupAt(at.otherKey, value, at.otherResult);
        }
        values[size_t(at.field)] = isNullValue(found) ? QVariant() : shownValue(m_fields.at(at.field), found);
    }
}

} // namespace tk::dataset
