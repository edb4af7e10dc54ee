/*
 * Parses "a.b.c.d" into four 16-bit numbers, accepting only the ASCII digits in each part, and
 * compares two parsed versions lexicographically, major part first.
 */
#include "client/update/updateversion.h"

#include <QStringList>

namespace tk::client {

namespace {

// Five digits are enough for 65535. Refusing longer parts first keeps the running sum well inside
// a uint.
constexpr qsizetype kMaxDigits = 5;

std::optional<quint16> parsePart(QStringView part)
{
    if (part.isEmpty() || part.size() > kMaxDigits)
        return std::nullopt;
    uint value = 0;
    for (const QChar c : part) {
        // QString::toUShort would also take a sign and blanks.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // For example, "014" gives 0, then 1, then 14, so leading zeros are simply part of the
        // number.
        value = value * 10 + uint(c.unicode() - u'0');
    }
    if (value > 0xFFFF)
        return std::nullopt;
    return quint16(value);
}

} // namespace

std::optional<VersionNumbers> parseVersion(const QString& text)
{
    const QList<QStringView> parts = QStringView(text).split(u'.');
    VersionNumbers numbers{};
    // "1.0.13.0." splits into five parts, the last one empty, so it fails this count.
    if (parts.size() != int(numbers.size()))
        return std::nullopt;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const std::optional<quint16> part = parsePart(parts[qsizetype(i)]);
        if (!part)
            return std::nullopt;
        numbers[i] = *part;
    }
    return numbers;
}

bool isStrictlyNewer(const QString& candidate, const QString& own)
{
    const std::optional<VersionNumbers> newer = parseVersion(candidate);
    const std::optional<VersionNumbers> current = parseVersion(own);
    // std::array's > compares element by element, so {2,0,0,0} beats {1,9,99,99}. An unreadable
    // side on either hand yields false.
    return newer && current && *newer > *current;
}

} // namespace tk::client
