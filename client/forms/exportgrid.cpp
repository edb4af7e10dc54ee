/*
 * Exports a grid's rows to a file. It asks the user for a format number and a file name, turns the
 * number into an export format, then writes the grid's rows inside a processing scope. A cancelled
 * dialog ends with a silent abort. An export error is caught inside the row callback and kept,
 * then shown as a warning only after the scope has closed, followed by a silent abort.
 */
#include "client/forms/exportgrid.h"

#include "client/forms/form_print.h"
#include "client/forms/form_processing.h"

#include "platform/export/exporterror.h"
#include "platform/export/exportwriter.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modal.h"
#include "platform/ui/silentabort.h"

namespace tk::client {

bool AskExportTarget(QWidget* over, int& format, QString& fileName)
{
    TForm_print dialog(over);
    tk::ui::runModal(dialog);
    if (!dialog.Confirmed())
        return false;
    format = dialog.ExportFormat();
    fileName = dialog.ExportFileName();
    return true;
}

void ExportGrid(tk::ui::DataGrid& grid, QWidget* over)
{
    int number = 0;
    QString fileName;
    if (!AskExportTarget(over, number, fileName))
        tk::ui::abortSilently();
    const auto format = exporting::exportFormatFromNumber(number);
    // A number with no matching format returns without writing anything and without a message.
    if (!format)
        return;

    QString failure;
    {
        ProcessingScope processing(over);
        grid.exportRows([&](const tk::ui::GridExport& rows) {
            try {
                exporting::writeExport(rows, *format, exporting::withExportExtension(fileName, *format));
            } catch (const exporting::ExportError& e) {
                failure = e.message();
            }
        });
    }
    if (!failure.isEmpty()) {
        tk::ui::showMessage(failure, tk::ui::MessageType::Warning);
        tk::ui::abortSilently();
    }
}

} // namespace tk::client
