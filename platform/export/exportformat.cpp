/*
 * Maps the dialog's numbers to formats, each format to its file extension, and a file name to one
 * that carries that extension.
 */
#include "platform/export/exportformat.h"

namespace tk::exporting {

std::optional<ExportFormat> exportFormatFromNumber(int number)
{
    switch (number) {
    case int(ExportFormat::Excel):
    case int(ExportFormat::Html):
    case int(ExportFormat::Text):
    // Only the four enumerator values convert; any other number, such as 0 or 5, gives nullopt.
    case int(ExportFormat::Xml): return ExportFormat(number);
    default: return std::nullopt;
    }
}

QString exportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Excel: return QStringLiteral("xlsx");
    case ExportFormat::Html: return QStringLiteral("html");
    case ExportFormat::Text: return QStringLiteral("txt");
    case ExportFormat::Xml: return QStringLiteral("xml");
    }
    // Reached only for a value outside the enumerators; the extension is then empty.
    return {};
}

QString withExportExtension(const QString& fileName, ExportFormat format)
{
    const qsizetype nameStart = fileName.lastIndexOf(u'/') + 1;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot counts only inside the last path part: "a.b/report" has its dot at 1, before nameStart
    // 4, so it becomes "a.b/report.xlsx", while "out/list.csv" becomes "out/list.txt" for Text.
    const QString stem = dot >= nameStart ? fileName.left(dot) : fileName;
    return stem + u'.' + exportExtension(format);
}

} // namespace tk::exporting
