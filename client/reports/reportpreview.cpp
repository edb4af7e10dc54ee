/*
 * Holds the two fixed lists of export formats that the client reports offer, and opens a prepared
 * report in a modal preview limited to a given list. The lists are function-local statics, built
 * once on the first call and returned by reference, so callers can keep them or compare them.
 */
#include "client/reports/reportpreview.h"

#include "platform/report/widgets/previewdialog.h"
#include "platform/ui/modal.h"

namespace tk::client {

using tk::report::ExportFormat;

const std::vector<ExportFormat>& orderReportExports()
{
    static const std::vector<ExportFormat> formats{
        ExportFormat::MatrixText, ExportFormat::Html, ExportFormat::Xlsx, ExportFormat::SpreadsheetXml,
        ExportFormat::Rtf,        ExportFormat::Bmp,  ExportFormat::Jpeg, ExportFormat::Tiff,
        ExportFormat::Gif,        ExportFormat::Pdf,  ExportFormat::Text, ExportFormat::Csv};
    return formats;
}

const std::vector<ExportFormat>& clientReportDevices()
{
    static const std::vector<ExportFormat> formats{
        ExportFormat::HtmlPages, ExportFormat::XhtmlPages, ExportFormat::Rtf, ExportFormat::Lotus,
        ExportFormat::Quattro,   ExportFormat::Xlsx,       ExportFormat::Bmp, ExportFormat::Jpeg,
        ExportFormat::Tiff,      ExportFormat::Gif,        ExportFormat::Pdf, ExportFormat::MatrixText};
    return formats;
}

void showReportPreview(tk::report::PreparedReport report, const std::vector<ExportFormat>& exports, QWidget* parent)
{
    // The preview takes the report by move; the preview and its report live only until runModal
    // returns.
    tk::report::PreviewDialog preview(std::move(report), parent);
    preview.setExportFormats(exports);
    tk::ui::runModal(preview);
}

} // namespace tk::client
