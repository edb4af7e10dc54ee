#include "platform/dataset/cborvalues.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/dataseterror.h"

#include <QFile>
#include <QSaveFile>

namespace tk::dataset {

namespace {
const QString kFormat = QStringLiteral("taskarion.dataset");
constexpr qint64 kMaxFileSize = 256 * 1024 * 1024;
} // namespace

// The file is a data packet with a format mark: the rows as they now stand (pending changes
// included, deleted rows left out), every row, filtered or not.
void ClientDataSet::saveToFile(const QString& path) const
{
    requireBrowse("save");
    std::vector<RowValues> rows;
    for (const auto& r : m_rows)
        if (r->status != RowStatus::Deleted)
            rows.push_back(r->values);
    PacketInfo info;
    info.format = kFormat;
    info.version = 1;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DataSetError(QStringLiteral("Cannot write file '%1': %2").arg(path, file.errorString()));
    file.write(writePacket(m_fields, rows, info));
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
    const QByteArray bytes = file.readAll();
    const bool hasFields = !m_fields.isEmpty();
    DataPacket packet;
    PacketInfo info;
    QString failure;
    try {
        packet = readPacket(bytes, hasFields ? &m_fields : nullptr, &info);
    } catch (const DataSetError& e) {
        failure = e.message();
    }
    // The mark (written first) is judged first: a file of another kind is that, whatever it holds.
    if (info.format != kFormat)
        throw DataSetError(QStringLiteral("File '%1' is not a dataset file").arg(path));
    if (info.version != 1)
        throw DataSetError(QStringLiteral("File '%1' has a dataset format this program does not read").arg(path));
    if (!failure.isNull())
        throw DataSetError(QStringLiteral("File '%1': %2").arg(path, failure));
    packet.eof = true;
    openFromPacket(std::move(packet), false);
    fireAfterScroll();
}

} // namespace tk::dataset
