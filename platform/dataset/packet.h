#pragma once

#include "platform/dataset/fielddef.h"

#include <QCborMap>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace tk::dataset {

using RowValues = std::vector<QVariant>;

// A data packet: the fields (in the first packet of a selection), rows in field order, whether the
// selection has no more rows, and in the first packet the count of the whole selection.
struct DataPacket
{
    Fields fields;
    std::vector<RowValues> rows;
    bool eof = true;
    qint64 selectionCount = -1; // -1 when the packet does not tell
};

// Rows of a packet, checked against the fields: each row an array of exactly one value per field, of
// the field's kind. DataSetError naming the row and field otherwise.
RowValues decodeRow(const Fields& fields, const QCborValue& row, qsizetype rowNumber);
// The same without naming the row in the error.
RowValues decodeRowValues(const Fields& fields, const QCborValue& row);
QCborArray encodeRow(const Fields& fields, const RowValues& row); // calculated fields left out

// The fields come from the packet when it has them, else from `known` (a continuation packet); a
// packet whose fields differ from `known` is refused.
DataPacket decodePacket(const QCborMap& packet, const Fields* known = nullptr);
QCborMap encodePacket(const DataPacket& packet);

// Named values of one change, names kept as spelt and looked up without regard to case.
class FieldValues
{
public:
    int count() const { return int(m_names.size()); }
    const QString& nameAt(int i) const { return m_names[i]; }
    const QVariant& valueAt(int i) const { return m_values[i]; }
    int indexOf(const QString& name) const;
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    QVariant value(const QString& name) const; // NULL when absent
    void set(const QString& name, const QVariant& value);
    void remove(const QString& name);

private:
    QStringList m_names;
    QVariantList m_values;
};

enum class ChangeKind { Insert, Modify, Delete };
QString changeKindName(ChangeKind kind);

// One change of a batch. An insert carries the new row in newValues; a modify the row as fetched in
// oldValues and the changed fields in newValues; a delete the row as fetched in oldValues.
struct Change
{
    ChangeKind kind = ChangeKind::Insert;
    FieldValues oldValues;
    FieldValues newValues;
};

QCborMap encodeDelta(const Fields& fields, const QList<Change>& changes);
// Every field a change names must be one of `fields` (DataSetError otherwise: the batch is refused).
QList<Change> decodeDelta(const QCborMap& delta, const Fields& fields);

struct ApplyResult
{
    struct Refusal
    {
        int index = 0; // position of the change in the batch
        QString message;
    };
    bool committed = false; // false: nothing of the batch was kept
    QList<Refusal> refused;
};

QCborMap encodeApplyResult(const ApplyResult& result);
ApplyResult decodeApplyResult(const QCborMap& map);

} // namespace tk::dataset
