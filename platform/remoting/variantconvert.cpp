// The platform's Variant conversions and their errors.
#include "platform/remoting/variant.h"

#include "platform/remoting/automationdate.h"
#include "platform/remoting/remoteerror.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace tk::remoting {

namespace {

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

void Variant::cannotConvert(VariantKind target) const
{
    throw VariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                           .arg(kindName(kind()), kindName(target)));
}

void Variant::overflow(VariantKind target) const
{
    throw VariantError(QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
                           .arg(kindName(kind()), kindName(target)));
}

// Rounds half to even, as the platform's conversion to an integer does.
qint32 Variant::roundToInt(double value) const
{
    const double r = std::nearbyint(value);
    if (!(r >= double(std::numeric_limits<qint32>::min()) && r <= double(std::numeric_limits<qint32>::max())))
        overflow(VariantKind::Integer);
    return static_cast<qint32>(r);
}

qint32 Variant::toInt() const
{
    switch (kind()) {
    case VariantKind::Empty: return 0;
    case VariantKind::Integer: return std::get<qint32>(m_data);
    case VariantKind::Float: return roundToInt(std::get<double>(m_data));
    case VariantKind::Date: return roundToInt(std::get<DateValue>(m_data).days);
    case VariantKind::Boolean: return std::get<bool>(m_data) ? -1 : 0;
    case VariantKind::String: {
        const QString text = std::get<QString>(m_data).trimmed();
        bool ok = false;
        const qint64 whole = text.toLongLong(&ok);
        if (ok) {
            if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
                overflow(VariantKind::Integer);
            return static_cast<qint32>(whole);
        }
        if (const auto d = parseNumber(text))
            return roundToInt(*d);
        cannotConvert(VariantKind::Integer);
    }
    case VariantKind::Null:
    case VariantKind::Bytes: break;
    }
    cannotConvert(VariantKind::Integer);
}

double Variant::toDouble() const
{
    switch (kind()) {
    case VariantKind::Empty: return 0.0;
    case VariantKind::Integer: return std::get<qint32>(m_data);
    case VariantKind::Float: return std::get<double>(m_data);
    case VariantKind::Date: return std::get<DateValue>(m_data).days;
    case VariantKind::Boolean: return std::get<bool>(m_data) ? -1.0 : 0.0;
    case VariantKind::String:
        if (const auto d = parseNumber(std::get<QString>(m_data)))
            return *d;
        break;
    case VariantKind::Null:
    case VariantKind::Bytes: break;
    }
    cannotConvert(VariantKind::Float);
}

QString Variant::toString() const
{
    switch (kind()) {
    case VariantKind::Empty: return QString();
    case VariantKind::Integer: return QString::number(std::get<qint32>(m_data));
    case VariantKind::Float: return QString::number(std::get<double>(m_data), 'g', 15);
    case VariantKind::String: return std::get<QString>(m_data);
    case VariantKind::Boolean: return std::get<bool>(m_data) ? QStringLiteral("True") : QStringLiteral("False");
    case VariantKind::Date: {
        const QDateTime dt = toDateTime();
        const QTime t = dt.time();
        if (t.msecsSinceStartOfDay() == 0)
            return dt.toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(t.msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                    : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case VariantKind::Null:
    case VariantKind::Bytes: break;
    }
    cannotConvert(VariantKind::String);
}

bool Variant::toBool() const
{
    switch (kind()) {
    case VariantKind::Empty: return false;
    case VariantKind::Integer: return std::get<qint32>(m_data) != 0;
    case VariantKind::Float: return std::get<double>(m_data) != 0.0;
    case VariantKind::Date: return std::get<DateValue>(m_data).days != 0.0;
    case VariantKind::Boolean: return std::get<bool>(m_data);
    case VariantKind::String: {
        const QString text = std::get<QString>(m_data).trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        if (const auto d = parseNumber(text))
            return *d != 0.0;
        break;
    }
    case VariantKind::Null:
    case VariantKind::Bytes: break;
    }
    cannotConvert(VariantKind::Boolean);
}

double Variant::toAutomationDate() const
{
    switch (kind()) {
    case VariantKind::Empty: return 0.0;
    case VariantKind::Date: return std::get<DateValue>(m_data).days;
    case VariantKind::Integer:
    case VariantKind::Float: {
        const double d = toDouble();
        if (!automationdate::inRange(d))
            overflow(VariantKind::Date);
        return d;
    }
    case VariantKind::String:
        if (const auto dt = parseDateTime(std::get<QString>(m_data)))
            return automationdate::fromDateTime(*dt);
        break;
    case VariantKind::Null:
    case VariantKind::Boolean:
    case VariantKind::Bytes: break;
    }
    cannotConvert(VariantKind::Date);
}

QDateTime Variant::toDateTime() const { return automationdate::toDateTime(toAutomationDate()); }

QByteArray Variant::toBytes() const
{
    if (kind() == VariantKind::Empty)
        return QByteArray();
    if (kind() == VariantKind::Bytes)
        return std::get<QByteArray>(m_data);
    cannotConvert(VariantKind::Bytes);
}

} // namespace tk::remoting
