#pragma once

// The kinds of value every layer shares: an editor's field, a method's argument on the wire, a packet's
// column and a SQLite column all name their values by these.

#include <QString>

#include <cstdint>
#include <type_traits>

class QDateTime;
class QByteArray;

namespace tk::values {

enum class ValueKind { Unknown, Integer, Float, Boolean, DateTime, Date, Time, String, Memo, Blob };

// The names packets and files carry: "integer", "float", ..., "blob".
QString kindName(ValueKind kind);
ValueKind kindFromName(QStringView name, bool* ok);

// The kind a C++ value of type T travels as between the programs; Unknown for a type that is no one
// kind (void, a variant).
template<typename T>
constexpr ValueKind kindOf()
{
    if constexpr (std::is_same_v<T, std::int32_t>)
        return ValueKind::Integer;
    else if constexpr (std::is_same_v<T, double>)
        return ValueKind::Float;
    else if constexpr (std::is_same_v<T, bool>)
        return ValueKind::Boolean;
    else if constexpr (std::is_same_v<T, QDateTime>)
        return ValueKind::DateTime;
    else if constexpr (std::is_same_v<T, QString>)
        return ValueKind::String;
    else if constexpr (std::is_same_v<T, QByteArray>)
        return ValueKind::Blob;
    else
        return ValueKind::Unknown;
}

} // namespace tk::values
