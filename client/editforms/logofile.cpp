/*
 * Reads a picture file and turns it into PNG bytes or a refusal text. The checks run from cheapest
 * to costliest: opening, size on disk, bytes actually read, format judged from content, dimensions
 * from the header, then a full decode and a PNG encode. Every failure returns an empty png with a
 * reason, and callers tell the two outcomes apart by that reason.
 */
#include "client/editforms/logofile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace tk::client {

namespace {

LogoFile refused(const QString& why) { return {{}, why}; }

LogoFile tooLarge()
{
    return refused(QStringLiteral("The picture file is larger than %1 MB.").arg(kLogoFileLimit / (1024 * 1024)));
}

} // namespace

LogoFile readLogoFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    // The reported size is checked first, so an oversized file is refused without being read.
    if (file.size() > kLogoFileLimit)
        return tooLarge();
    // Reading one byte past the limit catches a file whose reported size was short or that grew
    // after the check. With the 5 MiB limit of 5,242,880 bytes, getting 5,242,881 bytes back
    // proves the file is over.
    QByteArray bytes = file.read(kLogoFileLimit + 1);
    if (bytes.size() > kLogoFileLimit)
        return tooLarge();

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg" && format != "bmp")
        return refused(QStringLiteral("The file is not a PNG, JPEG or BMP picture."));
    const QSize size = reader.size();
    // The product is computed in 64 bits. For example, 5000 × 4000 = 20,000,000 pixels is over
    // 16,000,000, so that picture is refused before any pixel is decoded.
    if (!size.isValid() || qint64(size.width()) * size.height() > kLogoPixelLimit)
        return refused(
            QStringLiteral("The picture is too large: at most %1 million pixels.").arg(kLogoPixelLimit / 1'000'000));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return refused(QStringLiteral("The picture file is damaged: %1").arg(reader.errorString()));

    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "PNG"))
        return refused(QStringLiteral("The picture cannot be stored as PNG."));
    return {png, {}};
}

} // namespace tk::client
