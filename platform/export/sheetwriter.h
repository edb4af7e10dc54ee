#pragma once

#include "platform/values/shownvalue.h"

#include <QSizeF>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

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
    // How the worksheet prints, for the formats that keep it; empty where the format's own defaults do.
    QSizeF paper; // mm, wider than high for landscape
    std::vector<double> columnWidths; // mm
    std::vector<double> rowHeights; // mm
};

// How a cell looks where the format keeps it.
struct CellLook
{
    std::optional<quint32> fill; // 0xRRGGBB
    int columns = 1; // the columns it covers, itself and the empty ones right of it
    QString font; // its font's family; empty for the format's own
    double pointSize = 0;
    bool bold = false;
    // Left, centred or right, at the top of the cell; the format's own for none.
    std::optional<Qt::Alignment> align;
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
    // A number or a date, and the text it is shown as. The formats that keep numbers show them as
    // the value says; one that cannot show a date as a date, or that holds text only, writes the text.
    virtual void number(int row, int column, const values::ShownValue& value, QStringView shown) = 0;
    // Where a printed page ends, for the formats that keep page breaks. Called before the first cell.
    virtual void pageBreakBefore(int /*row*/) { }
    // How the cells written next look, for the formats that keep it.
    virtual void setLook(const CellLook& /*look*/) { }
    // A cell with nothing in it but its fill.
    virtual void blank(int /*row*/, int /*column*/) { }
    // Writes what is left; the file is complete after it.
    virtual void finish() = 0;
};

// Raises ExportError when the shape does not fit the format.
std::unique_ptr<SheetWriter> sheetWriter(SheetFormat format, const ExportTarget& target, const SheetShape& shape);

} // namespace tk::exporting
