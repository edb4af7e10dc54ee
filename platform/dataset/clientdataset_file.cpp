#include "platform/dataset/clientdataset.h"
#include "platform/dataset/cborvalues.h"
#include "platform/dataset/dataseterror.h"

#include <QCborValue>
#include <QFile>
#include <QSaveFile>

namespace tk::dataset {

namespace {
const QString kFormatKey = QStringLiteral("format");
const QString kFormat = QStringLiteral("taskarion.dataset");
const QString kVersionKey = QStringLiteral("version");
constexpr qint64 kMaxFileSize = 256 * 1024 * 1024;
} // namespace

// The file is a data packet with a format mark: the rows as they now stand (pending changes
// included, deleted rows left out), every row, filtered or not.
void ClientDataSet::saveToFile(const QString& path) const
{
    requireBrowse("save");
    DataPacket packet;
    packet.fields = m_fields;
    for (const auto& r : m_rows)
        if (r->status != RowStatus::Deleted)
            packet.rows.push_back(r->values);
    QCborMap map = encodePacket(packet);
    map.insert(kFormatKey, kFormat);
    map.insert(kVersionKey, 1);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DataSetError(QStringLiteral("Cannot write file '%1': %2").arg(path, file.errorString()));
    file.write(QCborValue(map).toCbor());
    if (!file.commit())
        throw DataSetError(QStringLiteral("Cannot write file '%1': %2").arg(path, file.errorString()));
}

// The rows of the file replace those of the dataset, which must have the same fields when it has any.
void ClientDataSet::loadFromFile(const QString& path)
{
    requireWritable();
    if (isActive() && m_state != State::Browse)
        throw DataSetError(QStringLiteral("Cannot load the %1 while a row is being edited").arg(label()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataSetError(QStringLiteral("Cannot read file '%1': %2").arg(path, file.errorString()));
    if (file.size() > kMaxFileSize)
        throw DataSetError(QStringLiteral("File '%1' is too large for a dataset file").arg(path));
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(file.readAll(), &error);
    const QCborMap map = value.toMap();
    if (error.error != QCborError::NoError || map.value(kFormatKey).toString() != kFormat)
        throw DataSetError(QStringLiteral("File '%1' is not a dataset file").arg(path));
    if (map.value(kVersionKey).toInteger() != 1)
        throw DataSetError(QStringLiteral("File '%1' has a dataset format this program does not read").arg(path));
    const bool hasFields = !m_fields.isEmpty();
    DataPacket packet;
    try {
        packet = decodePacket(map, hasFields ? &m_fields : nullptr);
    } catch (const DataSetError& e) {
        throw DataSetError(QStringLiteral("File '%1': %2").arg(path, e.message()));
    }
    packet.eof = true;
    openFromPacket(packet, false);
    fireAfterScroll();
}

} // namespace tk::dataset
