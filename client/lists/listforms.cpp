/*
 * Builds the factory for each master list from the host. The client, part and company lists get
 * factories that add their own commands, and every other list gets a factory made from its
 * description alone through describedList.
 */
#include "client/lists/listforms.h"

#include "client/lists/listdescriptions.h"

namespace tk::client {

using tk::ui::describedList;

MasterListForms masterListForms(ListsHost& host)
{
    return {.clients = contactListForm(host),
            .technicians = describedList(lists::Form_Search_Tech()),
            .parts = partListForm(host),
            .partCategories = describedList(lists::Form_Search_categopart()),
            .vendors = describedList(lists::Form_Search_vendors()),
            .services = describedList(lists::Form_Search_Services(host)),
            .travelRates = describedList(lists::Form_Search_TravelRates(host)),
            .contracts = describedList(lists::Form_Search_Contrato()),
            .statuses = describedList(lists::Form_status()),
            .orderCategories = describedList(lists::Form_categoria()),
            .users = describedList(lists::Form_Search_users()),
            .userTypes = describedList(lists::Form_Search_TipUsu()),
            .companies = companyListForm(host)};
}

} // namespace tk::client
