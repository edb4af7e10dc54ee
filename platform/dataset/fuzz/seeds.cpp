// Writes the seed corpora of the dataset harnesses with the layer's own writers:
// dataset_fuzz_seeds <corpus folder>.
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/fuzz/fuzzfields.h"
#include "platform/dataset/packet.h"
#include "platform/fuzzsupport/seedcorpus.h"

#include <QCoreApplication>
#include <QDateTime>

using namespace tk::dataset;
using tk::fuzz::harnessCorpus;
using tk::fuzz::seedRoot;
using tk::fuzz::writeSeed;

namespace {

std::vector<RowValues> rows()
{
    // Two rows for the nested field's fields (an integer key and a 40-character string), the
    // second with a NULL description.
    const auto lines = std::make_shared<const std::vector<RowValues>>(
        std::vector<RowValues>{{1, QStringLiteral("Filter")}, {2, QVariant()}});
    // One value per field of everyKindOfField, in its order. The first row fills every kind. The
    // second leaves all but the key, the boolean and an empty nested list NULL.
    return {{7, 125.5, true, QDateTime(QDate(2026, 3, 1), QTime(14, 30)), QDate(2026, 2, 28), QTime(23, 59, 59, 999),
             QStringLiteral("Côte d'Ivoire"), QStringLiteral("a memo\nof two lines"),
             QByteArray("\x89PNG\r\n\x1a\n\x00\xff", 10), QVariant::fromValue(NestedRows(lines))},
            {8, QVariant(), false, QVariant(), QVariant(), QVariant(), QString(), QVariant(), QVariant(),
             QVariant::fromValue(NestedRows(std::make_shared<const std::vector<RowValues>>()))}};
}

// Uses set, so a name repeated in `pairs` keeps only its last value.
FieldValues values(std::initializer_list<std::pair<const char*, QVariant>> pairs)
{
    FieldValues out;
    for (const auto& [name, value] : pairs)
        out.set(QString::fromLatin1(name), value);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString root = seedRoot(argc, argv);
    const QString packets = root + QStringLiteral("/dataset_packet_fuzz");
    const QString files = harnessCorpus(root, QStringLiteral("dataset_datasetfile_fuzz"));
    const QString batches = root + QStringLiteral("/dataset_batch_fuzz");
    const Fields fields = fuzz::everyKindOfField();

    // A first packet of a 5000-row selection with more to come. The later packet carries no
    // fields, so only a reader given known fields can take it.
    PacketInfo first;
    first.eof = false;
    first.selectionCount = 5000;
    PacketInfo later;
    later.withFields = false;
    writeSeed(packets, QStringLiteral("first"), writePacket(fields, rows(), first));
    writeSeed(packets, QStringLiteral("later"), writePacket(fields, rows(), later));
    // Fields and no rows, with the default info (eof true, count unknown).
    writeSeed(packets, QStringLiteral("empty"), writePacket(fields, std::vector<RowValues>(), PacketInfo()));

    // The file seeds are written by a dataset itself: one row appended and posted, and one dataset
    // with no rows at all.
    ClientDataSet dataSet;
    dataSet.createDataSet(fields);
    dataSet.append();
    dataSet.setValue(QStringLiteral("C_CodWork"), 1);
    dataSet.setValue(QStringLiteral("C_Nome"), QStringLiteral("Armenia"));
    dataSet.setValue(QStringLiteral("C_DataReg"), QDateTime(QDate(2026, 1, 2), QTime(8, 0)));
    dataSet.post();
    dataSet.saveToFile(files + QStringLiteral("/one-row"));
    ClientDataSet none;
    none.createDataSet(fields);
    none.saveToFile(files + QStringLiteral("/no-rows"));

    // One change of each kind. The modify carries original values beyond the key and only the
    // changed fields as new, and the delete carries a blob among its originals.
    const QList<Change> changes{
        {ChangeKind::Insert, {}, values({{"C_CodWork", 9}, {"C_Nome", QStringLiteral("new")}, {"C_Valor", 1.5}})},
        {ChangeKind::Modify, values({{"C_CodWork", 7}, {"C_Nome", QStringLiteral("old")}, {"C_Excluido", false}}),
         values({{"C_Nome", QStringLiteral("new")}, {"C_Data", QDate(2026, 5, 1)}, {"C_Hora", QTime(9, 15)}})},
        {ChangeKind::Delete, values({{"C_CodWork", 8}, {"C_Foto", QByteArray("\x01\x02", 2)}}), {}}};
    writeSeed(batches, QStringLiteral("batch"), writeDelta(fields, changes));
    // A record request naming only the key field.
    writeSeed(batches, QStringLiteral("record-request"), writeFieldValues(fields, values({{"C_CodWork", 7}})));
    ApplyResult refused;
    // Refuses the change at position 2 of its batch, with committed left false.
    refused.refused = {{2, QStringLiteral("The part 3 was deleted by another user.")}};
    writeSeed(batches, QStringLiteral("apply-refused"), writeApplyResult(refused));
    writeSeed(batches, QStringLiteral("apply-committed"), writeApplyResult(ApplyResult{true, {}}));
    return 0;
}
