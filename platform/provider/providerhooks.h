#pragma once

#include "platform/dataset/fielddef.h"
#include "platform/dataset/packet.h"

#include <functional>

namespace tk::dataset {

// One change of an apply as the provider's before-change hook sees it, before it is written. The hook
// may alter or remove new values (values it sets are written as given), or refuse the change by
// throwing ChangeRefused with the message the client is to see.
class ChangeRequest
{
public:
    explicit ChangeRequest(Change& change)
        : m_change(change)
    {
    }
    ChangeKind kind() const { return m_change.kind; }
    // The values the change's row had when fetched that find it: its key's, or every one for a
    // provider that finds rows by all their values.
    const FieldValues& oldValues() const { return m_change.oldValues; }
    FieldValues& newValues() { return m_change.newValues; }
    QVariant oldValue(const QString& field) const { return m_change.oldValues.value(field); }
    bool hasNewValue(const QString& field) const { return m_change.newValues.contains(field); }
    QVariant newValue(const QString& field) const { return m_change.newValues.value(field); }
    void setNewValue(const QString& field, const QVariant& value) { m_change.newValues.set(field, value); }
    void removeNewValue(const QString& field) { m_change.newValues.remove(field); }

private:
    Change& m_change;
};
using BeforeChangeHook = std::function<void(ChangeRequest&)>;

// One row on its way out of a provider; the hook may blank or alter what the client receives.
class OutgoingRow
{
public:
    OutgoingRow(const Fields& fields, RowValues& values)
        : m_fields(fields)
        , m_values(values)
    {
    }
    QVariant value(const QString& field) const { return m_values[size_t(m_fields.require(field))]; }
    void setValue(const QString& field, const QVariant& value) { m_values[size_t(m_fields.require(field))] = value; }

private:
    const Fields& m_fields;
    RowValues& m_values;
};
using OutgoingRowHook = std::function<void(OutgoingRow&)>;

} // namespace tk::dataset
