#pragma once

#include <QByteArray>
#include <QString>

namespace tk::client {

// A company logo as it is stored: a PNG picture, or why the file was refused.
struct LogoFile
{
    QByteArray png;
    QString refusal; // empty when png holds the picture
};

inline constexpr qint64 kLogoFileLimit = 5 * 1024 * 1024;
inline constexpr qint64 kLogoPixelLimit = 16'000'000;

// Reads a PNG, JPEG or BMP picture of at most kLogoFileLimit bytes and kLogoPixelLimit pixels,
// judged by its content and its header before anything is decoded, and re-encodes it as PNG.
LogoFile readLogoFile(const QString& path);

} // namespace tk::client
