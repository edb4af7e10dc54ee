#pragma once

#include "platform/dataset/fielddef.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <span>
#include <vector>

namespace tk::dataset {

using RowValues = std::vector<QVariant>;
// The rows of a nested dataset field, decoded once when their packet arrives and shared from then on.
using NestedRows = std::shared_ptr<const std::vector<RowValues>>;

// A data packet: the fields (in the first packet of a selection), rows in field order, whether the
// selection has no more rows, and in the first packet the count of the whole selection.
struct DataPacket
{
    Fields fields;
    std::vector<RowValues> rows;
    bool eof = true;
    qint64 selectionCount = -1; // -1 when the packet does not tell
};

// What a packet says besides its rows. A dataset file marks its packet with a format and version.
struct PacketInfo
{
    bool withFields = true;
    bool eof = true;
    qint64 selectionCount = -1;
    QString format; // files only
    qint64 version = -1;
};

// Packets are written and read as a stream, straight from and into rows: no tree of CBOR values is
// built on either side. Reading checks every row against the fields (one value per field, of the
// field's kind) and throws DataSetError naming the row and field, keeping nothing of the packet.
QByteArray writePacket(const Fields& fields, std::span<const RowValues> rows, const PacketInfo& info);
// Rows already encoded one after another, each as writeRow puts it: the packet joins their bytes.
struct EncodedRows
{
    QByteArray bytes;
    qint64 count = 0;
};
QByteArray writePacket(const Fields& fields, const EncodedRows& rows, const PacketInfo& info);
EncodedRows encodeRows(const Fields& fields, std::span<const RowValues> rows);
// The fields come from the packet when it has them, else from `known` (a continuation packet); a
// packet whose fields differ from `known` is refused. `info` receives the packet's other keys as
// they are read, even when a later part of the packet is refused.
DataPacket readPacket(const QByteArray& bytes, const Fields* known = nullptr, PacketInfo* info = nullptr);

// Named values of one change, names kept as spelt and looked up without regard to case.
class FieldValues
{
public:
    int count() const { return int(m_names.size()); }
    const QString& nameAt(int i) const { return m_names[i]; }
    const QStringList& names() const { return m_names; }
    const QVariant& valueAt(int i) const { return m_values[i]; }
    int indexOf(const QString& name) const;
    // The same, trying position `guess` first.
    int indexOf(const QString& name, int guess) const
    {
        if (guess >= 0 && guess < count() && m_names[guess].compare(name, Qt::CaseInsensitive) == 0)
            return guess;
        return indexOf(name);
    }
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    QVariant value(const QString& name) const; // NULL when absent
    void set(const QString& name, const QVariant& value);
    void setValueAt(int i, const QVariant& value) { m_values[i] = value; }
    void setValueAt(int i, QVariant&& value) { m_values[i] = std::move(value); }
    // For a name known not to be there yet: no search.
    void append(const QString& name, QVariant value);
    void reserve(qsizetype count)
    {
        m_names.reserve(count);
        m_values.reserve(count);
    }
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

QByteArray writeDelta(const Fields& fields, const QList<Change>& changes);
// The same, written straight from a dataset's rows: a modify carries the row as fetched and the fields
// whose values differ from it, an insert its non-NULL values, a delete the row as fetched. Calculated
// and nested fields are left out; a later field whose name differs from an earlier one's in letter case
// only stands in for it, as names reach the provider.
struct RowChange
{
    ChangeKind kind = ChangeKind::Insert;
    const RowValues* fetched = nullptr; // a modify's and a delete's
    const RowValues* now = nullptr; // an insert's and a modify's
};
QByteArray writeDelta(const Fields& fields, std::span<const RowChange> changes);
// Every field a change names must be one of `fields` (DataSetError otherwise: the batch is refused).
// Of the original values a modify or a delete carries, only those of the fields named in `originals`
// are read when it is given: a provider that finds rows by their key uses no other, and the rest of
// a batch's bytes are mostly originals.
QList<Change> readDelta(const QByteArray& delta, const Fields& fields, const QStringList* originals = nullptr);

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

QByteArray writeApplyResult(const ApplyResult& result);
ApplyResult readApplyResult(const QByteArray& bytes);

// {name: value} of some fields, as a record request sends them; a name that is not a field, or a
// nested one, is refused naming `provider`.
QByteArray writeFieldValues(const Fields& fields, const FieldValues& values);
FieldValues readFieldValues(const QByteArray& bytes, const Fields& fields, const QString& provider);

} // namespace tk::dataset

Q_DECLARE_METATYPE(tk::dataset::NestedRows)
