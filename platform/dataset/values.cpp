/*
 * Checks values before they are stored in a field, converts between wall-clock date-times and
 * automation date numbers, and compares stored values. checkedValue first lets NULL through, then
 * dispatches on the field's kind to helpers. Each helper returns the value in the kind's stored
 * type or throws DataSetError naming the field; describe and wrongKind build the shared wrong-kind
 * message. sameValue keeps NULL equal only to NULL. It reads same-typed common values in place,
 * compares two integers as 64-bit numbers, and compares an integer with a floating-point number as
 * doubles.
 */
#include "platform/dataset/values.h"

#include "platform/dataset/dataseterror.h"
#include "platform/values/automationdate.h"
#include "platform/values/valuetext.h"

#include <QCborArray>
#include <cmath>
#include <limits>

namespace tk::dataset {

namespace {

// These are the integer types that checkedInteger, describe, sameValue and isNumberValue all treat
// as integers.
bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

bool isFloatType(int typeId) { return typeId == QMetaType::Double || typeId == QMetaType::Float; }

// An invalid date fails here too, so a single check covers both the bad dates and the out-of-range
// years.
bool inYearRange(const QDate& d) { return d.isValid() && d.year() >= 1 && d.year() <= 9999; }

// Names the type of a refused value for the message; types not listed fall back to Qt's type name.
QString describe(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString: return QStringLiteral("text");
    case QMetaType::Bool: return QStringLiteral("a Boolean");
    case QMetaType::QByteArray: return QStringLiteral("bytes");
    case QMetaType::QDateTime: return QStringLiteral("a date-time");
    case QMetaType::QDate: return QStringLiteral("a date");
    case QMetaType::QTime: return QStringLiteral("a time");
    default:
        if (isIntegerType(v.typeId()))
            return QStringLiteral("an integer");
        if (isFloatType(v.typeId()))
            return QStringLiteral("a number");
        return QString::fromLatin1(v.typeName());
    }
}

[[noreturn]] void wrongKind(const FieldDef& f, const QVariant& v)
{
    throw DataSetError(
        QStringLiteral("Field '%1' takes a value of kind %2, not %3").arg(f.name, kindName(f), describe(v)));
}

// Yields an int. Any integer or floating-point value is accepted only if it is whole and fits in
// 32 bits; every other type is refused as the wrong kind.
QVariant checkedInteger(const FieldDef& f, const QVariant& v)
{
    if (v.typeId() == QMetaType::Int) // the common case, without a conversion through the type system
        return v;
    qint64 n = 0;
    if (isIntegerType(v.typeId())) {
        // Unsigned 64-bit values are checked before toLongLong, since values above the qint64
        // range would come back negative and could slip past the range check below.
        if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong) {
            if (v.toULongLong() > quint64(std::numeric_limits<int>::max()))
                throw DataSetError(QStringLiteral("Value %1 is out of range for field '%2'").arg(v.toString(), f.name));
        }
        n = v.toLongLong();
    } else if (isFloatType(v.typeId())) {
        const double d = v.toDouble();
        // 3.0 passes, while 3.5, NaN and infinity are refused. The 4e9 bound keeps the qint64 cast
        // defined; 3e9 passes here and is then refused by the int range check.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 4e9)
            throw DataSetError(QStringLiteral("Value %1 is not an integer for field '%2'").arg(v.toString(), f.name));
        n = qint64(d);
    } else {
        wrongKind(f, v);
    }
    // E.g. a qlonglong 2147483648 is one more than the int maximum and is refused as out of range.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw DataSetError(QStringLiteral("Value %1 is out of range for field '%2'").arg(n).arg(f.name));
    return int(n);
}

QVariant checkedText(const FieldDef& f, const QVariant& v)
{
    if (v.typeId() != QMetaType::QString)
        wrongKind(f, v);
    const QString s = v.toString();
    // Only String fields with a positive size are limited, so Memo fields have no limit. Length is
    // counted as QString::size, in UTF-16 units.
    if (f.kind == ValueKind::String && f.size > 0 && s.size() > f.size)
        throw DataSetError(QStringLiteral("Field '%1' holds at most %2 characters; the value has %3")
                               .arg(f.name)
                               .arg(f.size)
                               .arg(s.size()));
    return s;
}

