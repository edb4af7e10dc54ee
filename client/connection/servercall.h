#pragma once

#include "shared/interface/serverclass.h"

#include "platform/remoting/socketconnection.h"
#include "platform/remoting/variant.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace tk::client {

// A method name written where a template argument is expected, so a call can be checked against the
// interface while it compiles.
template<std::size_t N>
struct MethodName
{
    char chars[N]{};
    constexpr MethodName(const char (&name)[N]) { std::copy_n(name, N, chars); }
    constexpr std::string_view view() const { return {chars, N - 1}; }
};

namespace detail {

template<typename T>
constexpr tk::values::ValueKind kindOf()
{
    using tk::values::ValueKind;
    constexpr ValueKind kind = tk::values::kindOf<T>();
    static_assert(kind == ValueKind::Integer || kind == ValueKind::Float || kind == ValueKind::String
                      || kind == ValueKind::DateTime || kind == ValueKind::Boolean,
                  "server values are integers, floats, texts, dates or Booleans");
    return kind;
}

// None for void.
template<typename T>
constexpr std::optional<tk::values::ValueKind> resultKindOf()
{
    if constexpr (std::is_void_v<T>)
        return std::nullopt;
    else
        return kindOf<T>();
}

constexpr bool declared(const tk::iface::ServerClass& cls, std::string_view name)
{
    for (const tk::iface::MethodInfo& m : cls.methods)
        if (tk::iface::sameName(m.name, name))
            return true;
    return false;
}

constexpr tk::iface::MethodInfo declaredMethod(const tk::iface::ServerClass& cls, std::string_view name)
{
    for (const tk::iface::MethodInfo& m : cls.methods)
        if (tk::iface::sameName(m.name, name))
            return m;
    return {};
}

template<typename Result, typename... Args>
constexpr bool sameShape(const tk::iface::MethodInfo& m)
{
    constexpr tk::values::ValueKind given[] = {kindOf<Args>()..., tk::values::ValueKind::Unknown};
    if (m.result != resultKindOf<Result>() || m.params().size() != sizeof...(Args))
        return false;
    for (std::size_t i = 0; i < sizeof...(Args); ++i)
        if (m.params()[i].kind != given[i])
            return false;
    return true;
}

} // namespace detail

// A late-bound call of a method of the class's interface: each argument goes as the Variant of its
// C++ type and the result comes back converted to Result with the platform's conversions. A name the
// interface does not declare, or arguments and result of other kinds than it declares, do not
// compile. Catches nothing.
template<const tk::iface::ServerClass& Class, MethodName Name, typename Result = void, typename... Args>
Result callMethod(tk::remoting::SocketConnection& connection, const Args&... args)
{
    static_assert(detail::declared(Class, Name.view()), "the interface declares no such method");
    static_assert(detail::sameShape<Result, Args...>(detail::declaredMethod(Class, Name.view())),
                  "the interface declares other kinds");
    const QString name = QString::fromLatin1(Name.chars, qsizetype(Name.view().size()));
    const tk::remoting::Variant result = connection.call(name, {tk::remoting::Variant(args)...});
    if constexpr (!std::is_void_v<Result>)
        return result.value<Result>();
}

} // namespace tk::client
