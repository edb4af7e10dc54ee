#pragma once

#include <QDateTime>

namespace tk::remoting::automationdate {

// Variant dates are automation dates (platform/values/automationdate.h), within the range the platform
// accepts; a QDateTime is taken by its date() and time() and given back in UTC.

// Days 0100-01-01 to 9999-12-31, as the platform accepts.
bool inRange(double value);

// Throws VariantError for an invalid date-time or one outside the range.
double fromDateTime(const QDateTime& dateTime);
// Throws VariantError for a non-finite value or one outside the range.
QDateTime toDateTime(double value);

} // namespace tk::remoting::automationdate