// Accepts a QDateTime or a QDate, and a QDate takes midnight as its time. A Date field refuses any
// other time of day, and a DateTime field gets the date and time rebuilt by wallClock.
QVariant checkedDateTime(const FieldDef& f, const QVariant& v)
{
    QDate d;
    QTime t(0, 0);
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            wrongKind(f, v);
        d = dt.date();
        t = dt.time();
    } else if (v.typeId() == QMetaType::QDate) {
        d = v.toDate();
    } else {
        wrongKind(f, v);
    }
    if (!inYearRange(d) || !t.isValid())
        throw DataSetError(QStringLiteral("Field '%1' takes dates of the years 1 to 9999").arg(f.name));
    if (f.kind == ValueKind::Date) {
        if (t != QTime(0, 0))
            throw DataSetError(QStringLiteral("Field '%1' takes a date without a time of day").arg(f.name));
        return d;
    }
    return values::wallClock(d, t);
}

} // namespace

double toAutomationDate(const QDate& date) { return values::toAutomationDate(date, QTime(0, 0)); }

// A bare time is placed on the epoch day, so 18:00 gives 0.75.
double toAutomationDate(const QTime& time) { return values::toAutomationDate(values::automation::epoch(), time); }

double toAutomationDate(const QDateTime& wallClock)
{
    return values::toAutomationDate(wallClock.date(), wallClock.time());
}

QDateTime dateTimeFromAutomation(double value)
{
    const QDateTime dt = values::fromAutomationDate(value);
    // Numbers that convert to a date outside years 1 to 9999 give an invalid QDateTime.
    return inYearRange(dt.date()) ? dt : QDateTime();
}

QVariant checkedValue(const FieldDef& f, const QVariant& v)
{
    // NULL is checked first, so it is accepted for every kind, nested datasets included.
    if (isNullValue(v))
        return {};
    if (f.isDataSet())
        throw DataSetError(QStringLiteral("Field '%1' is a nested dataset and cannot be set").arg(f.name));
    switch (f.kind) {
    case ValueKind::Integer: return checkedInteger(f, v);
    case ValueKind::Float:
        // Integers of any width widen to double, with no finiteness check needed.
        if (isIntegerType(v.typeId()))
            return v.toDouble();
        if (isFloatType(v.typeId())) {
            const double d = v.toDouble();
            if (!std::isfinite(d))
                throw DataSetError(QStringLiteral("Field '%1' takes finite numbers only").arg(f.name));
            return d;
        }
        // wrongKind never returns, so control cannot fall into the Boolean case.
        wrongKind(f, v);
    case ValueKind::Boolean:
        if (v.typeId() != QMetaType::Bool)
            wrongKind(f, v);
        return v.toBool();
    case ValueKind::String:
    case ValueKind::Memo: return checkedText(f, v);
    case ValueKind::Blob:
        if (v.typeId() != QMetaType::QByteArray)
            wrongKind(f, v);
        return v;
    case ValueKind::DateTime:
    case ValueKind::Date: return checkedDateTime(f, v);
    case ValueKind::Time:
        if (v.typeId() != QMetaType::QTime || !v.toTime().isValid())
            wrongKind(f, v);
        return v;
    case ValueKind::Unknown:
        // Values of unknown kind pass through as they are, except non-finite floating-point
        // numbers.
        if (isFloatType(v.typeId()) && !std::isfinite(v.toDouble()))
            throw DataSetError(QStringLiteral("Field '%1' takes finite numbers only").arg(f.name));
        return v;
    }
    return v;
}

bool isNumberValue(const QVariant& value) { return isIntegerType(value.typeId()) || isFloatType(value.typeId()); }

bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool an = isNullValue(a), bn = isNullValue(b);
    if (an || bn)
        return an == bn;
    const int ta = a.typeId(), tb = b.typeId();
    // The common cases, read in place.
    if (ta == tb) {
        switch (ta) {
        case QMetaType::Int: return heldValue<int>(a) == heldValue<int>(b);
        case QMetaType::LongLong: return heldValue<qlonglong>(a) == heldValue<qlonglong>(b);
        case QMetaType::Double: return heldValue<double>(a) == heldValue<double>(b);
        case QMetaType::Bool: return heldValue<bool>(a) == heldValue<bool>(b);
        case QMetaType::QString: return heldValue<QString>(a) == heldValue<QString>(b);
        case QMetaType::QDateTime: {
            const QDateTime &x = heldValue<QDateTime>(a), &y = heldValue<QDateTime>(b);
            return x.date() == y.date() && x.time() == y.time();
        }
        default: break;
        }
    }
    const bool an2 = isIntegerType(ta), bn2 = isIntegerType(tb);
    if (an2 && bn2)
        return a.toLongLong() == b.toLongLong();
    if ((an2 || isFloatType(ta)) && (bn2 || isFloatType(tb)))
        return a.toDouble() == b.toDouble();
    // Past the numeric cases, values of different types are never equal, e.g. the text "3" and the
    // number 3.
    if (ta != tb)
        return false;
    return a == b;
}

} // namespace tk::dataset
