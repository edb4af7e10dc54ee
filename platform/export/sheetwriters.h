#pragma once

#include "platform/export/sheetwriter.h"

namespace tk::exporting {

// The writer of each worksheet format, as sheetWriter() picks them.
std::unique_ptr<SheetWriter> xlsxWriter(const ExportTarget& target, const SheetShape& shape);
std::unique_ptr<SheetWriter> spreadsheetXmlWriter(const ExportTarget& target, const SheetShape& shape);
std::unique_ptr<SheetWriter> csvWriter(const ExportTarget& target, const SheetShape& shape);
std::unique_ptr<SheetWriter> worksheetWriter(const ExportTarget& target, const SheetShape& shape, bool quattro);

} // namespace tk::exporting
