#pragma once

#include "platform/ui/forms/entity.h"

#include <QList>

namespace tk::client {

class TDtm_geral;
class TDtm_Taskarions;
class Tdtm_Clientes;
class TForm_Principal;

// Every entity the main window's commands act on.
enum class EntityKind {
    Order,
    Item,
    PartLine,
    ServiceLine,
    Client,
    Technician,
    Part,
    PartCategory,
    Vendor,
    Service,
    TravelRate,
    Contract,
    Status,
    OrderCategory,
    User,
    UserType,
    Company,
    Computer
};

// One row of the main window's entity table: the entity, the names of its operations on the main
// window ("AddClient"; empty where it has none) and its File-menu entry.
struct EntityCommands
{
    EntityKind kind;
    tk::ui::Entity entity;
    QString add;
    QString edit;
    QString remove;
    QString list;
    QString menuEntry; // object name of the entry its view right hides; empty for none
};

// The row of an entity; every kind has one (std::logic_error otherwise).
const EntityCommands& rowOf(const QList<EntityCommands>& table, EntityKind kind);
EntityCommands& rowOf(QList<EntityCommands>& table, EntityKind kind);

// The table, one row per entity. A form plugs into its row with one line once it exists; the forms
// reach the window's commands through window (used only once the window stands).
QList<EntityCommands> clientEntities(TDtm_geral& geral, TDtm_Taskarions& taskarions, Tdtm_Clientes& clientes,
                                     TForm_Principal& window);

} // namespace tk::client
