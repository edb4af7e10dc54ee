#pragma once

#include "platform/report/pagemodel.h"

#include "platform/export/sheetwriter.h"

namespace tk::report {

// The texts of the pages as a table: a column for each distinct left edge and a row for each
// distinct top edge, pages one under the other. What the spreadsheet and CSV exports write.
struct Cell
{
    int row = 0;
    int column = 0;
    QString text; // empty for a cell that only shows the background of a box or text over it
    values::ShownValue value;
    // Its fill, its font, and the empty columns up to the right edge of its text that it spans.
    exporting::CellLook look;
};

struct CellGrid
{
    std::vector<Cell> cells; // by row, then column
    std::vector<int> pageStarts; // the first row of each page
    int rows = 0;
    int columns = 0;
    // In mm, so that the table prints as the pages: each column as wide as from its left edge to the
    // next one's (the last to the right edge of its widest text), each row as high as from its top
    // to the next row's (a page's last to the bottom of its lowest text).
    std::vector<double> columnWidths;
    std::vector<double> rowHeights;
};

CellGrid cellGrid(const PreparedReport& report);

} // namespace tk::report
