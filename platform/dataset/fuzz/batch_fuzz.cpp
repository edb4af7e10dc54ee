// What a provider reads from a peer: a change batch (whole, and with only the key's original values
// kept), a record request's field values; and what the client reads back, an apply result. Whatever is
// refused must be refused with DataSetError; a change names only fields of the provider, each once.
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/fuzz/fuzzfields.h"
#include "platform/dataset/packet.h"

#include <QSet>
#include <cstdint>

using namespace tk::dataset;

namespace {

void requireFieldsOnce(const FieldValues& values, const Fields& fields)
{
    QSet<int> named;
    for (int i = 0; i < values.count(); ++i) {
        const int f = fields.indexOf(values.nameAt(i));
        fuzz::require(f >= 0 && !fields.at(f).isDataSet() && !named.contains(f));
        named.insert(f);
    }
}

void readBatch(const QByteArray& bytes, const Fields& fields, const QStringList* originals)
{
    try {
        const QList<Change> changes = readDelta(bytes, fields, originals);
        for (const Change& c : changes) {
            requireFieldsOnce(c.oldValues, fields);
            requireFieldsOnce(c.newValues, fields);
            if (originals)
                for (const QString& name : c.oldValues.names())
                    fuzz::require(originals->contains(name, Qt::CaseInsensitive));
        }
        const QList<Change> again = readDelta(writeDelta(fields, changes), fields, originals);
        fuzz::require(again.size() == changes.size());
    } catch (const DataSetError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Fields fields = fuzz::everyKindOfField();
    static const QStringList key{QStringLiteral("C_CodWork")};
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readBatch(bytes, fields, nullptr);
    readBatch(bytes, fields, &key);
    try {
        requireFieldsOnce(readFieldValues(bytes, fields, QStringLiteral("dsp_works")), fields);
    } catch (const DataSetError&) {
    }
    try {
        const ApplyResult result = readApplyResult(bytes);
        const ApplyResult again = readApplyResult(writeApplyResult(result));
        fuzz::require(again.committed == result.committed && again.refused.size() == result.refused.size());
    } catch (const DataSetError&) {
    }
    return 0;
}
