/*
 * Builds the grid and button row that list the rows below an order or an item. A DataGrid is bound
 * to the dataset, and Add, Edit and Delete buttons sit below it. A popup menu's Print Grid entry
 * hands the grid to the host for export. The caller connects the buttons; the only wiring made
 * here is row activation clicking Edit, and everything is parented to and laid out on page.
 */
#include "client/orderform/rowgrid.h"

#include "client/orderform/orderformhost.h"

#include "platform/ui/grid/datagrid.h"
#include "platform/ui/guard.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace tk::client {

namespace {

QPushButton* button(const char* name, const QString& caption, const QString& hint, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    // autoDefault is off, so Enter in the dialog never clicks a grid button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

RowGrid::RowGrid(tk::dataset::ClientDataSet& dataSet, const QList<tk::ui::DataGridColumn>& columns, const Names& names,
                 OrderFormHost& host, QWidget* page)
    : grid(new tk::ui::DataGrid(page))
    , add(button(names.add, QStringLiteral("&Add"), names.addHint, page))
    , edit(button(names.edit, QStringLiteral("&Edit"), names.editHint, page))
    , remove(button(names.remove, QStringLiteral("&Delete"), {}, page))
{
    grid->setObjectName(QString::fromLatin1(names.grid));
    grid->setDataSet(&dataSet, columns);
    // The lambdas capture copies of the pointers rather than this, since a RowGrid may be a local
    // that is gone once its page is built, as in TForm_taskarion::buildOrderPage.
    QPushButton* editButton = edit;
    QObject::connect(grid, &tk::ui::DataGrid::rowActivated, editButton, [editButton] { editButton->click(); });

    auto* menu = new QMenu(grid);
    QAction* print = menu->addAction(QStringLiteral("Print Grid"));
    print->setObjectName(QString::fromLatin1(names.printGrid));
    tk::ui::DataGrid* shown = grid;
    QObject::connect(print, &QAction::triggered, grid,
                     tk::ui::guarded([&host, shown] { host.ExportGrid(*shown); }, "RowGrid.PrintGrid"));
    grid->setPopupMenu(menu);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(edit);
    buttons->addWidget(remove);
    buttons->addStretch();
    // This installs page's layout, so page must not have one yet.
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
}

} // namespace tk::client
