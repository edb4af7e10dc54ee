#pragma once

#include "platform/report/pagemodel.h"

namespace tk::report {

// The texts of the pages as a table: a column for each distinct left edge and a row for each
// distinct top edge, pages one under the other. What the spreadsheet and CSV exports write.
struct Cell
{
    int row = 0;
    int column = 0;
    QString text;
};

struct CellGrid
{
    std::vector<Cell> cells; // by row, then column
    std::vector<int> pageStarts; // the first row of each page
    int rows = 0;
    int columns = 0;
};

CellGrid cellGrid(const PreparedReport& report);

} // namespace tk::report
