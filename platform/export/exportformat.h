#pragma once

#include <QString>
#include <optional>

namespace tk::exporting {

// The numbers are those the export dialog hands over.
enum class ExportFormat { Excel = 1, Html = 2, Text = 3, Xml = 4 };

// Empty for a number that names no format.
std::optional<ExportFormat> exportFormatFromNumber(int number);

// "xlsx", "html", "txt" or "xml".
QString exportExtension(ExportFormat format);

// The file name with its extension replaced by the format's, or the extension added when the name
// has none. Only the last part of the path counts, so dots in folder names are left alone.
QString withExportExtension(const QString& fileName, ExportFormat format);

} // namespace tk::exporting
