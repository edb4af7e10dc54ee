#pragma once

// The 60 right flags of a user type by the group the user-type form shows them in, each named as the
// client sends it. A group without a flag for an action leaves it empty.

#include <array>
#include <stdexcept>
#include <string_view>

namespace tk::iface {

struct RightsGroup
{
    std::string_view caption;
    std::string_view view, insert, edit, remove;
};

inline constexpr std::array<RightsGroup, 14> kRightsGroups{{
    {"Taskarion", "C_1", "C_2", "C_3", "C_4"},
    {"User", "c_5", "C_6", "C_7", "C_8"},
    {"Part", "C_9", "C_10", "C_11", "C_12"},
    {"Part Category", "C_13", "C_14", "C_15", "C_16"},
    {"User Type", "C_17", "C_18", "C_19", "C_20"},
    {"Status", "C_21", "c_22", "c_23", "c_24"},
    {"Taskarion Categories", "C_25", "C_26", "C_27", "C_28"},
    {"Clients", "C_29", "C_30", "C_31", "C_32"},
    {"Company", "C_33", "C_34", "C_35", "C_36"},
    {"Contracts", "C_37", "C_38", "C_39", "C_40"},
    {"Vendors", "C_41", "C_42", "C_43", "C_44"},
    {"Techs", "C_45", "C_46", "C_47", "C_48"},
    {"Travel Rates", "C_49", "C_50", "C_51", "C_52"},
    {"Services", "C_53", "C_54", "C_55", "C_56"},
}};

// The group "General": flags that only show or hide a button.
inline constexpr std::string_view kUpdateSupplyRight = "c_57";
inline constexpr std::string_view kUndoUpdateSupplyRight = "c_58";

// The number of flags a user type holds, c_1 ... c_60.
inline constexpr int kRightCount = 60;

// Throws std::invalid_argument for a caption no group has, which fails a constant evaluation.
constexpr const RightsGroup& rightsGroup(std::string_view caption)
{
    for (const RightsGroup& g : kRightsGroups)
        if (g.caption == caption)
            return g;
    throw std::invalid_argument("no such rights group");
}

} // namespace tk::iface
