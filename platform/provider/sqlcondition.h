#pragma once

#include "platform/dataset/fielddef.h"

#include <QString>

namespace tk::dataset {

// A NULL-safe equality test of a column with a named parameter. Dates and date-times compare as
// moments, so a value stored without milliseconds still equals the same moment sent back.
QString sqlEquals(const QString& quotedColumn, ValueKind kind, const QString& param);

} // namespace tk::dataset
