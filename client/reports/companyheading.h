#pragma once

#include "platform/report/definition.h"

namespace tk::client {

// The active company at the head of a report: its logo at the left, its name in bold and its
// details growing below the name, read from the report dataset frxDBD_r_corp_ativa. Empty when no
// company is active.
std::vector<tk::report::ReportObject> companyHeading(double width);

} // namespace tk::client
