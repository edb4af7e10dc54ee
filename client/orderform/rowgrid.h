#pragma once

#include "platform/ui/grid/datagridcolumn.h"

#include <QString>

class QPushButton;
class QWidget;

namespace tk::dataset {
class ClientDataSet;
}
namespace tk::ui {
class DataGrid;
}

namespace tk::client {

class OrderFormHost;

// The rows below a work order or an item as their forms list them: a read-only grid with a
// "Print Grid" entry in its menu, and "&Add", "&Edit", "&Delete" beside it. Enter or a double click
// in the grid clicks "&Edit".
struct RowGrid
{
    struct Names
    {
        const char* grid;
        const char* printGrid; // the menu entry
        const char* add;
        const char* edit;
        const char* remove;
        QString addHint{};
        QString editHint{};
    };

    RowGrid(tk::dataset::ClientDataSet& dataSet, const QList<tk::ui::DataGridColumn>& columns, const Names& names,
            OrderFormHost& host, QWidget* page);

    tk::ui::DataGrid* grid;
    QPushButton* add;
    QPushButton* edit;
    QPushButton* remove;
};

} // namespace tk::client
