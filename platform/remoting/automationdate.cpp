#include "platform/remoting/automationdate.h"

#include "platform/remoting/remoteerror.h"

#include <cmath>

namespace tk::remoting::automationdate {

namespace {

constexpr qint64 kMsPerDay = 86'400'000;
constexpr double kFirstDay = -657434.0; // 0100-01-01
constexpr double kLastDay = 2958465.0;  // 9999-12-31

QDate epoch()
{
    return QDate(1899, 12, 30);
}

} // namespace

bool inRange(double value)
{
    if (!std::isfinite(value))
        return false;
    const double day = std::trunc(value);
    return day >= kFirstDay && day <= kLastDay;
}

double fromDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        throw VariantError(QStringLiteral("Invalid date-time value"));
    // The fields as they stand: a wall-clock value is never moved between zones.
    const qint64 days = epoch().daysTo(dateTime.date());
    const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    const double value = days >= 0 ? double(days) + fraction : double(days) - fraction;
    if (!inRange(value))
        throw VariantError(QStringLiteral("Date out of range: %1").arg(dateTime.toString(Qt::ISODateWithMs)));
    return value;
}

QDateTime toDateTime(double value)
{
    if (!inRange(value))
        throw VariantError(QStringLiteral("Date out of range: %1").arg(value, 0, 'g', 17));
    const double day = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - day) * double(kMsPerDay));
    QDate date = epoch().addDays(qint64(day));
    if (ms >= kMsPerDay) { // rounding reached the next midnight
        ms -= kMsPerDay;
        date = date.addDays(1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

} // namespace tk::remoting::automationdate
