#pragma once

// The automation date, the form dates take on the wire and in packets: days since 1899-12-30 as a
// double, the fraction being the time of day. Before that day the whole part counts backwards and the
// fraction still runs forward from midnight (-1.25 is 1899-12-29 06:00). Values keep milliseconds and
// are wall-clock times without a zone (see valuetext.h).
#include <QDateTime>

#include <cmath>

namespace tk::values {

// The tag that marks an automation date (a float64) in CBOR. Taken from the first-come-first-served
// range; not registered.
inline constexpr quint64 kAutomationDateTag = 37899;

namespace automation {
inline constexpr qint64 kMsPerDay = 86'400'000;
inline constexpr qint64 kEpochDaysBefore1970 = 25'569; // 1899-12-30 to 1970-01-01
inline QDate epoch() { return QDate(1899, 12, 30); }
} // namespace automation

// The date and time fields as they stand, whatever their time zone setting: a wall-clock value never moves between
// zones.
inline double toAutomationDate(const QDate& date, const QTime& time)
{
    const double days = double(automation::epoch().daysTo(date));
    const double fraction = double(time.msecsSinceStartOfDay()) / double(automation::kMsPerDay);
    return days < 0 ? days - fraction : days + fraction;
}

// The wall-clock value (in UTC) of a finite number within three million days; invalid otherwise.
// Callers check their own range of years; a variant's, below.
inline QDateTime fromAutomationDate(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return {};
    double whole = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - whole) * double(automation::kMsPerDay));
    if (ms >= automation::kMsPerDay) { // rounding reached the next midnight
        ms = 0;
        whole += 1;
    }
    // The same instant as epoch().addDays(whole) at ms after midnight, handed to QDateTime whole.
    return QDateTime::fromMSecsSinceEpoch(
        (qint64(whole) - automation::kEpochDaysBefore1970) * automation::kMsPerDay + ms, Qt::UTC);
}

// Whether a finite value falls on the days 0100-01-01 to 9999-12-31, the dates a variant accepts.
inline bool inVariantDateRange(double value)
{
    constexpr double kFirstDay = -657434.0; // 0100-01-01
    constexpr double kLastDay = 2958465.0; // 9999-12-31
    if (!std::isfinite(value))
        return false;
    const double day = std::trunc(value);
    return day >= kFirstDay && day <= kLastDay;
}

} // namespace tk::values
