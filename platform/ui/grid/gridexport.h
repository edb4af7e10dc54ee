#pragma once

#include "platform/export/exporttable.h"

#include <functional>

namespace tk::ui {

// The visible columns in their on-screen order and every row of the selection in display order:
// the table the export writers take.
using GridExportColumn = exporting::Column;
using GridExportCell = exporting::Cell;
using GridExport = exporting::Table;

using GridExportReceiver = std::function<void(const GridExport&)>;

} // namespace tk::ui
