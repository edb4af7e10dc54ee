#pragma once

#include "platform/report/pagemodel.h"

namespace tk::report {

// A prepared report kept in a file (CBOR), so that it can be shown, printed or exported again
// without its data. Saving writes a temporary file and renames it; both throw ReportError.
void savePreparedReport(const PreparedReport& report, const QString& path);
// Refuses with "File '<path>' is not a prepared report" anything but what savePreparedReport writes,
// and, once the header has given the page count, a file larger than any report of that many pages:
// such a file is never read whole.
PreparedReport loadPreparedReport(const QString& path);

// The most bytes a prepared report of that many pages takes.
qint64 preparedReportSizeLimit(qint64 pageCount);

} // namespace tk::report
