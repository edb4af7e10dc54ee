#pragma once

#include "platform/ui/forms/entity.h"

namespace tk::client {

class ListsHost;

// The list form of each entity of master data, ready to plug into the entity table. The client,
// part and company lists carry commands of their own beside the shared ones.
struct MasterListForms
{
    tk::ui::ListFormFactory clients;
    tk::ui::ListFormFactory technicians;
    tk::ui::ListFormFactory parts;
    tk::ui::ListFormFactory partCategories;
    tk::ui::ListFormFactory vendors;
    tk::ui::ListFormFactory services;
    tk::ui::ListFormFactory travelRates;
    tk::ui::ListFormFactory contracts;
    tk::ui::ListFormFactory statuses;
    tk::ui::ListFormFactory orderCategories;
    tk::ui::ListFormFactory users;
    tk::ui::ListFormFactory userTypes;
    tk::ui::ListFormFactory companies;
};

MasterListForms masterListForms(ListsHost& host);

// The lists with commands of their own (listextras.cpp).
tk::ui::ListFormFactory contactListForm(ListsHost& host);
tk::ui::ListFormFactory partListForm(ListsHost& host);
tk::ui::ListFormFactory companyListForm(ListsHost& host);

} // namespace tk::client
