#pragma once

#include "platform/remoting/interfacedescription.h"

#include <QHash>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace tk::remoting {

namespace detail {

// None for void and Variant, which declare no one kind.
template<typename R>
constexpr std::optional<ValueKind> resultKindOf()
{
    constexpr ValueKind kind = values::kindOf<R>();
    if constexpr (kind == ValueKind::Unknown)
        return std::nullopt;
    else
        return kind;
}

// The part of a table that knows no object type: look-up by name, argument count, the platform's errors.
class MethodTableBase
{
public:
    using Body = std::function<Variant(void* object, const QList<Variant>& args)>;

    explicit MethodTableBase(InterfaceDescription description);

    const InterfaceDescription& description() const { return m_description; }
    bool contains(const QString& name) const;
    Variant invoke(void* object, const QString& name, const QList<Variant>& args) const;

protected:
    // Throws std::logic_error when the method is not declared or its shape differs from the declaration.
    void add(const QString& name, qsizetype argCount, bool anyResult, std::optional<ValueKind> resultKind, Body body);

private:
    struct Entry
    {
        qsizetype argCount;
        Body body;
    };
    // The entry of a name, without regard to case.
    const Entry* find(const QString& name) const;

    InterfaceDescription m_description;
    QHash<QString, Entry> m_entries; // by lower-case name
    QHash<QString, Entry> m_declared; // the same by the name as declared, which callers mostly use
};

} // namespace detail

// The methods of an interface that class T implements. Each entry joins a declared method to a member
// function taking plain C++ values (qint32, double, QString, bool, QDateTime, QByteArray or Variant) and
// returning one of them or void. The table converts the arguments in one place, so a text where an
// integer is needed fails with the platform's conversion message before the body runs. Declared
// methods without a body are not in the table and are refused as unknown names.
template<class T>
class MethodTable : public detail::MethodTableBase
{
public:
    explicit MethodTable(InterfaceDescription description)
        : MethodTableBase(std::move(description))
    {
    }

    template<typename R, typename... A>
    MethodTable& bind(const QString& name, R (T::*body)(A...))
    {
        return bindImpl<R, A...>(name,
                                 [body](T& o, auto&&... a) { return (o.*body)(std::forward<decltype(a)>(a)...); });
    }

    template<typename R, typename... A>
    MethodTable& bind(const QString& name, R (T::*body)(A...) const)
    {
        return bindImpl<R, A...>(name,
                                 [body](T& o, auto&&... a) { return (o.*body)(std::forward<decltype(a)>(a)...); });
    }

    // Unknown names fail with "Unknown name." (DISP_E_UNKNOWNNAME), a wrong argument count with
    // "Invalid number of parameters." (DISP_E_BADPARAMCOUNT); no body runs then.
    Variant invoke(T& object, const QString& name, const QList<Variant>& args) const
    {
        return MethodTableBase::invoke(&object, name, args);
    }

private:
    template<typename R, typename... A, typename Call>
    MethodTable& bindImpl(const QString& name, Call call)
    {
        constexpr bool anyResult = std::is_same_v<R, Variant>;
        add(name, sizeof...(A), anyResult, detail::resultKindOf<R>(),
            [call](void* object, const QList<Variant>& args) -> Variant {
                return invokeWith<R, A...>(*static_cast<T*>(object), call, args, std::index_sequence_for<A...>{});
            });
        return *this;
    }

    template<typename R, typename... A, typename Call, std::size_t... I>
    static Variant invokeWith(T& object, const Call& call, const QList<Variant>& args, std::index_sequence<I...>)
    {
        // Braced initialisation converts the arguments left to right.
        std::tuple<std::decay_t<A>...> converted{args[I].template value<std::decay_t<A>>()...};
        if constexpr (std::is_void_v<R>) {
            std::apply([&](auto&... a) { call(object, a...); }, converted);
            return Variant();
        } else {
            return Variant(std::apply([&](auto&... a) { return call(object, a...); }, converted));
        }
    }
};

} // namespace tk::remoting
