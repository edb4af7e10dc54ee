/*
 * Converts between QDateTime and variant date doubles. Both directions check the accepted day
 * range before the platform's converters run, and any failure is reported as VariantError.
 */
#include "platform/remoting/automationdate.h"

#include "platform/remoting/remoteerror.h"

#include "platform/values/automationdate.h"

#include <cmath>

namespace tk::remoting::automationdate {

namespace {

constexpr double kFirstDay = -657434.0; // 0100-01-01
constexpr double kLastDay = 2958465.0; // 9999-12-31

} // namespace

bool inRange(double value)
{
    if (!std::isfinite(value))
        return false;
    // Only the whole-day part is compared, so a time of day on the last accepted day still passes,
    // and truncation toward zero keeps -0.5 on day 0.
    const double day = std::trunc(value);
    return day >= kFirstDay && day <= kLastDay;
}

double fromDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        throw VariantError(QStringLiteral("Invalid date-time value"));
    const double value = values::toAutomationDate(dateTime.date(), dateTime.time());
    if (!inRange(value))
        throw VariantError(QStringLiteral("Date out of range: %1").arg(dateTime.toString(Qt::ISODateWithMs)));
    return value;
}

QDateTime toDateTime(double value)
{
    if (!inRange(value))
        throw VariantError(QStringLiteral("Date out of range: %1").arg(value, 0, 'g', 17));
    return values::fromAutomationDate(value);
}

} // namespace tk::remoting::automationdate
