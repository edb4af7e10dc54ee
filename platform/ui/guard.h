#pragma once

#include <QString>
#include <cstddef>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace tk::ui {

// The end of every event: a silent abort ends quietly, anything else is reported as a crash and
// the program goes on.
void handleEscapedException(const std::exception_ptr& error, const QString& place);

// Runs work under the guard; false when it ended by an exception (silent abort included).
bool runGuarded(const std::function<void()>& work, const QString& place = {});

namespace detail {

template<typename F, typename Tuple, typename Seq>
struct PrefixInvocable;
template<typename F, typename Tuple, std::size_t... I>
struct PrefixInvocable<F, Tuple, std::index_sequence<I...>> : std::is_invocable<F&, std::tuple_element_t<I, Tuple>...>
{
};

// Calls f with as many of the leading arguments as it accepts, as Qt does for slots.
template<std::size_t N, typename F, typename Tuple>
void invokeLongestPrefix(F& f, Tuple& args)
{
    if constexpr (PrefixInvocable<F, Tuple, std::make_index_sequence<N>>::value) {
        [&]<std::size_t... I>(std::index_sequence<I...>) { std::invoke(f, std::get<I>(args)...); }
        (std::make_index_sequence<N>{});
    } else {
        static_assert(N > 0, "the guarded callable accepts none of the given arguments");
        if constexpr (N > 0)
            invokeLongestPrefix<N - 1>(f, args);
    }
}

} // namespace detail

// Wraps a slot or handler so that it runs under the guard. Use it in every connect:
//   connect(button, &QPushButton::clicked, this, guarded([this] { save(); }, "Form::save"));
template<typename F>
auto guarded(F f, const char* place = nullptr)
{
    return [f = std::move(f), place](auto&&... args) mutable {
        try {
            auto tuple = std::forward_as_tuple(std::forward<decltype(args)>(args)...);
            detail::invokeLongestPrefix<sizeof...(args)>(f, tuple);
        } catch (...) {
            handleEscapedException(std::current_exception(), place ? QString::fromUtf8(place) : QString());
        }
    };
}

// The same for a member function: guarded(this, &Form::save, "Form::save").
template<typename Object, typename Method>
auto guarded(Object* object, Method method, const char* place = nullptr)
{
    return guarded(
        [object,
         method](auto&&... args) -> decltype(std::invoke(method, object, std::forward<decltype(args)>(args)...)) {
            return std::invoke(method, object, std::forward<decltype(args)>(args)...);
        },
        place);
}

// A slot without arguments whose place is known only at run time (a described form's name); an
// empty work does nothing.
inline auto guardedAt(std::function<void()> work, QString place)
{
    return [work = std::move(work), place = std::move(place)] {
        if (work)
            runGuarded(work, place);
    };
}

} // namespace tk::ui
