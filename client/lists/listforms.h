#pragma once

#include "platform/ui/forms/entity.h"

namespace tk::client {

class ListsHost;

// The lists that carry commands of their own beside the shared ones: the client list prints a
// client, the part list moves stock, the company list chooses the active company. The other lists
// are their descriptions alone (listdescriptions.h).
tk::ui::ListFormFactory contactListForm(ListsHost& host);
tk::ui::ListFormFactory partListForm(ListsHost& host);
tk::ui::ListFormFactory companyListForm(ListsHost& host);

} // namespace tk::client
