#pragma once

#include "platform/report/definition.h"

namespace tk::client {

// The stock-movement report: A4 landscape, the active company and "Supply Management" as title,
// one group per part (kept on one page where it fits, an outline entry each) with a line per
// movement, and "Page N of M" at the foot of every page. Its datasets are DBP_r_histpart and
// frxDBD_r_corp_ativa.
tk::report::ReportDefinition ppR_r_histpart();

} // namespace tk::client
