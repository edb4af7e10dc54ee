#pragma once

#include "platform/report/pagemodel.h"

namespace tk::report {

// A prepared report kept in a file (CBOR), so that it can be shown, printed or exported again
// without its data. Saving writes a temporary file and renames it; both throw ReportError.
void savePreparedReport(const PreparedReport& report, const QString& path);
PreparedReport loadPreparedReport(const QString& path);

} // namespace tk::report
