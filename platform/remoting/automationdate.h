#pragma once

#include <QDateTime>

namespace tk::remoting::automationdate {

// The automation date: days since 1899-12-30 as a double, the fraction being the time of day. Before
// that day the fraction still counts forward from midnight (-1.25 is 1899-12-29 06:00). Values keep
// milliseconds; they are wall-clock times without a zone. A QDateTime is taken by its date() and
// time() as they stand, whatever its spec, and one is given back in UTC spec, the project's form for
// zone-less values (see platform/db/valuecodec.h): no day-light saving gap can move it.

// Days 0100-01-01 to 9999-12-31, as the platform accepts.
bool inRange(double value);

// Throws VariantError for an invalid date-time or one outside the range.
double fromDateTime(const QDateTime& dateTime);
// Throws VariantError for a non-finite value or one outside the range.
QDateTime toDateTime(double value);

} // namespace tk::remoting::automationdate
