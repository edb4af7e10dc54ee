#pragma once

#include "platform/report/exports/exporter.h"
#include "platform/report/pagemodel.h"

class QWidget;

namespace tk::client {

// The export filters the work-order report's preview offers.
const std::vector<tk::report::ExportFormat>& orderReportExports();

// The print-to-file devices of the client report: pages as HTML and XHTML, RTF, worksheets, pictures,
// PDF and text for a matrix printer.
const std::vector<tk::report::ExportFormat>& clientReportDevices();

// Shows a prepared report in a modal preview of its own, offering the given exports.
void showReportPreview(tk::report::PreparedReport report, const std::vector<tk::report::ExportFormat>& exports,
                       QWidget* parent);

} // namespace tk::client
