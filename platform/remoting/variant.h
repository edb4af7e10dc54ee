#pragma once

#include "platform/values/valuekind.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <variant>

namespace tk::remoting {

using values::ValueKind;

// An automation value that keeps its kind across the wire: empty, null, or a value of one of the kinds
// Integer, Float, String, DateTime (an automation date), Boolean or Blob (bytes). Integers are 32-bit, floats and dates
// are finite doubles (a Variant never holds NaN or an infinity), dates are automation dates.
//
// The platform passes arguments either by value or by reference to a caller's copy; the callee reads
// both alike and never writes back, so the wire has one form for both and a callee cannot tell them apart.
//
// The to...() conversions follow the platform: empty reads as 0, "", false or the zero date; null and
// the kinds that cannot be converted raise VariantError with "Could not convert variant of type (X) into
// type (Y)"; values outside the target's range raise "Overflow while converting variant of type (X) into
// type (Y)".
class Variant
{
public:
    Variant() = default; // empty
    Variant(qint32 value)
        : m_data(value)
    {
    }
    Variant(double value); // throws VariantError when not finite
    Variant(bool value)
        : m_data(value)
    {
    }
    Variant(const QString& value)
        : m_data(value)
    {
    }
    Variant(const char* utf8)
        : m_data(QString::fromUtf8(utf8))
    {
    }
    Variant(const QByteArray& bytes)
        : m_data(bytes)
    {
    }
    Variant(const QDateTime& dateTime); // a date; throws VariantError when invalid or out of range

    static Variant null();
    // Throws VariantError (overflow) outside the 32-bit range.
    static Variant fromInteger(qint64 value);
    // Throws VariantError when not finite or outside the range of dates.
    static Variant fromAutomationDate(double value);

    // The kind of the value held; Unknown when the variant is empty or null.
    ValueKind kind() const { return kKinds[m_data.index()]; }
    bool isEmpty() const { return m_data.index() == 0; }
    bool isNull() const { return m_data.index() == 1; }

    qint32 toInt() const;
    double toDouble() const;
    QString toString() const;
    bool toBool() const;
    QDateTime toDateTime() const;
    double toAutomationDate() const;
    QByteArray toBytes() const;

    // The conversion for a C++ type: qint32, double, QString, bool, QDateTime, QByteArray or Variant.
    template<typename T>
    T value() const;

    // The platform's name of a kind, as conversion messages show it ("String", "Integer", "Double", ...).
    static QString kindName(ValueKind kind);
    // The platform's name of what the variant holds: "Empty", "Null" or the name of its value's kind.
    QString typeName() const;

    bool operator==(const Variant& other) const = default;

private:
    struct NullValue
    {
        bool operator==(const NullValue&) const = default;
    };
    struct DateValue
    {
        double days = 0;
        bool operator==(const DateValue&) const = default;
    };
    // The kind of each alternative of Data, in order.
    using Data = std::variant<std::monostate, NullValue, qint32, double, QString, DateValue, bool, QByteArray>;
    static constexpr ValueKind kKinds[] = {ValueKind::Unknown, ValueKind::Unknown, ValueKind::Integer,
                                           ValueKind::Float,   ValueKind::String,  ValueKind::DateTime,
                                           ValueKind::Boolean, ValueKind::Blob};
    static_assert(std::size(kKinds) == std::variant_size_v<Data>);

    // The automation date of a date-time taken by its date() and time(); throws VariantError for an
    // invalid one or one outside a variant's range of dates.
    static double checkedDate(const QDateTime& dateTime);
    [[noreturn]] void cannotConvert(ValueKind target) const;
    [[noreturn]] void overflow(ValueKind target) const;
    qint32 roundToInt(double value) const;

    Data m_data;
};

template<>
inline qint32 Variant::value<qint32>() const
{
    return toInt();
}
template<>
inline double Variant::value<double>() const
{
    return toDouble();
}
template<>
inline QString Variant::value<QString>() const
{
    return toString();
}
template<>
inline bool Variant::value<bool>() const
{
    return toBool();
}
template<>
inline QDateTime Variant::value<QDateTime>() const
{
    return toDateTime();
}
template<>
inline QByteArray Variant::value<QByteArray>() const
{
    return toBytes();
}
template<>
inline Variant Variant::value<Variant>() const
{
    return *this;
}

// Kind and value, for test failure messages and logs.
QString describe(const Variant& value);
void PrintTo(const Variant& value, std::ostream* out);

} // namespace tk::remoting

Q_DECLARE_METATYPE(tk::remoting::Variant)
