#pragma once

#include "platform/dataset/packet.h"
#include "platform/values/automationdate.h"

#include <QCborStreamWriter>
#include <QCborValue>
#include <QVariant>
#include <functional>

namespace tk::dataset {

namespace detail {
class CborIn;
class CborOut;
} // namespace detail

// Dates, times and date-times travel as the automation date (a float) under the wire's tag.
using tk::values::kAutomationDateTag;
// A value of one of those kinds, as its automation date.
template<typename Out>
void writeAutomationDate(Out& out, double automationDate);

// One field's value as the packets carry it: null, integer, float, Boolean, text, bytes, a tagged
// automation date, or for a nested dataset an array of rows in the nested fields' order. `out` is a
// QCborStreamWriter or, for the rows of a packet, a detail::CborOut.
template<typename Out>
void writeValue(Out& out, const FieldDef& field, const QVariant& value);
// The value of a packet for a field of that kind; DataSetError naming the field when it does not fit
// (a date-time may come tagged or as a bare number; a date must be a whole day, a time within one day).
// A nested dataset's rows are read and checked here, once: the value is then NestedRows.
QVariant readValue(detail::CborIn& in, const FieldDef& field);

// A value whose kind no field tells (parameters, expression columns): by its own type.
template<typename Out>
void writeVariant(Out& out, const QVariant& value);

void writeFields(QCborStreamWriter& out, const Fields& fields); // calculated fields are left out
Fields readFields(detail::CborIn& in); // DataSetError on a malformed list

// A row: an array of one value per data field, in field order (calculated fields left out, and read
// back as NULL). DataSetError without naming the row when it does not fit.
template<typename Out>
void writeRow(Out& out, const Fields& fields, const RowValues& row);
RowValues readRow(detail::CborIn& in, const Fields& fields);
// A list of rows appended to `rows`; a row that does not fit is refused with `where(n)` naming it
// (n counts from 1).
void readRows(detail::CborIn& in, const Fields& fields, std::vector<RowValues>& rows,
              const std::function<QString(qsizetype)>& where);

// The same for one value held in memory.
QCborValue encodeValue(ValueKind kind, const QVariant& value);
QVariant decodeValue(const FieldDef& field, const QCborValue& value);

extern template void writeAutomationDate(QCborStreamWriter&, double);
extern template void writeAutomationDate(detail::CborOut&, double);
extern template void writeValue(QCborStreamWriter&, const FieldDef&, const QVariant&);
extern template void writeValue(detail::CborOut&, const FieldDef&, const QVariant&);
extern template void writeVariant(QCborStreamWriter&, const QVariant&);
extern template void writeVariant(detail::CborOut&, const QVariant&);
extern template void writeRow(QCborStreamWriter&, const Fields&, const RowValues&);
extern template void writeRow(detail::CborOut&, const Fields&, const RowValues&);

} // namespace tk::dataset
