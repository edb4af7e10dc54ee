#pragma once

#include "platform/ui/forms/listform.h"

namespace tk::client {

class ListsHost;

// The description of each list of master data: window, columns, what Select returns, how it loads.
namespace lists {

tk::ui::ListFormDescription Form_Search_Contact(ListsHost& host);
tk::ui::ListFormDescription Form_Search_Tech();
tk::ui::ListFormDescription Form_Search_users();
tk::ui::ListFormDescription Form_Search_TipUsu();
tk::ui::ListFormDescription Form_Search_vendors();

tk::ui::ListFormDescription Form_Search_part(ListsHost& host);
tk::ui::ListFormDescription Form_Search_categopart();
tk::ui::ListFormDescription Form_Search_Services(ListsHost& host);
tk::ui::ListFormDescription Form_Search_TravelRates(ListsHost& host);
tk::ui::ListFormDescription Form_Search_Contrato();
tk::ui::ListFormDescription Form_Search_Corporate(ListsHost& host);

// The status and work-order category lists: plain lists without pick mode.
tk::ui::ListFormDescription Form_status();
tk::ui::ListFormDescription Form_categoria();

} // namespace lists
} // namespace tk::client
