/*
 * Forwards the main window's grid export and processing indicator to the client functions of the
 * same names, passing the window along.
 */
#include "client/mainwindow/form_principal.h"

#include "client/forms/exportgrid.h"
#include "client/forms/form_processing.h"

namespace tk::client {

void TForm_Principal::ExportGrid(tk::ui::DataGrid& grid) { tk::client::ExportGrid(grid, this); }

void TForm_Principal::ShowProcessing(bool show) { tk::client::ShowProcessing(show, this); }

} // namespace tk::client
