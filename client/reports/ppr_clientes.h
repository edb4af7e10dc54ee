#pragma once

#include "platform/report/definition.h"

namespace tk::client {

// The client report: the active company and "Client Report" as title, then each client's details, its
// notes and its work orders with their record dates. Its datasets are DBP_clientes (the clients, with
// the nested qry_Order_by_client) and frxDBD_r_corp_ativa.
tk::report::ReportDefinition ppR_Clientes();

} // namespace tk::client
