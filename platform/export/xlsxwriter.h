#pragma once

namespace tk::exporting {

class ExportTarget;
struct Table;

// An Excel workbook of one worksheet: the captions in the first row, then one row per table row.
// A cell whose stored value is a number shown as a number is written as that number; every other
// cell as a string, so a text such as "=1+1" is never taken for a formula. A string longer than a
// cell holds (32,767 characters) is cut to that length.
void writeXlsx(const Table& table, const ExportTarget& target);

} // namespace tk::exporting
