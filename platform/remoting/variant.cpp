/*
 * Constructors, factories and naming for Variant, the value type whose alternatives live in one
 * std::variant. Each constructor or factory that can receive a value a Variant must not hold (a
 * non-finite double, a wide integer, an invalid or out-of-range date) throws VariantError before
 * it returns, so every existing Variant is finite and in range. kindName and typeName give the
 * platform names that conversion messages use, and describe and PrintTo print kind and value for
 * logs and test output.
 */
#include "platform/remoting/variant.h"

#include "platform/remoting/remoteerror.h"

#include "platform/values/automationdate.h"

#include <cmath>
#include <limits>
#include <ostream>

namespace tk::remoting {

// The value is stored before the check, but the throw ends construction, so no Variant holding NaN
// or an infinity survives.
Variant::Variant(double value)
    : m_data(value)
{
    if (!std::isfinite(value))
        throw VariantError(QStringLiteral("Invalid floating point value (%1)").arg(value));
}

// Stores the day count from checkedDate, which takes only date() and time(), so the zone is
// dropped and the wall-clock fields travel.
Variant::Variant(const QDateTime& dateTime)
    : m_data(DateValue{checkedDate(dateTime)})
{
}

double Variant::checkedDate(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        throw VariantError(QStringLiteral("Invalid date-time value"));
    const double value = values::toAutomationDate(dateTime.date(), dateTime.time());
    if (!values::inVariantDateRange(value))
        throw VariantError(QStringLiteral("Date out of range: %1").arg(dateTime.toString(Qt::ISODateWithMs)));
    return value;
}

Variant Variant::null()
{
    Variant v;
    v.m_data = NullValue{};
    return v;
}

// Both bounds are inclusive: -2^31 passes and 2^31 throws.
Variant Variant::fromInteger(qint64 value)
{
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw VariantError(QStringLiteral("Overflow while converting variant of type (Int64) into type (Integer)"));
    return Variant(static_cast<qint32>(value));
}

// Accepts no value that fails inVariantDateRange; the tests expect NaN to fail it as well.
Variant Variant::fromAutomationDate(double value)
{
    if (!values::inVariantDateRange(value))
        throw VariantError(QStringLiteral("Date out of range: %1").arg(value, 0, 'g', 17));
    Variant v;
    v.m_data = DateValue{value};
    return v;
}

// Float is named "Double" and Blob "Array Byte", as the conversion messages show them.
QString Variant::kindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Integer: return QStringLiteral("Integer");
    case ValueKind::Float: return QStringLiteral("Double");
    case ValueKind::String: return QStringLiteral("String");
    case ValueKind::DateTime: return QStringLiteral("Date");
    case ValueKind::Boolean: return QStringLiteral("Boolean");
    case ValueKind::Blob: return QStringLiteral("Array Byte");
    default: return {}; // no variant holds one
    }
}

// Empty and null are tested first because kind() reports Unknown for both.
QString Variant::typeName() const
{
    if (isEmpty())
        return QStringLiteral("Empty");
    if (isNull())
        return QStringLiteral("Null");
    return kindName(kind());
}

// Floats print with 17 significant digits, so distinct doubles never print alike; empty and null
// print only their name.
QString describe(const Variant& value)
{
    const QString kind = value.typeName();
    if (value.isEmpty() || value.isNull())
        return kind;
    switch (value.kind()) {
    case ValueKind::Blob: return QStringLiteral("%1(%2 bytes)").arg(kind).arg(value.toBytes().size());
    case ValueKind::Float: return QStringLiteral("%1(%2)").arg(kind).arg(value.toDouble(), 0, 'g', 17);
    case ValueKind::DateTime: return QStringLiteral("%1(%2)").arg(kind, value.toDateTime().toString(Qt::ISODateWithMs));
    default: return QStringLiteral("%1(%2)").arg(kind, value.toString());
    }
}

void PrintTo(const Variant& value, std::ostream* out) { *out << describe(value).toStdString(); }

} // namespace tk::remoting
