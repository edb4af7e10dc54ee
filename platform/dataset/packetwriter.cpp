#include "platform/dataset/cborout.h"
#include "platform/dataset/cborvalues.h"
#include "platform/dataset/packet.h"
#include "platform/dataset/values.h"

#include <vector>

namespace tk::dataset {

namespace {

// The names of a batch's fields in UTF-8, encoded once for all its changes.
class FieldNames
{
public:
    explicit FieldNames(const Fields& fields)
        : m_fields(fields)
        , m_utf8(size_t(fields.count()))
    {
    }

    void write(detail::CborOut& out, const FieldValues& values)
    {
        out.startMap(quint64(values.count()));
        int f = -1;
        for (int i = 0; i < values.count(); ++i) {
            const QString& name = values.nameAt(i);
            // Values mostly come in the fields' order: the field after the last one is tried first.
            f = m_fields.indexOf(name, f + 1);
            if (f < 0)
                f = m_fields.require(name);
            if (name == m_fields.at(f).name) {
                QByteArray& utf8 = m_utf8[size_t(f)];
                if (utf8.isEmpty())
                    utf8 = name.toUtf8();
                out.appendTextString(utf8.constData(), utf8.size());
            } else {
                out.append(name);
            }
            writeValue(out, m_fields.at(f), values.valueAt(i));
        }
        out.endMap();
    }

private:
    const Fields& m_fields;
    std::vector<QByteArray> m_utf8; // by field, as the field spells its name
};

// The data fields of a batch as a change names them straight from a row. Fields whose names are one
// without regard to letter case make a group: the group's first field picked names it as spelt, its
// last one picked gives the value, and its first field the kind, as when the values are set by name.
class RowFields
{
public:
    explicit RowFields(const Fields& fields)
        : m_fields(fields)
        , m_leader(size_t(fields.count()))
        , m_keys(size_t(fields.count()))
        , m_picked(size_t(fields.count()))
    {
        for (int i = 0; i < fields.count(); ++i) {
            const FieldDef& f = fields.at(i);
            if (f.calculated || f.isDataSet())
                continue;
            m_sent.push_back(i);
            m_leader[size_t(i)] = fields.indexOf(f.name);
            m_twins = m_twins || m_leader[size_t(i)] != i;
            detail::CborOut key;
            key.append(f.name);
            m_keys[size_t(i)] = key.take();
        }
    }

    // {name: value} of the fields that `pick(i)` picks from `row`.
    template<typename Pick>
    void write(detail::CborOut& out, const RowValues& row, Pick pick)
    {
        quint64 entries = 0;
        for (const int i : m_sent) {
            m_picked[size_t(i)] = pick(i);
            entries += m_picked[size_t(i)] && (!m_twins || firstPicked(i)) ? 1 : 0;
        }
        out.startMap(entries);
        for (const int i : m_sent) {
            if (!m_picked[size_t(i)] || (m_twins && !firstPicked(i)))
                continue;
            out.appendEncoded(m_keys[size_t(i)]);
            const int leader = m_leader[size_t(i)];
            writeValue(out, m_fields.at(leader), row[size_t(m_twins ? lastPicked(leader) : i)]);
        }
        out.endMap();
    }

private:
    // Whether no earlier field of i's group is picked (of those decided so far).
    bool firstPicked(int i) const
    {
        for (const int j : m_sent) {
            if (j == i)
                return true;
            if (m_picked[size_t(j)] && m_leader[size_t(j)] == m_leader[size_t(i)])
                return false;
        }
        return true;
    }
    int lastPicked(int leader) const
    {
        int last = leader;
        for (const int j : m_sent)
            if (m_picked[size_t(j)] && m_leader[size_t(j)] == leader)
                last = j;
        return last;
    }

