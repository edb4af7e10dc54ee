#pragma once

// One method of a server interface as both programs see it: dispatch id, name, parameters in order with
// the kind each is converted to, the kind of the result and whether it changes stored data.

#include "platform/values/valuekind.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

namespace tk::iface {

using values::ValueKind;

// A reading method runs without the write lock and with the session refusing every write, so a
// writing method described as reading fails at once instead of under load.
enum class Effect { Reads, Writes };

struct MethodParam
{
    std::string_view name;
    ValueKind kind = ValueKind::Unknown;
};

struct MethodInfo
{
    static constexpr std::size_t kMaxParams = 5;

    int dispId = 0;
    std::string_view name;
    std::optional<ValueKind> result; // none for a method that returns nothing
    Effect effect = Effect::Reads;
    std::size_t paramCount = 0;
    std::array<MethodParam, kMaxParams> paramList{};
    // The right flag of the user's type that every call needs, the one the client checks before the
    // command that makes it; empty: being signed in is enough.
    std::string_view right{};

    constexpr std::span<const MethodParam> params() const { return {paramList.data(), paramCount}; }
    constexpr bool writes() const { return effect == Effect::Writes; }
};

constexpr MethodInfo method(int dispId, std::string_view name, std::initializer_list<MethodParam> params,
                            std::optional<ValueKind> result = std::nullopt, Effect effect = Effect::Reads)
{
    if (params.size() > MethodInfo::kMaxParams)
        throw std::length_error("too many parameters");
    MethodInfo m{dispId, name, result, effect, 0, {}, {}};
    for (const MethodParam& p : params)
        m.paramList[m.paramCount++] = p;
    return m;
}

// The method, callable only by users whose type holds the right.
constexpr MethodInfo needing(std::string_view right, MethodInfo m)
{
    m.right = right;
    return m;
}

namespace detail {
constexpr MethodParam integer(std::string_view n) { return {n, ValueKind::Integer}; }
constexpr MethodParam real(std::string_view n) { return {n, ValueKind::Float}; }
constexpr MethodParam text(std::string_view n) { return {n, ValueKind::String}; }
constexpr MethodParam date(std::string_view n) { return {n, ValueKind::DateTime}; }
constexpr MethodParam boolean(std::string_view n) { return {n, ValueKind::Boolean}; }
} // namespace detail

// Automation resolves names without regard to letter case.
constexpr bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

} // namespace tk::iface
