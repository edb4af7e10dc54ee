#pragma once

#include "platform/datasetwidgets/gridcolumn.h"

#include <QIcon>

namespace tk::ui {

// A column of a DataGrid: what it shows (the model's column description) and how it sits in the grid.
//   {GridColumn::plain("C_CodWork", "Taskarion"), 86}, DataGridColumn::hidden("C_CodCli")
struct DataGridColumn
{
    DataGridColumn(dataset::GridColumn column, int width = 0, Qt::Alignment alignment = {}, QIcon headerIcon = {})
        : column(std::move(column))
        , width(width)
        , alignment(alignment)
        , headerIcon(std::move(headerIcon))
    {
    }

    // Kept in the view (for look-ups and the owner's reads) but not shown nor exported.
    static DataGridColumn hidden(const QString& field)
    {
        DataGridColumn c(dataset::GridColumn::plain(field));
        c.visible = false;
        return c;
    }

    dataset::GridColumn column;
    int width = 0; // pixels at 96 dpi; 0 sizes the column to its content
    Qt::Alignment alignment = {}; // none: numbers to the right, everything else to the left
    QIcon headerIcon;
    bool visible = true;
};

} // namespace tk::ui
