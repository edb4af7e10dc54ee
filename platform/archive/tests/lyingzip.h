#pragma once

#include <QByteArray>
#include <QString>

// Archives that declare one size and hold another, written byte by byte as no honest writer would.
namespace tk::archive::testing {

// A deflate stream that inflates to `mebibytes` MiB of zeros from about a thousandth of that.
QByteArray deflatedZeros(int mebibytes);

// Raw deflate bytes of `content`.
QByteArray deflated(const QByteArray& content);

// Writes a zip archive of one entry whose deflated data is `deflateData` and whose headers declare
// `declaredSize` bytes once inflated (written with zip64 sizes beyond 4 GiB) and the checksum `crc`.
void writeLyingZip(const QString& path, const QByteArray& name, const QByteArray& deflateData, quint64 declaredSize,
                   quint32 crc = 0);

} // namespace tk::archive::testing
