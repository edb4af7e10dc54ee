#pragma once

#include "client/editforms/editformshost.h"
#include "client/forms/command.h"

#include "platform/ui/forms/entity.h"

#include <QList>
#include <functional>

namespace tk::client {

class ListsHost;
class OrderFormHost;
class TDtm_geral;
class TDtm_Taskarions;

// The names an entity's commands go by ("AddClient", "EditClient", "DeleteClient", "ShowClientList");
// null for a command the entity does not have.
struct CommandNames
{
    const char* add = nullptr;
    const char* edit = nullptr;
    const char* remove = nullptr;
    const char* list = nullptr;
};

// The entry of the main window's menus that opens an entity's list to browse. The File menu lists its
// entries in the order of the table, each after its separators; the view right hides the entry.
struct MenuEntry
{
    enum Menu { None, File, Help };
    Menu menu = None;
    const char* caption = nullptr;
    const char* objectName = nullptr;
    int separatorsBefore = 0;
};

// One entity of the client: everything its commands, its list, its edit form, its menu entry and its
// rights are made from. Its rows are the data modules' dataset of that name, on that provider.
struct EntityRow
{
    EntityKind kind;
    CommandNames names;
    const char* dataSet = nullptr;
    const char* provider = nullptr;
    MenuEntry menu{};
    // Its rights, how it is deleted and what is asked first, its list and its edit form. Its name and
    // its dataset are the row's: the commands fill them in.
    tk::ui::Entity entity{};
};

// What the rows' forms reach: the hosts the commands serve them and the data modules.
struct EntityContext
{
    TDtm_geral& geral;
    TDtm_Taskarions& taskarions;
    ListsHost& lists;
    OrderFormHost& orderForms;
    EditFormsHost editForms;
};

// The rights of a group of the user-type form ("Clients": C_29 to C_32).
tk::ui::EntityRights groupRights(const char* caption);

// Every entity of the client, one row each, in the order of the File menu.
QList<EntityRow> clientEntities(const EntityContext& context);
// The same rows without what needs the program's objects (the forms on its hosts, the checks on its
// data modules): what each entity is, for going through every entity before any program runs.
QList<EntityRow> clientEntityRows();

using EntityTable = std::function<QList<EntityRow>(const EntityContext& context)>;

} // namespace tk::client
