#include "platform/remoting/variant.h"

#include "platform/remoting/automationdate.h"
#include "platform/remoting/remoteerror.h"

#include <cmath>
#include <limits>
#include <ostream>

namespace tk::remoting {

Variant::Variant(double value)
    : m_data(value)
{
    if (!std::isfinite(value))
        throw VariantError(QStringLiteral("Invalid floating point value (%1)").arg(value));
}

Variant::Variant(const QDateTime& dateTime)
    : m_data(DateValue{automationdate::fromDateTime(dateTime)})
{
}

Variant Variant::null()
{
    Variant v;
    v.m_data = NullValue{};
    return v;
}

Variant Variant::fromInteger(qint64 value)
{
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw VariantError(QStringLiteral("Overflow while converting variant of type (Int64) into type (Integer)"));
    return Variant(static_cast<qint32>(value));
}

Variant Variant::fromAutomationDate(double value)
{
    if (!automationdate::inRange(value))
        throw VariantError(QStringLiteral("Date out of range: %1").arg(value, 0, 'g', 17));
    Variant v;
    v.m_data = DateValue{value};
    return v;
}

QString Variant::kindName(VariantKind kind)
{
    switch (kind) {
    case VariantKind::Empty: return QStringLiteral("Empty");
    case VariantKind::Null: return QStringLiteral("Null");
    case VariantKind::Integer: return QStringLiteral("Integer");
    case VariantKind::Float: return QStringLiteral("Double");
    case VariantKind::String: return QStringLiteral("String");
    case VariantKind::Date: return QStringLiteral("Date");
    case VariantKind::Boolean: return QStringLiteral("Boolean");
    case VariantKind::Bytes: return QStringLiteral("Array Byte");
    }
    return {};
}

QString describe(const Variant& value)
{
    const QString kind = Variant::kindName(value.kind());
    switch (value.kind()) {
    case VariantKind::Empty:
    case VariantKind::Null: return kind;
    case VariantKind::Bytes: return QStringLiteral("%1(%2 bytes)").arg(kind).arg(value.toBytes().size());
    case VariantKind::Float: return QStringLiteral("%1(%2)").arg(kind).arg(value.toDouble(), 0, 'g', 17);
    case VariantKind::Date: return QStringLiteral("%1(%2)").arg(kind, value.toDateTime().toString(Qt::ISODateWithMs));
    default: return QStringLiteral("%1(%2)").arg(kind, value.toString());
    }
}

void PrintTo(const Variant& value, std::ostream* out) { *out << describe(value).toStdString(); }

} // namespace tk::remoting
