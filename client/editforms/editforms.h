#pragma once

#include "client/editforms/editformshost.h"

#include "platform/ui/forms/entity.h"

namespace tk::client {

// The master-data edit forms that add behaviour of their own to their descriptions (masterforms.h):
// the part form adds a category or a vendor from its look-up boxes, the client form writes to its
// e-mail address, the company form loads and clears its logo. The other forms are their descriptions
// alone.
tk::ui::EditFormFactory partFormFactory(const EditFormsHost& host);
tk::ui::EditFormFactory clientFormFactory(const EditFormsHost& host);
tk::ui::EditFormFactory companyFormFactory();

} // namespace tk::client
