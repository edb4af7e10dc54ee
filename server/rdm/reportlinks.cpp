/*
 * Links the work-order report's queries as master and detail: items hang under work orders by the
 * work code, and service and supply lines hang under items by order and item.
 */
#include "server/rdm/rdm_taskarions.h"

namespace tk::server {

std::vector<DetailLink> TRdm_Taskarions::detailLinks()
{
    const QList<std::pair<QString, QString>> itemKey{{"c_codorder", "c_codorder"}, {"c_seqitem", "c_seqitem"}};
    return {{&qry_r_taskarions, &qry_r_items, "qry_r_items", {{"C_CodWork", "C_codwork"}}},
            {&qry_r_items, &qry_r_workservices, "qry_r_workservices", itemKey},
            {&qry_r_items, &qry_r_suplies, "qry_r_suplies", itemKey}};
}

} // namespace tk::server
