#include "platform/export/exportwriter.h"

#include "platform/export/exporttarget.h"
#include "platform/export/textwriters.h"
#include "platform/export/xlsxwriter.h"

namespace tk::exporting {

void writeExport(const Table& table, ExportFormat format, const QString& fileName)
{
    ExportTarget target(fileName);
    switch (format) {
    case ExportFormat::Excel: writeXlsx(table, target); break;
    case ExportFormat::Html: writeHtml(table, target); break;
    case ExportFormat::Text: writeText(table, target); break;
    case ExportFormat::Xml: writeXml(table, target); break;
    }
    target.commit();
}

} // namespace tk::exporting
