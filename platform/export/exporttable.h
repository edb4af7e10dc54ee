#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace tk::exporting {

struct Column
{
    QString caption; // as the header shows it (the field name when the column has no caption)
    QString field;
};

struct Cell
{
    QString text; // what the grid shows: look-up names, picture texts, "True"/"False" for checks
    QVariant value; // the stored value (the code behind a look-up); invalid for NULL
};

// What an export writes: the columns in their order and every row, each with one cell per column.
struct Table
{
    QList<Column> columns;
    QList<QList<Cell>> rows;
};

// The number a cell holds where the grid shows the stored number, so that a worksheet may hold it as
// a number; empty for every other cell (a look-up shows a name for its code and stays text).
std::optional<double> numberOf(const Cell& cell);

} // namespace tk::exporting
