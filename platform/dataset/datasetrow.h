#pragma once

#include "platform/dataset/packet.h"

#include <memory>

namespace tk::dataset {

enum class RowStatus { Unmodified, Inserted, Modified, Deleted };

// One cached row of a client dataset with what the change log needs of it: a row changed since it
// was fetched keeps its values as fetched, and the order of its first change orders the batch.
struct DataSetRow
{
    RowValues values; // data fields, then calculated fields
    std::unique_ptr<RowValues> original;
    RowStatus status = RowStatus::Unmodified;
    quint64 changeOrder = 0;
    QString refusal; // the server's message when the last apply refused this row's change

    const RowValues& fetchedValues() const { return original ? *original : values; }
};

} // namespace tk::dataset
