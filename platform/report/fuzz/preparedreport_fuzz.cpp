// A prepared-report file as a user may be handed one. Whatever is refused must be refused with
// ReportError; whatever is read must be saved and read back alike.
#include "platform/fuzzsupport/harness.h"
#include "platform/report/preparedfile.h"
#include "platform/report/reporterror.h"

#include <cstdint>

using namespace tk::report;
using namespace tk::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = writeInput(QStringLiteral("report"), data, size);
    PreparedReport report;
    try {
        report = loadPreparedReport(path);
    } catch (const ReportError&) {
        return 0;
    }
    const QString again = scratchPath(QStringLiteral("again"));
    savePreparedReport(report, again);
    require(loadPreparedReport(again) == report);
    return 0;
}
