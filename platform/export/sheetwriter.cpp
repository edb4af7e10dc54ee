/*
 * Picks the writer of a sheet format; Lotus and Quattro share one writer, told apart by its last
 * argument.
 */
#include "platform/export/sheetwriter.h"

#include "platform/export/sheetwriters.h"

namespace tk::exporting {

std::unique_ptr<SheetWriter> sheetWriter(SheetFormat format, const ExportTarget& target, const SheetShape& shape)
{
    switch (format) {
    case SheetFormat::Xlsx: return xlsxWriter(target, shape);
    case SheetFormat::SpreadsheetXml: return spreadsheetXmlWriter(target, shape);
    case SheetFormat::Csv: return csvWriter(target, shape);
    case SheetFormat::Lotus: return worksheetWriter(target, shape, false);
    case SheetFormat::Quattro: return worksheetWriter(target, shape, true);
    }
    // Reached only for a value outside the enumerators, giving a null pointer.
    return {};
}

} // namespace tk::exporting
