// A prepared-report file as a user may be handed one. Whatever is refused must be refused with
// ReportError; whatever is read must be saved and read back alike.
#include "platform/report/preparedfile.h"
#include "platform/report/reporterror.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

using namespace tk::report;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            __builtin_trap();
    }
    PreparedReport report;
    try {
        report = loadPreparedReport(path);
    } catch (const ReportError&) {
        return 0;
    }
    const QString again = folder.filePath(QStringLiteral("again"));
    savePreparedReport(report, again);
    if (!(loadPreparedReport(again) == report))
        __builtin_trap();
    return 0;
}
