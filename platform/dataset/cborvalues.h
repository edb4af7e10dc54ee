#pragma once

#include "platform/dataset/fielddef.h"
#include "platform/values/automationdate.h"

#include <QCborArray>
#include <QCborValue>
#include <QVariant>

namespace tk::dataset {

// Dates, times and date-times travel as the automation date (a float) under the wire's tag.
using tk::db::kAutomationDateTag;

// One field's value as the packets carry it: null, integer, float, Boolean, text, bytes, a tagged
// automation date, or for a nested dataset an array of rows.
QCborValue encodeValue(FieldKind kind, const QVariant& value);
// The value of a packet for a field of that kind; DataSetError naming the field when it does not fit
// (a date-time may come tagged or as a bare number; a date must be a whole day, a time within one day).
QVariant decodeValue(const FieldDef& field, const QCborValue& value);

// A value whose kind no field tells (parameters, expression columns): by its own type.
QCborValue encodeVariant(const QVariant& value);
QVariant decodeVariant(const QCborValue& value);

QCborArray encodeFields(const Fields& fields);       // calculated fields are left out
Fields decodeFields(const QCborValue& value);        // DataSetError on a malformed list

} // namespace tk::dataset
