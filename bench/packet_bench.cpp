// Decoding a 1,000-row packet of 12 columns: through the dataset layer (every value checked against
// its field) against a bare QCborStreamReader walk over the same bytes that only takes the values
// out, and against building a QCborValue tree of them first. Encoding is measured as well.
#include "platform/dataset/packet.h"
#include "platform/dataset/values.h"
#include "platform/db/valuecodec.h"

#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>
#include <benchmark/benchmark.h>

namespace {

using namespace tk::dataset;

// Row count of the packet that every decode bench reads.
constexpr int kRows = 1000;

// The column order here must match the value positions built in rows().
Fields twelveFields()
{
    const auto f = [](const char* name, ValueKind kind, int size = 0) {
        return FieldDef{QString::fromLatin1(name), kind, size, false, false, {}};
    };
    return Fields({f("C_CodWork", ValueKind::Integer), f("C_DataReg", ValueKind::DateTime),
                   f("C_CodCli", ValueKind::Integer), f("C_ShortDescription", ValueKind::String, 250),
                   f("C_Categoria", ValueKind::Integer), f("C_Status", ValueKind::Integer),
                   f("C_Agendado", ValueKind::Boolean), f("C_StartDateTime", ValueKind::DateTime),
                   f("C_EndDateTime", ValueKind::DateTime), f("C_Valor", ValueKind::Float),
                   f("C_excluido", ValueKind::Boolean), f("C_Nome", ValueKind::String, 50)});
}

// Values go in column order; for i = 3: code 4, registered 180 s after reg, client 3, value 37.5.
// C_EndDateTime is an empty QVariant in every row.
std::vector<RowValues> rows()
{
    std::vector<RowValues> out;
    const QDateTime reg = tk::values::wallClock(QDate(2026, 5, 4), QTime(8, 1, 2, 345));
    for (int i = 0; i < kRows; ++i)
        out.push_back({i + 1, reg.addSecs(i * 60), i % 97, QStringLiteral("Replace the pump of unit %1").arg(i), i % 5,
                       i % 4, i % 2 == 0, reg.addDays(1), QVariant(), 12.5 * i, false,
                       QStringLiteral("Client %1").arg(i % 97)});
    return out;
}

// Encoded once on first use, so the decode benches time decoding only, never writing.
const QByteArray& packetBytes()
{
    static const QByteArray bytes = writePacket(twelveFields(), rows(), PacketInfo{});
    return bytes;
}

// Reads the value at the cursor by its CBOR type; under the date tag it takes the number. Any
// other type, such as the empty end date, leaves v empty and is skipped by next().
QVariant bareValue(QCborStreamReader& r)
{
    QVariant v;
    if (r.isTag()) { // the date tag: the number under it
        r.next();
        v = r.toDouble();
    } else if (r.isInteger()) {
        v = r.toInteger();
    } else if (r.isDouble()) {
        v = r.toDouble();
    } else if (r.isBool()) {
        v = r.toBool();
    } else if (r.isString()) {
        QString s;
        // Strings may come in chunks, so this appends until the status is no longer Ok; the loop
        // already moves past the string, so it returns without next().
        for (auto c = r.readString(); c.status == QCborStreamReader::Ok; c = r.readString())
            s += c.data;
        return s;
    }
    r.next();
    return v;
}

// The least any reader must do: walk the map, take every value of every row into a QVariant.
size_t bareWalk(const QByteArray& bytes)
{
    QCborStreamReader r(bytes);
    size_t values = 0;
    // The packet is a map: keys are read as chunked strings, and the value of every key except
    // "rows" is skipped.
    r.enterContainer();
    while (r.hasNext()) {
        QString key;
        for (auto c = r.readString(); c.status == QCborStreamReader::Ok; c = r.readString())
            key += c.data;
        if (key != u"rows") {
            r.next();
            continue;
        }
        // Decoded rows are kept, so the walk also pays for storing them and not only for reading.
        std::vector<RowValues> out;
        r.enterContainer();
        while (r.hasNext()) {
            RowValues row;
            row.reserve(12);
            r.enterContainer();
            while (r.hasNext())
                row.push_back(bareValue(r));
            r.leaveContainer();
            // For this packet, 1,000 rows of 12 values give 12,000.
            values += row.size();
            out.push_back(std::move(row));
        }
        r.leaveContainer();
    }
    return values;
}

void BM_DecodePacketThroughDataSetLayer(benchmark::State& state)
{
    const Fields fields = twelveFields();
    for (auto _ : state) {
        // Decodes the same cached bytes as the bare walk, so the two timings are directly
        // comparable.
        const DataPacket p = readPacket(packetBytes());
        benchmark::DoNotOptimize(p.rows.data());
    }
}

void BM_DecodePacketBareStreamWalk(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareWalk(packetBytes()));
}

void BM_DecodePacketAsValueTree(benchmark::State& state)
{
    for (auto _ : state) {
        // Builds the whole value tree before anything is read from it; the map size keeps the tree
        // from being optimised away.
        const QCborValue tree = QCborValue::fromCbor(packetBytes());
        benchmark::DoNotOptimize(tree.toMap().size());
    }
}

void BM_EncodePacket(benchmark::State& state)
{
    const Fields fields = twelveFields();
    const std::vector<RowValues> data = rows();
    // Encodes the same fields and rows in each iteration; only the size is kept.
    for (auto _ : state)
        benchmark::DoNotOptimize(writePacket(fields, data, PacketInfo{}).size());
}

BENCHMARK(BM_DecodePacketThroughDataSetLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePacketBareStreamWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePacketAsValueTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePacket)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
