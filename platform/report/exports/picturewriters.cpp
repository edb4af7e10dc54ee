/*
 * Writes PDF and picture exports. writePdf paints every page into one PDF at the temporary path of
 * the first target, sizing each page in millimetres with no margins. writePictures renders each
 * page as a 96 dpi image into its own target's temporary file, using Qt's image writer or giflib
 * for GIF. Progress is told after each page, and a false from it stops the export.
 */
#include "platform/report/exports/writers.h"
#include "platform/report/pagepainter.h"
#include "platform/report/reporterror.h"

#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <gif_lib.h>

namespace tk::report {

namespace {

constexpr double kPictureDpi = 96;

void writeGif(const QImage& page, const QString& file, const QString& target)
{
    // GifQuantizeBuffer takes separate red, green and blue planes, so the 3-byte pixels are split
    // up. An 800×600 page gives 480000 entries per plane.
    const QImage rgb = page.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width(), h = rgb.height();
    std::vector<GifByteType> r(size_t(w) * size_t(h)), g(r.size()), b(r.size()), indexes(r.size());
    for (int y = 0; y < h; ++y) {
        const uchar* line = rgb.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            r[i] = line[3 * x];
            g[i] = line[3 * x + 1];
            b[i] = line[3 * x + 2];
        }
    }
    // The quantizer reads this as the most colours allowed and may lower it, but the colour map
    // below is always made with 256 entries.
    int colours = 256;
    GifColorType palette[256];
    if (GifQuantizeBuffer(unsigned(w), unsigned(h), &colours, r.data(), g.data(), b.data(), indexes.data(), palette)
        == GIF_ERROR)
        throw ReportError(QStringLiteral("Cannot write file '%1': the picture has no palette").arg(target));
    int error = 0;
    // The false argument lets giflib open a path where a file already exists instead of failing.
    GifFileType* gif = EGifOpenFileName(file.toLocal8Bit().constData(), false, &error);
    if (!gif)
        throw ReportError(
            QStringLiteral("Cannot write file '%1': %2").arg(target, QString::fromLatin1(GifErrorString(error))));
    ColorMapObject* map = GifMakeMapObject(256, palette);
    // Colour resolution is 8 bits with background index 0. The && chain and the loop condition
    // stop writing at the first failure.
    bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) != GIF_ERROR
        && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) != GIF_ERROR;
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, indexes.data() + size_t(y) * size_t(w), w) != GIF_ERROR;
    GifFreeMapObject(map);
    // The file is always closed, even after a failure, before the error is thrown.
    if (EGifCloseFile(gif, &error) == GIF_ERROR || !ok)
        throw ReportError(
            QStringLiteral("Cannot write file '%1': %2").arg(target, QString::fromLatin1(GifErrorString(error))));
}

} // namespace

bool writePdf(const ExportJob& job)
{
    const QString target = job.targets.first();
    const QString file = job.out.temporaryFor(target);
    QPdfWriter writer(file);
    writer.setTitle(job.report.title);
    writer.setCreator(QStringLiteral("Taskarion"));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    for (int i = 0; i < job.report.pageCount(); ++i) {
        const Page& page = job.report.pages[size_t(i)];
        // The size is set before begin or newPage, so each page takes its own size.
        writer.setPageSize(QPageSize(page.size, QPageSize::Millimeter));
        if (i == 0) {
            if (!painter.begin(&writer))
                throw ReportError(QStringLiteral("Cannot write file '%1'").arg(target));
        } else {
            writer.newPage();
        }
        painter.save();
        // The save and restore confine the millimetre scale to one page, so the scale does not
        // stack from page to page.
        scaleToMm(painter, writer.resolution());
        paintPage(painter, page, false);
        painter.restore();
        if (!job.step(i + 1))
            return false;
    }
    // A report with no pages still begins and ends the painter, so a PDF file is produced.
    if (job.report.pages.empty() && !painter.begin(&writer))
        throw ReportError(QStringLiteral("Cannot write file '%1'").arg(target));
    painter.end();
    return true;
}

bool writePictures(const ExportJob& job, ExportFormat format)
{
    // GIF also falls through to "tiff" here, but writeGif handles it before kind is used.
    const QByteArray kind = format == ExportFormat::Bmp ? "bmp" : format == ExportFormat::Jpeg ? "jpeg" : "tiff";
    for (int i = 0; i < job.report.pageCount(); ++i) {
        const QString target = job.targets[i];
        const QString file = job.out.temporaryFor(target);
        const QImage image = pageImage(job.report.pages[size_t(i)], kPictureDpi);
        if (format == ExportFormat::Gif) {
            writeGif(image, file, target);
        } else {
            QImageWriter writer(file, kind);
            if (!writer.write(image))
                throw ReportError(QStringLiteral("Cannot write file '%1': %2").arg(target, writer.errorString()));
        }
        if (!job.step(i + 1))
            return false;
    }
    return true;
}

} // namespace tk::report
