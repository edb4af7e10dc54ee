/*
 * Maps each export format to its menu name and file suffix, works out which files an export
 * writes, and hands the job to the writer for its format. exportReport wraps writeFiles, which
 * builds one OutputSet and an ExportJob holding the report, that set, the target names and the
 * progress callback, then calls exactly one writer. The set is committed only when that writer
 * returns true. An exporting::ExportError raised while writing or committing becomes a ReportError
 * that names the path.
 */
#include "platform/report/exports/exporter.h"
#include "platform/report/exports/writers.h"
#include "platform/report/reporterror.h"

#include "platform/export/exporterror.h"

#include <QFileInfo>

namespace tk::report {

const std::vector<ExportFormatInfo>& exportFormats()
{
    // Built on the first call and shared by every later one. Html and HtmlPages share the suffix
    // html, so a suffix alone does not tell the format.
    static const std::vector<ExportFormatInfo> formats{
        {ExportFormat::Pdf, QStringLiteral("PDF file"), QStringLiteral("pdf")},
        {ExportFormat::Bmp, QStringLiteral("BMP pictures"), QStringLiteral("bmp")},
        {ExportFormat::Jpeg, QStringLiteral("JPEG pictures"), QStringLiteral("jpg")},
        {ExportFormat::Tiff, QStringLiteral("TIFF pictures"), QStringLiteral("tif")},
        {ExportFormat::Gif, QStringLiteral("GIF pictures"), QStringLiteral("gif")},
        {ExportFormat::Html, QStringLiteral("HTML file"), QStringLiteral("html")},
        {ExportFormat::HtmlPages, QStringLiteral("HTML, one file per page"), QStringLiteral("html")},
        {ExportFormat::XhtmlPages, QStringLiteral("XHTML, one file per page"), QStringLiteral("xhtml")},
        {ExportFormat::Rtf, QStringLiteral("RTF file"), QStringLiteral("rtf")},
        {ExportFormat::Xlsx, QStringLiteral("Excel workbook"), QStringLiteral("xlsx")},
        {ExportFormat::SpreadsheetXml, QStringLiteral("XML spreadsheet"), QStringLiteral("xml")},
        {ExportFormat::Csv, QStringLiteral("CSV file"), QStringLiteral("csv")},
        {ExportFormat::Text, QStringLiteral("Text file"), QStringLiteral("txt")},
        {ExportFormat::MatrixText, QStringLiteral("Text for matrix printers"), QStringLiteral("prn")},
        {ExportFormat::Lotus, QStringLiteral("Lotus worksheet"), QStringLiteral("wk1")},
        {ExportFormat::Quattro, QStringLiteral("Quattro worksheet"), QStringLiteral("wq1")},
    };
    return formats;
}

// The four picture formats and the two page-wise HTML formats write one file per page; every other
// format writes a single file.
static bool filePerPage(ExportFormat f)
{
    return f == ExportFormat::Bmp || f == ExportFormat::Jpeg || f == ExportFormat::Tiff || f == ExportFormat::Gif
        || f == ExportFormat::HtmlPages || f == ExportFormat::XhtmlPages;
}

QStringList exportFileNames(ExportFormat format, const QString& path, int pages)
{
    if (!filePerPage(format))
        return {path};
    // The first page keeps the path as given, and each later page gets _n before the suffix. For
    // example, "/out/rep.jpg" with 3 pages gives "/out/rep.jpg", "/out/rep_2.jpg" and
    // "/out/rep_3.jpg". With 0 or 1 pages only the path is returned.
    const QFileInfo info(path);
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    // completeBaseName keeps everything before the last dot, so "a.b.tif" gives the stem "a.b". A
    // path with no suffix gets no dot added.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QStringList names{path};
    for (int n = 2; n <= pages; ++n)
        names << stem + QStringLiteral("_%1").arg(n) + suffix;
    return names;
}

static bool writeFiles(const PreparedReport& report, ExportFormat format, const QString& path,
                       const ExportProgress& progress)
{
    using exporting::SheetFormat;
    OutputSet out;
    // The names come from pageCount, so the per-page writers can index targets by page number.
    const ExportJob job{report, out, exportFileNames(format, path, report.pageCount()), progress};
    bool done = false;
    switch (format) {
    case ExportFormat::Pdf: done = writePdf(job); break;
    case ExportFormat::Bmp:
    case ExportFormat::Jpeg:
    case ExportFormat::Tiff:
    case ExportFormat::Gif: done = writePictures(job, format); break;
    case ExportFormat::Html: done = writeHtml(job); break;
    case ExportFormat::HtmlPages: done = writeHtmlPages(job, false); break;
    case ExportFormat::XhtmlPages: done = writeHtmlPages(job, true); break;
    case ExportFormat::Rtf: done = writeRtf(job); break;
    case ExportFormat::Xlsx: done = writeSheet(job, SheetFormat::Xlsx); break;
    case ExportFormat::SpreadsheetXml: done = writeSheet(job, SheetFormat::SpreadsheetXml); break;
    case ExportFormat::Csv: done = writeSheet(job, SheetFormat::Csv); break;
    case ExportFormat::Text: done = writeText(job, false); break;
    case ExportFormat::MatrixText: done = writeText(job, true); break;
    case ExportFormat::Lotus: done = writeSheet(job, SheetFormat::Lotus); break;
    case ExportFormat::Quattro: done = writeSheet(job, SheetFormat::Quattro); break;
    }
    // A cancelled writer returns false, so nothing in the set is committed.
    if (done)
        out.commit();
    return done;
}

bool exportReport(const PreparedReport& report, ExportFormat format, const QString& path,
                  const ExportProgress& progress)
{
    // Only ExportError is translated here; a ReportError thrown by a writer passes through
    // unchanged.
    try {
        return writeFiles(report, format, path, progress);
    } catch (const exporting::ExportError& e) {
        throw ReportError(QStringLiteral("Cannot write file '%1': %2").arg(path, e.reason()));
    }
}

} // namespace tk::report
