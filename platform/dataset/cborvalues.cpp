/*
 * Converts single field values between QVariant and the CBOR form the packets carry. Writing picks
 * the encoding by the field's kind, or by the variant's own type in writeVariant. Reading checks
 * the decoded scalar against the kind and throws a DataSetError that names the field when it does
 * not fit. Dates, times and date-times travel as an automation date under kAutomationDateTag.
 * Nested dataset fields become arrays of rows, written by writeRow and read by readRows.
 * encodeValue and decodeValue run the same paths for one in-memory QCborValue by going through its
 * bytes.
 */
#include "platform/dataset/cborvalues.h"

#include "platform/dataset/cborin.h"
#include "platform/dataset/cborout.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/values.h"

#include <QDateTime>
#include <cmath>

namespace tk::dataset {

using detail::CborScalar;

namespace {

// Never returns. The kind cases in scalarValue rely on the throw to end their branch, so they need
// no return or break after calling it.
[[noreturn]] void badValue(const FieldDef& f, const QString& what)
{
    throw DataSetError(QStringLiteral("Field '%1' of kind %2 cannot take %3").arg(f.name, kindName(f), what));
}

// The number of a date value, tagged or bare.
double dateNumber(const FieldDef& f, const CborScalar& v)
{
    // An untagged value is taken as a bare date number. A tag other than the automation date tag
    // is refused before the type is even looked at.
    if (v.tagged && v.tag != kAutomationDateTag)
        badValue(f, QStringLiteral("a value tagged %1").arg(v.tag));
    // A bare integer is widened, so 45000 reads as 45000.0.
    if (v.type == CborScalar::Type::Integer)
        return double(v.integer);
    if (v.type != CborScalar::Type::Double)
        badValue(f, describe(v));
    return v.number;
}

QVariant dateValue(const FieldDef& f, const CborScalar& v)
{
    const double n = dateNumber(f, v);
    const QDateTime dt = dateTimeFromAutomation(n);
    // An invalid QDateTime means the number gives no usable date-time, and it is refused before
    // any kind-specific check.
    if (!dt.isValid())
        badValue(f, QStringLiteral("the date number %1").arg(n));
    switch (f.kind) {
    case ValueKind::Date:
        // A Date field refuses fractions: 45000.5 carries half a day and is refused, while 45000.0
        // passes.
        if (n != std::trunc(n))
            badValue(f, QStringLiteral("a time of day"));
        return dt.date();
    case ValueKind::Time:
        // A Time field takes only the first day's fraction, in the range [0, 1). So 0.5 passes,
        // but 1.0 or -0.25 are refused.
        if (n < 0 || n >= 1)
            badValue(f, QStringLiteral("a date"));
        return dt.time();
    default: return dt;
    }
}

QVariant nestedRows(detail::CborIn& in, const FieldDef& f)
{
    // The array is still consumed so the reader stays on the next value, and the result is an
    // empty row list rather than NULL.
    if (!f.nested) { // a field without nested definitions carries nothing readable
        in.skip();
        return QVariant::fromValue(NestedRows(std::make_shared<const std::vector<RowValues>>()));
    }
    // Rows are filled into a mutable vector and handed over as shared const rows. The where lambda
    // names a refused row, counted from 1.
    auto rows = std::make_shared<std::vector<RowValues>>();
    readRows(in, *f.nested, *rows,
             [&](qsizetype n) { return QStringLiteral("nested row %1 of field '%2'").arg(n).arg(f.name); });
    return QVariant::fromValue(NestedRows(std::move(rows)));
}

QVariant scalarValue(const FieldDef& f, const CborScalar& v)
{
    // Only an untagged null reads as NULL, whatever the kind. A tagged null goes on to the kind
    // checks.
    if (v.type == CborScalar::Type::Null && !v.tagged)
        return {};
    // readValue sends arrays for dataset fields elsewhere, so a dataset field arriving here holds
    // a non-null scalar and is refused.
    if (f.isDataSet())
        badValue(f, describe(v));
    // Every fixed kind refuses tagged values, except the date kinds, which hand the tag to
    // dateNumber.
    const bool plain = !v.tagged;
    switch (f.kind) {
    case ValueKind::Integer:
        if (plain && v.type == CborScalar::Type::Integer)
            return detail::variantOf(v); // int, or qlonglong beyond 32 bits
        badValue(f, describe(v));
    case ValueKind::Float:
        if (plain && v.type == CborScalar::Type::Double) {
            if (!std::isfinite(v.number))
                badValue(f, QStringLiteral("a number that is not finite"));
            return v.number;
        }
        // A Float field also takes an integer, so 3 reads as 3.0.
        if (plain && v.type == CborScalar::Type::Integer)
            return double(v.integer);
        badValue(f, describe(v));
    case ValueKind::Boolean:
        if (!plain || v.type != CborScalar::Type::Bool)
            badValue(f, describe(v));
        return v.flag;
    case ValueKind::String:
    case ValueKind::Memo:
        if (!plain || v.type != CborScalar::Type::Text)
            badValue(f, describe(v));
        return v.text;
    case ValueKind::Blob:
        if (!plain || v.type != CborScalar::Type::Bytes)
            badValue(f, describe(v));
        return v.bytes;
    case ValueKind::DateTime:
    case ValueKind::Date:
    case ValueKind::Time: return dateValue(f, v);
    case ValueKind::Unknown: break;
    }
    // An Unknown kind accepts whatever detail::variantOf turns into a valid QVariant.
    const QVariant any = detail::variantOf(v);
    if (!any.isValid())
        badValue(f, describe(v));
    return any;
}

} // namespace

template<typename Out>
void writeAutomationDate(Out& out, double automationDate)
{
    out.append(QCborTag(kAutomationDateTag));
    out.append(automationDate);
}

template<typename Out>
void writeValue(Out& out, const FieldDef& field, const QVariant& v)
{
    // NULL is written the same way for every kind, nested datasets included.
    if (isNullValue(v)) {
        out.append(nullptr);
        return;
    }
    if (field.isDataSet()) {
        const NestedRows rows = v.value<NestedRows>();
        // A missing row list is written as an empty array, not as NULL.
        out.startArray(rows ? quint64(rows->size()) : 0);
        if (rows)
            for (const RowValues& r : *rows)
                writeRow(out, *field.nested, r);
        out.endArray();
        return;
    }
    switch (field.kind) {
    case ValueKind::Integer:
        if (v.typeId() == QMetaType::Int) { // the common case, without a conversion through the type system
            out.append(qint64(heldValue<int>(v)));
            return;
        }
        if (v.typeId() == QMetaType::Double) { // a float stored in an integer column
            const double d = v.toDouble();
            // Whole doubles under 9e15 in magnitude, below 2^53 where the conversion is exact, go
            // out as integers. For example, 42.0 is written as 42, while 42.5 or 1e16 stay
            // doubles.
            if (d == std::trunc(d) && std::fabs(d) < 9e15)
                out.append(qint64(d));
            else
                out.append(d); // not an integer: the receiver refuses it rather than see it rounded
            return;
        }
        out.append(qint64(v.toLongLong()));
        return;
    case ValueKind::Float: out.append(v.toDouble()); return;
    case ValueKind::Boolean: out.append(v.toBool()); return;
    case ValueKind::String:
    case ValueKind::Memo:
        // A held QString is passed as a view, and any other type goes through toString.
        if (v.typeId() == QMetaType::QString)
            out.append(QStringView(heldValue<QString>(v)));
        else
            out.append(v.toString());
        return;
    case ValueKind::Blob: out.append(v.toByteArray()); return;
    case ValueKind::DateTime:
        writeAutomationDate(
            out, toAutomationDate(v.typeId() == QMetaType::QDateTime ? heldValue<QDateTime>(v) : v.toDateTime()));
        return;
    case ValueKind::Date: writeAutomationDate(out, toAutomationDate(v.toDate())); return;
    case ValueKind::Time: writeAutomationDate(out, toAutomationDate(v.toTime())); return;
    case ValueKind::Unknown: break;
    }
    // An Unknown kind falls back to encoding by the variant's own type.
    writeVariant(out, v);
}

QVariant readValue(detail::CborIn& in, const FieldDef& field)
{
    // A dataset field that does not hold an array, such as a null, goes through readScalar like
    // any scalar.
    if (field.isDataSet() && in.isArray())
        return nestedRows(in, field);
    return scalarValue(field, in.readScalar());
}

template<typename Out>
void writeVariant(Out& out, const QVariant& v)
{
    if (isNullValue(v)) {
        out.append(nullptr);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: out.append(v.toBool()); return;
    case QMetaType::Double:
    case QMetaType::Float: out.append(v.toDouble()); return;
    case QMetaType::QString: out.append(v.toString()); return;
    case QMetaType::QByteArray: out.append(v.toByteArray()); return;
    case QMetaType::QDateTime: writeAutomationDate(out, toAutomationDate(v.toDateTime())); return;
    case QMetaType::QDate: writeAutomationDate(out, toAutomationDate(v.toDate())); return;
    case QMetaType::QTime: writeAutomationDate(out, toAutomationDate(v.toTime())); return;
    default:
        // Any other type, such as int or qlonglong, is written as an integer if it converts. One
        // that does not convert is written as NULL rather than refused.
        if (v.canConvert<qlonglong>())
            out.append(qint64(v.toLongLong()));
        else
            out.append(nullptr);
    }
}

// Explicit instantiations for both writers, matching the extern declarations in the header.
template void writeAutomationDate(QCborStreamWriter&, double);
template void writeAutomationDate(detail::CborOut&, double);
template void writeValue(QCborStreamWriter&, const FieldDef&, const QVariant&);
template void writeValue(detail::CborOut&, const FieldDef&, const QVariant&);
template void writeVariant(QCborStreamWriter&, const QVariant&);
template void writeVariant(detail::CborOut&, const QVariant&);

QCborValue encodeValue(ValueKind kind, const QVariant& value)
{
    QByteArray bytes;
    QCborStreamWriter out(&bytes);
    // writeValue takes a field, so a nameless one of the given kind supplies it. The written bytes
    // are then parsed back into a QCborValue.
    writeValue(out, FieldDef{QString(), kind, 0, false, false, {}}, value);
    return QCborValue::fromCbor(bytes);
}

QVariant decodeValue(const FieldDef& field, const QCborValue& value)
{
    // The value is turned back into bytes and read through CborIn, labelled "value", so it passes
    // the same checks as values in packets.
    detail::CborIn in(value.toCbor(), QStringLiteral("value"));
    return readValue(in, field);
}

} // namespace tk::dataset
