#pragma once

#include "platform/dataset/fielddef.h"

#include <QDateTime>
#include <QVariant>

namespace tk::dataset {

// Values of a field, by kind: Integer int (qlonglong beyond 32 bits from a database), Float double,
// Boolean bool, String and Memo QString, Blob QByteArray, DateTime a wall-clock QDateTime marked UTC,
// Date QDate, Time QTime, DataSet NestedRows. NULL is an invalid QVariant.

// The automation date: days since 1899-12-30 with the time of day as the fraction; before that day the
// whole part counts backwards and the fraction still runs forward (-1.25 is 1899-12-29 06:00).
double toAutomationDate(const QDateTime& wallClock);
double toAutomationDate(const QDate& date);
double toAutomationDate(const QTime& time);
// Invalid results for a non-finite number or one outside the years 1 to 9999.
QDateTime dateTimeFromAutomation(double value);

// The value to store in the field, or DataSetError naming the field when the value has the wrong kind,
// is not finite, lies outside the kind's range, or is text longer than the field. Nothing is truncated
// or rounded.
QVariant checkedValue(const FieldDef& field, const QVariant& value);

// A variant that holds no value, invalid ones included.
inline bool isNullValue(const QVariant& value) { return value.isNull(); }
// The value of type T a variant holds, read in place: toInt(), toString() and the like convert a copy.
template<typename T>
const T& heldValue(const QVariant& value)
{
    Q_ASSERT(value.metaType() == QMetaType::fromType<T>());
    return *static_cast<const T*>(value.constData());
}

// Equality of two stored values, NULL equal only to NULL.
bool sameValue(const QVariant& a, const QVariant& b);
// Whether the value is a number of any width, as sameValue compares numbers.
bool isNumberValue(const QVariant& value);

} // namespace tk::dataset
