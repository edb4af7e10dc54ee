#pragma once

#include "shared/interface/serverclass.h"

#include "platform/remoting/socketconnection.h"
#include "platform/remoting/variant.h"

#include <algorithm>
#include <cstddef>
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
constexpr tk::iface::ValueKind kindOf()
{
    using tk::iface::ValueKind;
    if constexpr (std::is_void_v<T>)
        return ValueKind::None;
    else if constexpr (std::is_same_v<T, int>)
        return ValueKind::Integer;
    else if constexpr (std::is_same_v<T, double>)
        return ValueKind::Float;
    else if constexpr (std::is_same_v<T, QString>)
        return ValueKind::Text;
    else if constexpr (std::is_same_v<T, QDateTime>)
        return ValueKind::Date;
    else if constexpr (std::is_same_v<T, bool>)
        return ValueKind::Boolean;
    else
        static_assert(std::is_void_v<T>, "server values are integers, floats, texts, dates or Booleans");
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
    constexpr tk::iface::ValueKind given[] = {kindOf<Args>()..., tk::iface::ValueKind::None};
    if (m.result != kindOf<Result>() || m.params().size() != sizeof...(Args))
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
