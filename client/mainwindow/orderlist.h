#pragma once

#include "platform/ui/grid/datagridcolumn.h"

#include <QList>

namespace tk::client {

class TDtm_Taskarions;

// The columns of the main window's work-order list, in order; the names behind the category and
// status codes come from the module's lists of them.
QList<tk::ui::DataGridColumn> orderListColumns(TDtm_Taskarions& taskarions);

} // namespace tk::client
