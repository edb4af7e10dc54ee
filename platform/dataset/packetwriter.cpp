#include "platform/dataset/cborout.h"
#include "platform/dataset/cborvalues.h"
#include "platform/dataset/packet.h"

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
    detail::CborOut delta;
    FieldNames names(fields);
    delta.startMap(1);
    delta.append(QStringView(u"changes"));
    delta.startArray(quint64(changes.size()));
    for (const Change& c : changes) {
        delta.startMap(c.kind == ChangeKind::Modify ? 3 : 2);
        delta.append(QStringView(u"kind"));
        delta.append(changeKindName(c.kind));
        if (c.kind != ChangeKind::Insert) {
            delta.append(QStringView(u"old"));
            names.write(delta, c.oldValues);
        }
        if (c.kind != ChangeKind::Delete) {
            delta.append(QStringView(u"new"));
            names.write(delta, c.newValues);
        }
    }
    return delta.take();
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
