#include "platform/report/exports/cellgrid.h"
#include "platform/report/exports/writers.h"

#include "platform/export/plainnumber.h"

namespace tk::report {

namespace {

// The decimals a plain number text shows ("10.50": 2).
int decimalsShown(QStringView text)
{
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : int(text.size() - point - 1);
}

} // namespace

// A text that shows a number or a date is written as that value, shown as the page shows it. Only
// the Excel formats take a text that reads as a plain number for that number; the others keep every
// other text as it stands, a zip code's leading zero included.
bool writeSheet(const ExportJob& job, exporting::SheetFormat format)
{
    using exporting::SheetFormat;
    const CellGrid grid = cellGrid(job.report);
    if (!job.step(job.report.pageCount()))
        return false;
    exporting::SheetShape shape;
    shape.rows = grid.rows;
    shape.columns = grid.columns;
    shape.title = job.report.title;
    if (!job.report.pages.empty())
        shape.paper = job.report.pages.front().size;
    shape.columnWidths = grid.columnWidths;
    shape.rowHeights = grid.rowHeights;
    const auto sheet = exporting::sheetWriter(format, job.out.add(job.targets.first()), shape);
    for (size_t p = 1; p < grid.pageStarts.size(); ++p)
        sheet->pageBreakBefore(grid.pageStarts[p]);
    const bool numberTexts = format == SheetFormat::Xlsx || format == SheetFormat::SpreadsheetXml;
    for (const Cell& cell : grid.cells) {
        sheet->setLook(cell.look);
        double number = 0;
        if (cell.text.isEmpty())
            sheet->blank(cell.row, cell.column);
        else if (cell.value.kind != values::ShownValue::Kind::None)
            sheet->number(cell.row, cell.column, cell.value, cell.text);
        else if (numberTexts && exporting::isPlainNumber(cell.text, &number))
            sheet->number(cell.row, cell.column, values::ShownValue::number(number, decimalsShown(cell.text)),
                          cell.text);
        else
            sheet->text(cell.row, cell.column, cell.text);
    }
    sheet->finish();
    return true;
}

} // namespace tk::report
