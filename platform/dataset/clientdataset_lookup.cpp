#include "platform/dataset/clientdataset.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/values.h"

namespace tk::dataset {

namespace {

// A looked-up value is shown, never typed: text too long for the field is cut, and a value of a kind
// the field cannot hold shows as NULL rather than failing the row it is shown on.
QVariant shownValue(const FieldDef& field, QVariant value)
{
    if (field.size > 0 && field.kind == FieldKind::String && value.typeId() == QMetaType::QString)
        value = value.toString().left(field.size);
    try {
        return checkedValue(field, value);
    } catch (const DataSetError&) {
        return QVariant();
    }
}

} // namespace

void ClientDataSet::addLookupField(const QString& name, FieldKind kind, int size, const QString& keyField,
                                   ClientDataSet& lookupDataSet, const QString& lookupKeyField,
                                   const QString& resultField)
{
    addCalculatedField(name, kind, size);
    m_lookups.push_back({name, keyField, lookupKeyField, resultField, &lookupDataSet});
}

QVariant ClientDataSet::lookup(const QString& keyField, const QVariant& key, const QString& resultField) const
{
    if (!isActive() || isNullValue(key))
        return QVariant();
    const int keyIndex = m_fields.require(keyField);
    const int resultIndex = m_fields.require(resultField);
    QVariant wanted;
    try {
        wanted = checkedValue(m_fields.at(keyIndex), key);
    } catch (const DataSetError&) {
        return QVariant(); // a key of another kind matches no row
    }
    for (const DataSetRow* row : m_view)
        if (sameValue(row->values[size_t(keyIndex)], wanted))
            return row->values[size_t(resultIndex)];
    return QVariant();
}

void ClientDataSet::lookUp(RowValues& values) const
{
    for (const LookupDef& l : m_lookups) {
        const int field = m_fields.indexOf(l.field);
        const int key = m_fields.require(l.keyField);
        if (field < 0 || !l.dataSet)
            continue;
        const QVariant found = l.dataSet->lookup(l.lookupKeyField, values[size_t(key)], l.resultField);
        values[size_t(field)] = isNullValue(found) ? QVariant() : shownValue(m_fields.at(field), found);
    }
}

} // namespace tk::dataset
