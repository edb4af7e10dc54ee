// A dataset file as a user may be handed one, loaded by a dataset of its own fields and by one that
// takes the file's. Whatever is refused must be refused with DataSetError.
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/fuzz/fuzzfields.h"
#include "platform/fuzzsupport/harness.h"

#include <QCoreApplication>
#include <cstdint>

using namespace tk::dataset;

namespace {

void load(ClientDataSet& dataSet, const QString& path)
{
    try {
        dataSet.loadFromFile(path);
        fuzz::require(dataSet.isActive() && dataSet.changeCount() == 0);
        for (dataSet.first(); !dataSet.eof(); dataSet.next())
            for (int f = 0; f < dataSet.fields().count(); ++f)
                (void)dataSet.value(f);
    } catch (const DataSetError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = tk::fuzz::writeInput(QStringLiteral("dataset"), data, size);
    ClientDataSet own;
    own.createDataSet(fuzz::everyKindOfField());
    load(own, path);
    ClientDataSet fresh;
    load(fresh, path);
    return 0;
}
