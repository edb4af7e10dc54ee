#pragma once

#include <QString>
#include <QStringView>
#include <memory>

namespace tk::exporting {

class ExportTarget;

// The worksheet formats; grids and reports write them through the same writers.
enum class SheetFormat {
    Xlsx, // Excel workbook
    SpreadsheetXml, // Excel's XML spreadsheet
    Csv, // ";"-separated text
    Lotus, // Lotus 1-2-3 .wk1
    Quattro // Quattro Pro for DOS .wq1
};

// What a writer needs to know before the first cell.
struct SheetShape
{
    int rows = 0;
    int columns = 0;
    QString title; // the worksheet's name where the format has one
};

// A worksheet written into a target's temporary file, cell by cell: rows in order, the cells of a
// row from left to right, no cell twice. A text is always written as a text, never as a formula,
// whatever it starts with; where a format cannot hold a character, its writer says what it writes
// instead. Failures raise ExportError.
class SheetWriter
{
public:
    virtual ~SheetWriter() = default;
    virtual void text(int row, int column, QStringView text) = 0;
    // A number, and the text it is shown as, for the formats that hold text only.
    virtual void number(int row, int column, double value, QStringView shown) = 0;
    // Where a printed page ends, for the formats that keep page breaks.
    virtual void pageBreakBefore(int /*row*/) { }
    // Writes what is left; the file is complete after it.
    virtual void finish() = 0;
};

// Raises ExportError when the shape does not fit the format.
std::unique_ptr<SheetWriter> sheetWriter(SheetFormat format, const ExportTarget& target, const SheetShape& shape);

} // namespace tk::exporting
