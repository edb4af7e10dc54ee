#pragma once

#include <QString>
#include <array>
#include <optional>

namespace tk::client {

// A program version: major, minor, release, build, as a version resource holds them.
using VersionNumbers = std::array<quint16, 4>;

// "1.0.13.0" gives {1, 0, 13, 0}. Anything else gives nothing: another count of parts, a part that
// is empty, holds anything but the digits 0-9 or does not fit in 16 bits.
std::optional<VersionNumbers> parseVersion(const QString& text);

// True only when both texts are versions and candidate is higher than own, compared number by number
// from the major one down; an equal, lower or unreadable candidate is no update.
bool isStrictlyNewer(const QString& candidate, const QString& own);

} // namespace tk::client
