// The platform's Variant conversions and their errors.
#include "platform/remoting/variant.h"

#include "platform/remoting/remoteerror.h"

#include "platform/values/automationdate.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace tk::remoting {

namespace {

// Returns the text as a finite double read in the C locale, or nothing. Surrounding blanks are
// ignored, and a NaN or infinite result counts as no number.
std::optional<double> parseNumber(const QString& text)
{
    // The C locale, refusing group separators: "1,5" is not a number.
    static const QLocale c = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        return l;
    }();
    bool ok = false;
    const double d = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// Dates as the programs write them: ISO date, optionally with a time (a blank or a T between).
std::optional<QDateTime> parseDateTime(const QString& text)
{
    // The patterns are tried in order and the first valid parse wins. The plain ISO date is tried
    // last and means midnight of that day.
    const QString t = text.trimmed();
    static const char* const formats[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                                          "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm"};
    for (const char* f : formats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    const QDate date = QDate::fromString(t, Qt::ISODate);
    if (date.isValid())
        return date.startOfDay();
    return std::nullopt;
}

} // namespace

// Throws VariantError naming the current type and the target kind; every to* method ends here when
// no conversion exists.
void Variant::cannotConvert(ValueKind target) const
{
    throw VariantError(
        QStringLiteral("Could not convert variant of type (%1) into type (%2)").arg(typeName(), kindName(target)));
}

void Variant::overflow(ValueKind target) const
{
    throw VariantError(QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
                           .arg(typeName(), kindName(target)));
}

// Rounds half to even, as the platform's conversion to an integer does.
qint32 Variant::roundToInt(double value) const
{
    // nearbyint follows the current rounding mode, which is round-to-nearest-even by default: 2.5
    // gives 2 and 3.5 gives 4. The negated range test also catches NaN, which fails both bounds,
    // so NaN reports overflow instead of reaching the cast.
    const double r = std::nearbyint(value);
    if (!(r >= double(std::numeric_limits<qint32>::min()) && r <= double(std::numeric_limits<qint32>::max())))
        overflow(ValueKind::Integer);
    return static_cast<qint32>(r);
}

qint32 Variant::toInt() const
{
    // Empty converts to zero; every to* method here returns its type's zero or empty value for an
    // empty variant.
    if (isEmpty())
        return 0;
    switch (kind()) {
    case ValueKind::Integer: return std::get<qint32>(m_data);
    case ValueKind::Float: return roundToInt(std::get<double>(m_data));
    case ValueKind::DateTime: return roundToInt(std::get<DateValue>(m_data).days);
    case ValueKind::Boolean: return std::get<bool>(m_data) ? -1 : 0;
    case ValueKind::String: {
        const QString text = std::get<QString>(m_data).trimmed();
        bool ok = false;
        // Whole numbers are parsed as 64-bit first, so "3000000000" reports overflow. Text such as
        // "2.5" falls through to parseNumber and rounds to 2.
        const qint64 whole = text.toLongLong(&ok);
        if (ok) {
            if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
                overflow(ValueKind::Integer);
            return static_cast<qint32>(whole);
        }
        if (const auto d = parseNumber(text))
            return roundToInt(*d);
        // cannotConvert throws, so control never falls through into the default case.
        cannotConvert(ValueKind::Integer);
    }
    default: break;
    }
    cannotConvert(ValueKind::Integer);
}

double Variant::toDouble() const
{
    if (isEmpty())
        return 0.0;
    switch (kind()) {
    case ValueKind::Integer: return std::get<qint32>(m_data);
    case ValueKind::Float: return std::get<double>(m_data);
    case ValueKind::DateTime: return std::get<DateValue>(m_data).days;
    case ValueKind::Boolean: return std::get<bool>(m_data) ? -1.0 : 0.0;
    case ValueKind::String:
        if (const auto d = parseNumber(std::get<QString>(m_data)))
            return *d;
        break;
    default: break;
    }
    cannotConvert(ValueKind::Float);
}

QString Variant::toString() const
{
    if (isEmpty())
        return QString();
    switch (kind()) {
    case ValueKind::Integer: return QString::number(std::get<qint32>(m_data));
    // Fifteen significant digits, so 0.1 prints as 0.1 and not with binary noise in the last
    // digits.
    case ValueKind::Float: return QString::number(std::get<double>(m_data), 'g', 15);
    case ValueKind::String: return std::get<QString>(m_data);
    case ValueKind::Boolean: return std::get<bool>(m_data) ? QStringLiteral("True") : QStringLiteral("False");
    case ValueKind::DateTime: {
        const QDateTime dt = toDateTime();
        const QTime t = dt.time();
        // Midnight prints only the date. Any other time prints seconds, and milliseconds only when
        // they are nonzero, so every output matches a form that parseDateTime reads back.
        if (t.msecsSinceStartOfDay() == 0)
            return dt.toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(t.msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                    : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default: break;
    }
    cannotConvert(ValueKind::String);
}

bool Variant::toBool() const
{
    if (isEmpty())
        return false;
    switch (kind()) {
    case ValueKind::Integer: return std::get<qint32>(m_data) != 0;
    case ValueKind::Float: return std::get<double>(m_data) != 0.0;
    case ValueKind::DateTime: return std::get<DateValue>(m_data).days != 0.0;
    case ValueKind::Boolean: return std::get<bool>(m_data);
    case ValueKind::String: {
        // Accepts true or false in any case, then any number, with nonzero meaning true; other
        // words such as "yes" are refused.
        const QString text = std::get<QString>(m_data).trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        if (const auto d = parseNumber(text))
            return *d != 0.0;
        break;
    }
    default: break;
    }
    cannotConvert(ValueKind::Boolean);
}

double Variant::toAutomationDate() const
{
    if (isEmpty())
        return 0.0;
    switch (kind()) {
    case ValueKind::DateTime: return std::get<DateValue>(m_data).days;
    case ValueKind::Integer:
    case ValueKind::Float: {
        // A number is taken as a day count and must lie in inVariantDateRange, otherwise an
        // overflow is thrown.
        const double d = toDouble();
        if (!values::inVariantDateRange(d))
            overflow(ValueKind::DateTime);
        return d;
    }
    case ValueKind::String:
        if (const auto dt = parseDateTime(std::get<QString>(m_data)))
            return checkedDate(*dt);
        break;
    default: break;
    }
    cannotConvert(ValueKind::DateTime);
}

// Every date a variant gives is within its range, so none is refused here.
QDateTime Variant::toDateTime() const { return values::fromAutomationDate(toAutomationDate()); }

QByteArray Variant::toBytes() const
{
    if (isEmpty())
        return QByteArray();
    // Only a blob converts to bytes; a string is not encoded into them.
    if (kind() == ValueKind::Blob)
        return std::get<QByteArray>(m_data);
    cannotConvert(ValueKind::Blob);
}

} // namespace tk::remoting
