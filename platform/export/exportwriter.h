#pragma once

#include "platform/export/exportformat.h"

#include <QString>

namespace tk::exporting {

struct Table;

// Writes the table in the format to exactly fileName (see withExportExtension for the name a user
// expects), through a temporary file renamed at the end: a failed export leaves no half file and an
// older file of that name as it was. Raises ExportError with a message for the user.
void writeExport(const Table& table, ExportFormat format, const QString& fileName);

} // namespace tk::exporting
