#pragma once

#include "platform/report/definition.h"

namespace tk::client {

// The work-order report: the active company as title, then each work order with its items, their
// service and part lines, an item summary and a work-order summary. Its datasets are
// frxDBDts_r_taskarions (the orders, with their nested items and lines) and frxDBD_r_corp_ativa.
tk::report::ReportDefinition frxReport1();

} // namespace tk::client
