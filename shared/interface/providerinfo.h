#pragma once

// One provider of a server class and the rights its changes need: each a right flag of the user's
// type, named as the client sends it to Acesso_Ok ("C_3", "c_22").

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string_view>

namespace tk::iface {

// The flags one action needs, every one of them; none means the action is open to every signed-in user.
struct Rights
{
    static constexpr std::size_t kMax = 2;

    std::array<std::string_view, kMax> flags{};
    std::size_t count = 0;

    constexpr Rights() = default;
    constexpr Rights(std::initializer_list<std::string_view> names)
    {
        if (names.size() > kMax)
            throw std::length_error("too many rights");
        for (std::string_view n : names)
            flags[count++] = n;
    }
    constexpr std::span<const std::string_view> list() const { return {flags.data(), count}; }
    constexpr bool empty() const { return count == 0; }
};

enum class ProviderAction { View, Insert, Edit, Delete };

// Whether a provider takes changes at all, and from whom.
enum class ChangesBy { Nobody, RightHolders, AdministratorsOnly };

struct ProviderInfo
{
    std::string_view name;
    ChangesBy changesBy = ChangesBy::Nobody;
    // The view right hides the command that lists the provider's rows; a picker reads them regardless.
    Rights view, insert, edit, remove;

    constexpr const Rights& rights(ProviderAction action) const
    {
        switch (action) {
        case ProviderAction::View: return view;
        case ProviderAction::Insert: return insert;
        case ProviderAction::Edit: return edit;
        case ProviderAction::Delete: break;
        }
        return remove;
    }
};

constexpr ProviderInfo readOnlyProvider(std::string_view name, Rights view = {})
{
    return {name, ChangesBy::Nobody, view, {}, {}, {}};
}

constexpr ProviderInfo provider(std::string_view name, Rights view, Rights insert, Rights edit, Rights remove)
{
    return {name, ChangesBy::RightHolders, view, insert, edit, remove};
}

constexpr ProviderInfo administratorsProvider(std::string_view name)
{
    return {name, ChangesBy::AdministratorsOnly, {}, {}, {}, {}};
}

} // namespace tk::iface
