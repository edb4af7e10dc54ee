// Packets, change batches, record requests and dataset files nested far deeper than the system writes
// them are refused as their bytes are read, wherever the nesting sits: in a value, or under a key the
// reader passes over.
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/packet.h"

#include <QCborValue>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tk::dataset;

namespace {

enum class Reader { Packet, RowsBeforeFields, ChangeBatch, RecordRequest, DatasetFile };

const char* name(Reader r)
{
    switch (r) {
    case Reader::Packet: return "Packet";
    case Reader::RowsBeforeFields: return "RowsBeforeFields";
    case Reader::ChangeBatch: return "ChangeBatch";
    case Reader::RecordRequest: return "RecordRequest";
    case Reader::DatasetFile: return "DatasetFile";
    }
    return "?";
}

struct NestingCase
{
    Reader reader;
    const char* label;
    const char* levelHex; // one level around what follows
    int levels;
    const char* refusal = "lists, maps and tags nested more than 100 deep"; // what the message holds
};

void PrintTo(const NestingCase& c, std::ostream* os) { *os << name(c.reader) << c.label << c.levels; }

QByteArray text(const char* s) { return QCborValue(QString::fromLatin1(s)).toCbor(); }

const Fields& fields()
{
    static const Fields f({FieldDef{QStringLiteral("C_CodPc"), ValueKind::Integer, 0, true, false, {}}});
    return f;
}

// A packet of the fields and no row, with one more key, "extra", holding `value`.
QByteArray packetWith(const QByteArray& value, bool rowsFirst)
{
    PacketInfo info;
    info.format = QStringLiteral("taskarion.dataset");
    info.version = 1;
    QByteArray packet = writePacket(fields(), std::span<const RowValues>{}, info);
    EXPECT_EQ(quint8(packet[0]) & 0xe0, 0xa0) << "a map of known length";
    packet[0] = char(packet[0] + 1);
    if (rowsFirst) // rows read before the fields are passed over until the fields are known
        return packet.left(1) + text("rows") + value + packet.mid(1);
    return packet + text("extra") + value;
}

void read(Reader reader, const QByteArray& value)
{
    switch (reader) {
    case Reader::Packet: readPacket(packetWith(value, false)); return;
    case Reader::RowsBeforeFields: readPacket(packetWith(value, true)); return;
    case Reader::ChangeBatch: // {"changes":[{"kind":"insert","extra": value}]}
        readDelta(QByteArray::fromHex("a1") + text("changes") + QByteArray::fromHex("81a2") + text("kind")
                      + text("insert") + text("extra") + value,
                  fields());
        return;
    case Reader::RecordRequest: // {"C_CodPc": value}
        readFieldValues(QByteArray::fromHex("a1") + text("C_CodPc") + value, fields(), QStringLiteral("dsp_pcs"));
        return;
    case Reader::DatasetFile: {
        QTemporaryDir dir;
        QFile file(dir.filePath("deep"));
        file.open(QIODevice::WriteOnly);
        file.write(packetWith(value, false));
        file.close();
        ClientDataSet ds;
        ds.loadFromFile(file.fileName());
        return;
    }
    }
}

class DeepNesting : public ::testing::TestWithParam<NestingCase>
{
};

TEST_P(DeepNesting, IsRefusedAsTheBytesAreRead)
{
    const QByteArray value = QByteArray::fromHex(GetParam().levelHex).repeated(GetParam().levels) + QByteArray(1, 0);
    try {
        read(GetParam().reader, value);
        FAIL() << "accepted";
    } catch (const DataSetError& e) {
        EXPECT_TRUE(e.message().contains(GetParam().refusal)) << e.message().toStdString();
    }
}

// The packet's own map and the batch's lists count as levels too: 100 levels in a value are too many,
// while 99 in a record request's map are read (and the field refuses the list it finds).
INSTANTIATE_TEST_SUITE_P(Table, DeepNesting,
                         ::testing::Values(NestingCase{Reader::Packet, "Arrays", "81", 100},
                                           NestingCase{Reader::Packet, "Maps", "a1616b", 100000},
                                           NestingCase{Reader::Packet, "ArraysOfTags", "81c6", 1000000},
                                           NestingCase{Reader::RowsBeforeFields, "Arrays", "81", 100},
                                           NestingCase{Reader::RowsBeforeFields, "Arrays", "81", 1000000},
                                           NestingCase{Reader::ChangeBatch, "Maps", "a1616b", 100},
                                           NestingCase{Reader::ChangeBatch, "Arrays", "81", 1000000},
                                           NestingCase{Reader::ChangeBatch, "IndefiniteArrays", "9f", 100000},
                                           NestingCase{Reader::RecordRequest, "Arrays", "81", 99,
                                                       "Field 'C_CodPc' of kind integer cannot take an array"},
                                           NestingCase{Reader::RecordRequest, "Arrays", "81", 100},
                                           NestingCase{Reader::RecordRequest, "MapsOfTags", "a1616bc6", 100000},
                                           NestingCase{Reader::DatasetFile, "Arrays", "81", 100},
                                           NestingCase{Reader::DatasetFile, "Arrays", "81", 1000000}),
                         [](const auto& info) {
                             return std::string(name(info.param.reader)) + info.param.label
                                 + std::to_string(info.param.levels);
                         });

} // namespace
