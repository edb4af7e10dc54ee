#pragma once

#include "client/editforms/editformshost.h"

#include "platform/ui/forms/entity.h"

namespace tk::client {

// The edit form of every master table, of users and of user types, each ready to plug into its row
// of the main window's entity table.
struct EditForms
{
    tk::ui::EditFormFactory status, orderCategory, part, service, travelRate, client, vendor, partCategory, technician,
        contract, company, user, userType;
};

EditForms editForms(const EditFormsHost& host);

} // namespace tk::client
