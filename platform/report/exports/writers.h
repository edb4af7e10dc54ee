#pragma once

#include "platform/report/exports/exporter.h"
#include "platform/report/exports/outputset.h"

#include "platform/export/sheetwriter.h"

namespace tk::report {

// One writer per format family; each returns false when the progress callback cancelled.
struct ExportJob
{
    const PreparedReport& report;
    OutputSet& out;
    QStringList targets; // one per file the format writes
    const ExportProgress& progress;
    bool step(int done) const { return !progress || progress(done, report.pageCount()); }
};

bool writePdf(const ExportJob& job);
bool writePictures(const ExportJob& job, ExportFormat format);
bool writeHtml(const ExportJob& job);
// One file per page, linked to the pages before and after it; as XHTML when asked.
bool writeHtmlPages(const ExportJob& job, bool xhtml);
bool writeRtf(const ExportJob& job);
// The page texts as a worksheet: Excel, XML spreadsheet, CSV, Lotus or Quattro.
bool writeSheet(const ExportJob& job, exporting::SheetFormat format);
bool writeText(const ExportJob& job, bool matrix);

// Escapes for the markup formats.
QString htmlEscaped(const QString& text);
QString rtfEscaped(const QString& text);

} // namespace tk::report
