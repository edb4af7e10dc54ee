#pragma once

#include "platform/report/pagemodel.h"

#include <functional>

namespace tk::report {

enum class ExportFormat {
    Pdf,
    Bmp,
    Jpeg,
    Tiff,
    Gif,
    Html,
    HtmlPages,
    XhtmlPages,
    Rtf,
    Xlsx,
    SpreadsheetXml,
    Csv,
    Text,
    MatrixText,
    Lotus,
    Quattro
};

struct ExportFormatInfo
{
    ExportFormat format;
    QString name; // for the preview's menu and file dialog
    QString suffix;
};
const std::vector<ExportFormatInfo>& exportFormats();

// Told after each page; returning false cancels the export.
using ExportProgress = std::function<bool(int done, int total)>;

// Writes a prepared report into `path` (pictures and HTML pages: one file per page, the second and
// later beside it as name_2.ext, ...). Returns false when cancelled, with nothing written; throws
// ReportError when the target cannot be written, leaving no part of a file behind.
bool exportReport(const PreparedReport& report, ExportFormat format, const QString& path,
                  const ExportProgress& progress = {});

// The files an export of `pages` pages writes to `path`.
QStringList exportFileNames(ExportFormat format, const QString& path, int pages);

} // namespace tk::report
