// A map that names a key twice is refused wherever packets, batches, apply results, record requests and
// dataset files are read: of its two values one reader would take the first and another the last (a
// packet read with the rows of one list of fields and the fields of the other).
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/packet.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace tk::dataset;

namespace {

// Selects which reader read() hands the bytes to.
enum class Reader { Packet, DatasetFile, ChangeBatch, ApplyResult, RecordRequest };

QByteArray cbor(const QCborValue& value) { return value.toCbor(); }

// A map of known length whose pairs are written as given, a key twice if need be.
QByteArray map(const std::vector<std::pair<const char*, QByteArray>>& pairs)
{
    // The pair count is added to a single header byte. This only works while the count fits in
    // that byte, which the small maps here do.
    QByteArray out(1, char(0xa0 + pairs.size()));
    for (const auto& [key, value] : pairs)
        out += cbor(QString::fromLatin1(key)) + value;
    return out;
}

// A list of known length of items already written.
QByteArray list(const std::vector<QByteArray>& items)
{
    // As in map, the count goes into the single header byte.
    QByteArray out(1, char(0x80 + items.size()));
    for (const QByteArray& item : items)
        out += item;
    return out;
}

// A list holding one field description with a name and a kind.
QByteArray fieldList(const char* name, const char* kind)
{
    return cbor(QCborArray{QCborMap{{QStringLiteral("name"), QString::fromLatin1(name)},
                                    {QStringLiteral("kind"), QString::fromLatin1(kind)}}});
}

const QByteArray kCodes = fieldList("C_CodPc", "integer");
const QByteArray kNames = fieldList("C_NomePc", "string");
// One row with the single value 7.
const QByteArray kOneRow = list({list({cbor(7)})});

struct DuplicateCase
{
    const char* label;
    Reader reader;
    QByteArray bytes;
    const char* refusal; // what the message holds
};

void PrintTo(const DuplicateCase& c, std::ostream* os) { *os << c.label; }

const Fields& codes()
{
    // Built once on first use. The reference returned stays valid for the rest of the run.
    static const Fields f({FieldDef{QStringLiteral("C_CodPc"), ValueKind::Integer, 0, true, false, {}}});
    return f;
}

void read(Reader reader, const QByteArray& bytes)
{
    switch (reader) {
    case Reader::Packet: readPacket(bytes); return;
    case Reader::DatasetFile: {
        // The directory and the file in it are removed when this block ends.
        QTemporaryDir dir;
        QFile file(dir.filePath("twice"));
        // A failing ASSERT in this void function returns from it at once, so the load is skipped.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ClientDataSet ds;
        ds.loadFromFile(file.fileName());
        return;
    }
    case Reader::ChangeBatch: readDelta(bytes, codes()); return;
    case Reader::ApplyResult: readApplyResult(bytes); return;
    // The provider name is passed so that the refusal message can name it.
    case Reader::RecordRequest: readFieldValues(bytes, codes(), QStringLiteral("dsp_pcs")); return;
    }
}

class KeyNamedTwice : public ::testing::TestWithParam<DuplicateCase>
{
};

TEST_P(KeyNamedTwice, IsRefused)
{
    try {
        read(GetParam().reader, GetParam().bytes);
        // Reached only when no error was thrown. An exception other than DataSetError escapes the
        // catch and also fails the test.
        FAIL() << "accepted";
    } catch (const DataSetError& e) {
        // Only part of the message is required, so the cases list the phrase that names the
        // repeated key.
        EXPECT_TRUE(e.message().contains(QString::fromLatin1(GetParam().refusal))) << e.message().toStdString();
    }
}

// kInsert and kDelete are single changes used by the BatchChanges case.
const QByteArray kInsert = map({{"kind", cbor(QStringLiteral("insert"))}, {"new", map({{"C_CodPc", cbor(1)}})}});
const QByteArray kDelete = map({{"kind", cbor(QStringLiteral("delete"))}, {"old", map({{"C_CodPc", cbor(2)}})}});

INSTANTIATE_TEST_SUITE_P(
    Table, KeyNamedTwice,
    ::testing::Values(
        DuplicateCase{"PacketFieldsAfterRows", Reader::Packet,
                      map({{"fields", kCodes}, {"rows", kOneRow}, {"fields", kNames}}), "a map names 'fields' twice"},
        DuplicateCase{"PacketRows", Reader::Packet, map({{"fields", kCodes}, {"rows", kOneRow}, {"rows", kOneRow}}),
                      "a map names 'rows' twice"},
        DuplicateCase{"PacketFieldName", Reader::Packet,
                      map({{"fields",
                            list({map({{"name", cbor(QStringLiteral("C_CodPc"))},
                                       {"kind", cbor(QStringLiteral("integer"))},
                                       {"name", cbor(QStringLiteral("C_NomePc"))}})})},
                           {"rows", list({})}}),
                      "a map names 'name' twice"},
        DuplicateCase{"DatasetFileFieldsAfterRows", Reader::DatasetFile,
                      map({{"format", cbor(QStringLiteral("taskarion.dataset"))},
                           {"version", cbor(1)},
                           {"fields", kCodes},
                           {"rows", kOneRow},
                           {"fields", kNames}}),
                      "a map names 'fields' twice"},
        DuplicateCase{"BatchChanges", Reader::ChangeBatch,
                      map({{"changes", list({kInsert})}, {"changes", list({kDelete})}}), "a map names 'changes' twice"},
        DuplicateCase{"ChangeKind", Reader::ChangeBatch,
                      map({{"changes",
                            list({map({{"kind", cbor(QStringLiteral("insert"))},
                                       {"new", map({{"C_CodPc", cbor(1)}})},
                                       {"kind", cbor(QStringLiteral("delete"))}})})}}),
                      "a map names 'kind' twice"},
        DuplicateCase{"ApplyResultCommitted", Reader::ApplyResult,
                      map({{"committed", cbor(true)}, {"refused", cbor(QCborArray{})}, {"committed", cbor(false)}}),
                      "a map names 'committed' twice"},
        DuplicateCase{"RecordRequestField", Reader::RecordRequest, map({{"C_CodPc", cbor(1)}, {"c_codpc", cbor(2)}}),
                      "'c_codpc' is named twice for provider 'dsp_pcs'"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
