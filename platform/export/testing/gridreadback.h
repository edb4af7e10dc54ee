#pragma once

#include "platform/export/exportformat.h"
#include "platform/testsupport/readers.h"

#include <QString>

// What the tests of everything that exports write and read back with readers nobody here wrote.
namespace tk::exporting::testing {

// A description of 2,000 characters: numbered phrases ("Line 001 of the description, ...") ending
// in a full stop; phrase holds a %1 for the number.
QString longDescription(const QString& phrase);

// A grid export as the reader of its format reads it, the caption line first: Excel and HTML by the
// office suite's spreadsheet, XML by an XML parser, text by the word processor (a line per row, a
// tab between cells). The HTML is checked by tidy and the XML by xmllint first, as test failures.
tk::testing::Sheet readGridFile(const QString& file, ExportFormat format);

// The texts of the sheet's first line.
QStringList captionsOf(const tk::testing::Sheet& sheet);

} // namespace tk::exporting::testing
