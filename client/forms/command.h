#pragma once

#include "platform/ui/forms/fielddescription.h"

#include <string_view>

namespace tk::ui {
class DataGrid;
}

namespace tk::client {

// An entity of the client, by the name of its row in the entity table (client/commands). The
// entities the program's code names have a constant here; an entity that only its row names (its
// menu entry opens its list, the list's buttons its forms) needs none.
class EntityKind
{
public:
    constexpr explicit EntityKind(std::string_view name)
        : m_name(name)
    {
    }
    constexpr std::string_view name() const { return m_name; }
    friend constexpr bool operator==(EntityKind a, EntityKind b) { return a.m_name == b.m_name; }

    static const EntityKind Order, Item, PartLine, ServiceLine, Client, Technician, Part, PartCategory, Vendor, Service,
        TravelRate, Contract, Status, OrderCategory, User, UserType, Company, Computer;

private:
    std::string_view m_name;
};

inline constexpr EntityKind EntityKind::Order{"Order"};
inline constexpr EntityKind EntityKind::Item{"Item"};
inline constexpr EntityKind EntityKind::PartLine{"PartLine"};
inline constexpr EntityKind EntityKind::ServiceLine{"ServiceLine"};
inline constexpr EntityKind EntityKind::Client{"Client"};
inline constexpr EntityKind EntityKind::Technician{"Technician"};
inline constexpr EntityKind EntityKind::Part{"Part"};
inline constexpr EntityKind EntityKind::PartCategory{"PartCategory"};
inline constexpr EntityKind EntityKind::Vendor{"Vendor"};
inline constexpr EntityKind EntityKind::Service{"Service"};
inline constexpr EntityKind EntityKind::TravelRate{"TravelRate"};
inline constexpr EntityKind EntityKind::Contract{"Contract"};
inline constexpr EntityKind EntityKind::Status{"Status"};
inline constexpr EntityKind EntityKind::OrderCategory{"OrderCategory"};
inline constexpr EntityKind EntityKind::User{"User"};
inline constexpr EntityKind EntityKind::UserType{"UserType"};
inline constexpr EntityKind EntityKind::Company{"Company"};
inline constexpr EntityKind EntityKind::Computer{"Computer"};

// What a command does with its entity: add a row, edit or delete the current one, show the list.
enum class Action { Add, Edit, Delete, List };

// One command of the program: {EntityKind::Item, Action::Edit} is the one known as EditItem.
struct Command
{
    EntityKind entity;
    Action action;
};

// The program's commands as the forms run them. A refused or impossible command ends with a silent
// abort, so the handler that ran it stops there.
class CommandRunner
{
public:
    // Add and Edit open the entity's edit form, Delete asks and deletes, List shows the list to browse.
    virtual void run(Command command) = 0;
    // The entity's list to pick from.
    virtual tk::ui::Pick pick(EntityKind entity) = 0;
    // Whether the program has the form the command opens.
    virtual bool isOffered(Command command) const = 0;
    // "Print Grid" of any grid: its rows to a file the user picks.
    virtual void ExportGrid(tk::ui::DataGrid& grid) = 0;

protected:
    ~CommandRunner() = default;
};

} // namespace tk::client
