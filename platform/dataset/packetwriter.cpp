#include "platform/dataset/cborout.h"
#include "platform/dataset/cborvalues.h"
#include "platform/dataset/packet.h"

namespace tk::dataset {

namespace {

void writeNamedValues(QCborStreamWriter& out, const Fields& fields, const FieldValues& values)
{
    out.startMap(quint64(values.count()));
    for (int i = 0; i < values.count(); ++i) {
        out.append(values.nameAt(i));
        writeValue(out, fields.at(fields.require(values.nameAt(i))), values.valueAt(i));
    }
    out.endMap();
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
        writeRow(encoded.writer(), fields, r);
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
    QByteArray bytes;
    QCborStreamWriter out(&bytes);
    out.startMap(1);
    out.append(QLatin1String("changes"));
    out.startArray(quint64(changes.size()));
    for (const Change& c : changes) {
        out.startMap(c.kind == ChangeKind::Modify ? 3 : 2);
        out.append(QLatin1String("kind"));
        out.append(changeKindName(c.kind));
        if (c.kind != ChangeKind::Insert) {
            out.append(QLatin1String("old"));
            writeNamedValues(out, fields, c.oldValues);
        }
        if (c.kind != ChangeKind::Delete) {
            out.append(QLatin1String("new"));
            writeNamedValues(out, fields, c.newValues);
        }
        out.endMap();
    }
    out.endArray();
    out.endMap();
    return bytes;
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
    QByteArray bytes;
    QCborStreamWriter out(&bytes);
    writeNamedValues(out, fields, values);
    return bytes;
}

} // namespace tk::dataset
