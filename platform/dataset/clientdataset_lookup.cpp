#include "platform/dataset/clientdataset.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/values.h"

#include <algorithm>

namespace tk::dataset {

namespace {

// A looked-up value is shown, never typed: text too long for the field is cut, and a value of a kind
// the field cannot hold shows as NULL rather than failing the row it is shown on.
QVariant shownValue(const FieldDef& field, const QVariant& value)
{
    // Text for a text field, the usual look-up, needs no check beyond its length.
    if (value.typeId() == QMetaType::QString && (field.kind == ValueKind::String || field.kind == ValueKind::Memo)) {
        const QString& text = *static_cast<const QString*>(value.constData());
        if (field.kind == ValueKind::String && field.size > 0 && text.size() > field.size)
            return text.left(field.size);
        return value;
    }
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
    const QVariant* found = lookupAt(m_fields.require(keyField), key, m_fields.require(resultField));
    return found ? *found : QVariant();
}

const QVariant* ClientDataSet::lookupAt(int keyIndex, const QVariant& key, int resultIndex) const
{
    // The usual key, an integer for an integer field, is looked up as it stands: the field holds its
    // values as integers, which keep their value as a double, so the index alone finds the row.
    if (key.typeId() == QMetaType::Int && m_fields.at(keyIndex).kind == ValueKind::Integer) {
        const LookupIndex& index = lookupIndex(keyIndex);
        if (index.usable) {
            const int row = index.numbers.value(double(*static_cast<const int*>(key.constData())), -1);
            return row < 0 ? nullptr : &m_view[size_t(row)]->values[size_t(resultIndex)];
        }
    }
    QVariant wanted;
    try {
        wanted = checkedValue(m_fields.at(keyIndex), key);
    } catch (const DataSetError&) {
        return nullptr; // a key of another kind matches no row
    }
    const LookupIndex& index = lookupIndex(keyIndex);
    if (index.usable) {
        const bool number = isNumberValue(wanted);
        if (!number && wanted.typeId() != QMetaType::QString)
            return nullptr;
        const int row = number ? index.numbers.value(numberKey(wanted), -1) : index.texts.value(wanted.toString(), -1);
        if (row < 0)
            return nullptr;
        // Numbers beyond a double's precision share a key: only sameValue tells them apart.
        if (sameValue(m_view[size_t(row)]->values[size_t(keyIndex)], wanted))
            return &m_view[size_t(row)]->values[size_t(resultIndex)];
    }
    for (const DataSetRow* row : m_view)
        if (sameValue(row->values[size_t(keyIndex)], wanted))
            return &row->values[size_t(resultIndex)];
    return nullptr;
}

const ClientDataSet::LookupIndex& ClientDataSet::lookupIndex(int field) const
{
    if (size_t(field) >= m_lookupIndexes.size())
        m_lookupIndexes.resize(size_t(field) + 1);
    LookupIndex& index = m_lookupIndexes[size_t(field)];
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

QVariant ClientDataSet::lookedUp(const LookupDef& l, LookupDef::Positions& at, const RowValues& values) const
{
    const ClientDataSet* other = l.dataSet;
    const QVariant& key = values[size_t(at.key)];
    if (!other || !other->isActive() || isNullValue(key))
        return QVariant();
    if (at.otherFields != other->m_fieldsVersion) {
        at.otherKey = other->m_fields.require(l.lookupKeyField);
        at.otherResult = other->m_fields.require(l.resultField);
        at.otherFields = other->m_fieldsVersion;
    }
    const QVariant* found = other->lookupAt(at.otherKey, key, at.otherResult);
    return found && !isNullValue(*found) ? shownValue(m_fields.at(at.field), *found) : QVariant();
}

void ClientDataSet::lookUp(RowValues& values) const
{
    for (const LookupDef& l : m_lookups) {
        LookupDef::Positions& at = positionsOf(l);
        if (at.key < 0)
            m_fields.require(l.keyField); // names the missing field
        if (at.field >= 0)
            values[size_t(at.field)] = lookedUp(l, at, values);
    }
}

} // namespace tk::dataset
