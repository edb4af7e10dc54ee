#pragma once

#include <QString>

class QWidget;

namespace tk::ui {
class DataGrid;
}

namespace tk::client {

// Shows "Print to File" over `over`; true with the format (1 Excel, 2 HTML, 3 text, 4 XML) and the
// file name when the user confirmed a file.
bool AskExportTarget(QWidget* over, int& format, QString& fileName);

// Writes what the grid shows (its visible columns, every row of its list, fetched whole first) to
// the file the user picks, in the format picked, the file name taking that format's extension. The
// wait window shows meanwhile. A cancelled choice ends with a silent abort; a file that cannot be
// written is shown in a warning box and ends with a silent abort, leaving no file behind.
void ExportGrid(tk::ui::DataGrid& grid, QWidget* over);

} // namespace tk::client