    const Fields& m_fields;
    std::vector<int> m_sent; // the data fields, in order
    std::vector<int> m_leader; // by field: the first field of its group
    std::vector<QByteArray> m_keys; // by field: its name as a CBOR text string
    std::vector<char> m_picked; // by field: what the last write picked
    bool m_twins = false; // whether a group holds more than one field
};

// {"changes": [{"kind": ..., "old": {...}, "new": {...}}, ...]}, `writeValues(delta, change, old)`
// writing a change's old or new values.
template<typename C, typename WriteValues>
QByteArray writeChanges(std::span<const C> changes, WriteValues writeValues)
{
    detail::CborOut delta;
    delta.startMap(1);
    delta.append(QStringView(u"changes"));
    delta.startArray(quint64(changes.size()));
    for (const C& c : changes) {
        delta.startMap(c.kind == ChangeKind::Modify ? 3 : 2);
        delta.append(QStringView(u"kind"));
        delta.append(changeKindName(c.kind));
        if (c.kind != ChangeKind::Insert) {
            delta.append(QStringView(u"old"));
            writeValues(delta, c, true);
        }
        if (c.kind != ChangeKind::Delete) {
            delta.append(QStringView(u"new"));
            writeValues(delta, c, false);
        }
    }
    return delta.take();
}

} // namespace

QByteArray writePacket(const Fields& fields, std::span<const RowValues> rows, const PacketInfo& info)
{
    return writePacket(fields, encodeRows(fields, rows), info);
}

EncodedRows encodeRows(const Fields& fields, std::span<const RowValues> rows)
{
    detail::CborOut encoded;
    for (const RowValues& r : rows)
        writeRow(encoded, fields, r);
    return EncodedRows{encoded.take(), qint64(rows.size())};
}

QByteArray writePacket(const Fields& fields, const EncodedRows& rows, const PacketInfo& info)
{
    detail::CborOut packet;
    packet.reserve(rows.bytes.size() + 4096); // the rows' bytes with room for the fields
    QCborStreamWriter& out = packet.writer();
    const bool marked = !info.format.isEmpty();
    packet.startMap(2 + (info.withFields ? 1 : 0) + (info.selectionCount >= 0 ? 1 : 0) + (marked ? 2 : 0));
    if (marked) {
        out.append(QLatin1String("format"));
        out.append(info.format);
        out.append(QLatin1String("version"));
        out.append(info.version);
    }
    if (info.withFields) { // first, so that a reader knows the fields before the rows
        out.append(QLatin1String("fields"));
        writeFields(out, fields);
    }
    if (info.selectionCount >= 0) {
        out.append(QLatin1String("count"));
        out.append(info.selectionCount);
    }
    out.append(QLatin1String("rows"));
    packet.startArray(quint64(rows.count));
    packet.appendEncoded(rows.bytes);
    out.append(QLatin1String("eof"));
    out.append(info.eof);
    return packet.take();
}

QByteArray writeDelta(const Fields& fields, const QList<Change>& changes)
{
    FieldNames names(fields);
    return writeChanges(std::span(changes), [&](detail::CborOut& delta, const Change& c, bool old) {
        names.write(delta, old ? c.oldValues : c.newValues);
    });
}

QByteArray writeDelta(const Fields& fields, std::span<const RowChange> changes)
{
    RowFields names(fields);
    return writeChanges(changes, [&](detail::CborOut& delta, const RowChange& c, bool old) {
        if (old)
            names.write(delta, *c.fetched, [](int) { return true; });
        else if (c.kind == ChangeKind::Insert)
            names.write(delta, *c.now, [&](int i) { return !isNullValue((*c.now)[size_t(i)]); });
        else
            names.write(delta, *c.now, [&](int i) { return !sameValue((*c.now)[size_t(i)], (*c.fetched)[size_t(i)]); });
    });
}

QByteArray writeApplyResult(const ApplyResult& result)
{
    QByteArray bytes;
    QCborStreamWriter out(&bytes);
    out.startMap(2);
    out.append(QLatin1String("committed"));
    out.append(result.committed);
    out.append(QLatin1String("refused"));
    out.startArray(quint64(result.refused.size()));
    for (const auto& r : result.refused) {
        out.startMap(2);
        out.append(QLatin1String("index"));
        out.append(r.index);
        out.append(QLatin1String("message"));
        out.append(r.message);
        out.endMap();
    }
    out.endArray();
    out.endMap();
    return bytes;
}

QByteArray writeFieldValues(const Fields& fields, const FieldValues& values)
{
    detail::CborOut out;
    FieldNames(fields).write(out, values);
    return out.take();
}

} // namespace tk::dataset
