#include "platform/report/exports/cellgrid.h"
#include "platform/report/exports/writers.h"

#include "platform/export/plainnumber.h"

namespace tk::report {

// A cell whose text is a plain number is written as that number; every other as its text.
bool writeSheet(const ExportJob& job, exporting::SheetFormat format)
{
    const CellGrid grid = cellGrid(job.report);
    if (!job.step(job.report.pageCount()))
        return false;
    const auto sheet =
        exporting::sheetWriter(format, job.out.add(job.targets.first()), {grid.rows, grid.columns, job.report.title});
    for (size_t p = 1; p < grid.pageStarts.size(); ++p)
        sheet->pageBreakBefore(grid.pageStarts[p]);
    for (const Cell& cell : grid.cells) {
        double number = 0;
        if (exporting::isPlainNumber(cell.text, &number))
            sheet->number(cell.row, cell.column, number, cell.text);
        else
            sheet->text(cell.row, cell.column, cell.text);
    }
    sheet->finish();
    return true;
}

} // namespace tk::report
