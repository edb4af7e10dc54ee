#pragma once

#include "client/editforms/editformshost.h"

#include "platform/ui/forms/editform.h"

namespace tk::client {

// The descriptions of the master-data edit forms: names, caption, size, tab and fields in the order
// of their layout. The part, client and company forms add behaviour of their own (editforms.cpp).
tk::ui::EditFormDescription statusForm();
tk::ui::EditFormDescription orderCategoryForm();
tk::ui::EditFormDescription partForm(const EditFormsHost& host);
tk::ui::EditFormDescription serviceForm();
tk::ui::EditFormDescription travelRateForm();
tk::ui::EditFormDescription clientForm(const EditFormsHost& host);
tk::ui::EditFormDescription vendorForm();
tk::ui::EditFormDescription partCategoryForm();
tk::ui::EditFormDescription technicianForm(const EditFormsHost& host);
tk::ui::EditFormDescription contractForm();
tk::ui::EditFormDescription companyForm();

} // namespace tk::client
