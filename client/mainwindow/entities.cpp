/*
 * Builds the main window's entity table. Each row of kRows becomes an Entity with its data set,
 * rights, delete kind and question, plus the operation names the window answers to, and a computer
 * row from the shared code is appended after them. Once every row exists, the list and edit forms
 * are plugged into the rows that have them, and the user-type row gets a check that runs before a
 * delete. The rows and the edit forms' host reach geral, taskarions, clientes and window through
 * lambdas that capture them by reference, so the table must not outlive any of them.
 */
#include "client/mainwindow/entities.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_clientes.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/editforms/editforms.h"
#include "client/lists/listforms.h"
#include "client/mainwindow/form_principal.h"

#include "platform/ui/silentabort.h"
#include "shared/computeroperations.h"
#include "shared/form_search_pcs.h"
#include "shared/interface/rightsgroups.h"

#include <stdexcept>
#include <utility>

namespace tk::client {

using tk::dataset::ClientDataSet;
using tk::ui::DeleteKind;
using tk::ui::Entity;
using tk::ui::EntityRights;

namespace {

using DataSetOf = ClientDataSet& (TDtm_Taskarions::*)();

// One entity as written in kRows; clientEntities turns each into an EntityCommands row and derives
// its four operation names from operation.
struct Row
{
    EntityKind kind;
    const char* name;
    DataSetOf dataSet; // null: the clients of Tdtm_Clientes
    // Copied into the Entity as they stand; orderRights and lineRights leave empty the rights
    // their entity does not check.
    EntityRights rights;
    DeleteKind deleteKind;
    // Copied to the Entity's deleteQuestion.
    const char* question;
    // True only for the work order and its items, part lines and service lines in kRows.
    bool editStopsWhenEmpty;
    const char* operation; // "Client" gives AddClient, EditClient, DeleteClient, ShowClientList
    // Empty for the order and its three kinds of lines, which have no File-menu entry.
    const char* menuEntry;
};

// UTF-8, for the literals of this file.
QString q(const char* text) { return QString::fromUtf8(text); }

// Latin-1 over exactly size() bytes, so the rights group's view needs no terminating null.
QString q(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

// Looks up the named rights group and copies its four rights in the order view, insert, edit,
// remove that EntityRights takes.
EntityRights rightsOf(std::string_view group)
{
    const tk::iface::RightsGroup& g = tk::iface::rightsGroup(group);
    return {q(g.view), q(g.insert), q(g.edit), q(g.remove)};
}

// Opening a work order checks nothing; saving it does.
EntityRights orderRights()
{
    // Only edit is emptied; view, insert and delete stay those of the Taskarion group.
    EntityRights r = rightsOf("Taskarion");
    r.edit.clear();
    return r;
}

// Items and lines are added and opened freely and deleted under the work order's edit right.
EntityRights lineRights() { return {{}, {}, {}, rightsOf("Taskarion").edit}; }

// The table keeps this order, so rowOf and offeredCommand search it this way. Company is the only
// hard delete here, and Client is the only row with a null data set.
const Row kRows[] = {
    {EntityKind::Order, "Order", &TDtm_Taskarions::Cds_Taskarions, orderRights(), DeleteKind::Soft,
     "Are you sure about to delete selected taskarion ?", true, "Order", ""},
    {EntityKind::Item, "Item", &TDtm_Taskarions::cds_items, lineRights(), DeleteKind::Soft,
     "Are you sure about to delete selected item ?", true, "Item", ""},
    {EntityKind::PartLine, "PartLine", &TDtm_Taskarions::cds_suplies, lineRights(), DeleteKind::Soft,
     "Are you sure about to delete selected item ?", true, "PartLine", ""},
    {EntityKind::ServiceLine, "ServiceLine", &TDtm_Taskarions::cds_workservices, lineRights(), DeleteKind::Soft,
     "Are you sure about to delete selected service ?", true, "ServiceLine", ""},
    {EntityKind::Client, "Client", nullptr, rightsOf("Clients"), DeleteKind::Soft,
     "Are you sure about to delete selected Client ?", false, "Client", "mnuClients"},
    {EntityKind::Technician, "Technician", &TDtm_Taskarions::cds_techs, rightsOf("Techs"), DeleteKind::Soft,
     "Are you sure about to delete selected Technician ?", false, "Technician", "mnuTechs"},
    {EntityKind::Part, "Part", &TDtm_Taskarions::cds_parts, rightsOf("Part"), DeleteKind::Soft,
     "Are you sure about to delete selected Part ?", false, "Part", "mnuParts"},
    {EntityKind::PartCategory, "PartCategory", &TDtm_Taskarions::cds_Categopart, rightsOf("Part Category"),
     DeleteKind::Soft, "Are you sure about to delete selected Category ?", false, "PartCategory", "mnuCategoryParts"},
    {EntityKind::Vendor, "Vendor", &TDtm_Taskarions::cds_vendors, rightsOf("Vendors"), DeleteKind::Soft,
     "Are you sure about to delete selected Vendor ?", false, "Vendor", "mnuVendors"},
    {EntityKind::Service, "Service", &TDtm_Taskarions::cds_serviceslist, rightsOf("Services"), DeleteKind::Soft,
     "Are you sure about to delete selected service ?", false, "Service", "mnuServices"},
    {EntityKind::TravelRate, "TravelRate", &TDtm_Taskarions::cds_travelrate, rightsOf("Travel Rates"), DeleteKind::Soft,
     "Are you sure about to delete selected Travel Rate ?", false, "TravelRate", "mnuTravelRates"},
    {EntityKind::Contract, "Contract", &TDtm_Taskarions::cds_contracts, rightsOf("Contracts"), DeleteKind::Soft,
     "Are you sure about to delete selected Contract ?", false, "Contract", "mnuContracts"},
    {EntityKind::Status, "Status", &TDtm_Taskarions::cds_status, rightsOf("Status"), DeleteKind::Soft,
     "Are you sure about to delete selected Status ?", false, "Status", "mnuStatus"},
    {EntityKind::OrderCategory, "OrderCategory", &TDtm_Taskarions::cds_categoria, rightsOf("Taskarion Categories"),
     DeleteKind::Soft, "Are you sure about to delete selected Category ?", false, "OrderCategory",
     "mnuTaskarionCategories"},
    {EntityKind::User, "User", &TDtm_Taskarions::cds_users, rightsOf("User"), DeleteKind::Soft,
     "Are you sure about to delete selected User ?", false, "User", "mnuUsers"},
    {EntityKind::UserType, "UserType", &TDtm_Taskarions::cds_tipusu, rightsOf("User Type"), DeleteKind::Soft,
     "Are you sure about to delete selected User Type?", false, "UserType", "mnuUsersType"},
    {EntityKind::Company, "Company", &TDtm_Taskarions::cds_corporate, rightsOf("Company"), DeleteKind::Hard,
     "Are you sure about to delete selected Company?", false, "Company", "mnuCompany"},
};

// What the edit forms reach: their look-up lists, the window's commands and the server's calls.
EditFormsHost editFormsHost(TDtm_geral& geral, TDtm_Taskarions& taskarions, TForm_Principal& window)
{
    // Built once per table and handed to editForms; each lambda keeps a reference to its module or
    // to the window.
    EditFormsHost host;
    // Pointers into the data modules, not copies; the forms read the modules' own look-up lists.
    host.partCategories = &taskarions.cds_Categopart();
    host.vendors = &taskarions.cds_vendors();
    host.contracts = &taskarions.cds_contracts();
    host.countries = &geral.cds_paises();
    host.userTypes = &taskarions.cds_tipusu();
    // The edit forms' add buttons go through the window's Add, so its right checks apply as they
    // do from the menus.
    host.addPartCategory = [&window] { window.Add(EntityKind::PartCategory); };
    host.addVendor = [&window] { window.Add(EntityKind::Vendor); };
    // Opens the technician list the way PickFromList does, with mode 1, and hands back the code,
    // the name and whether a row was picked.
    host.pickTechnician = [&window] {
        tk::ui::Pick pick;
        pick.code = window.ShowList(EntityKind::Technician, 1, pick.name, pick.picked);
        return pick;
    };
    // Each of these forwards to a server call of geral with its arguments unchanged.
    host.technicianName = [&geral](int code) { return geral.Selecionar_nome_tecnico(code); };
    host.userExists = [&geral](const QString& user) { return geral.Existe_Usuario(user); };
    host.userExistsChanging = [&geral](const QString& user, int code) {
        return geral.Existe_Usuario_alterando(user, code);
    };
    return host;
}

} // namespace

// Linear search; the first row of that kind wins, and a kind with no row throws std::logic_error.
const EntityCommands& rowOf(const QList<EntityCommands>& table, EntityKind kind)
{
    for (const EntityCommands& c : table) {
        if (c.kind == kind)
            return c;
    }
    throw std::logic_error("an entity without its row in the table");
}

// The table itself is not const here, so the row the cast gives back may be written.
EntityCommands& rowOf(QList<EntityCommands>& table, EntityKind kind)
{
    return const_cast<EntityCommands&>(rowOf(std::as_const(table), kind));
}

QList<EntityCommands> clientEntities(TDtm_geral& geral, TDtm_Taskarions& taskarions, Tdtm_Clientes& clientes,
                                     TForm_Principal& window)
{
    QList<EntityCommands> table;
    for (const Row& row : kRows) {
        Entity e;
        e.name = q(row.name);
        // The data set is looked up each time the lambda runs; of is copied into it, since row
        // lives only for this loop.
        if (row.dataSet)
            e.dataSet = [&taskarions, of = row.dataSet]() -> ClientDataSet& { return (taskarions.*of)(); };
        else
            e.dataSet = [&clientes]() -> ClientDataSet& { return clientes.cds_clientes(); };
        e.rights = row.rights;
        e.deleteKind = row.deleteKind;
        e.deleteQuestion = q(row.question);
        e.editStopsWhenEmpty = row.editStopsWhenEmpty;
        const QString op = q(row.operation);
        const bool order = row.kind == EntityKind::Order;
        // For the row "Client": AddClient, EditClient, DeleteClient, ShowClientList and menu entry
        // mnuClients. Order gets NewOrder instead of AddOrder, and it, Item, PartLine and
        // ServiceLine get an empty list name, which offeredCommand never matches.
        table.append({row.kind, e, order ? q("NewOrder") : "Add" + op, "Edit" + op, "Delete" + op,
                      order || row.kind == EntityKind::Item || row.kind == EntityKind::PartLine
                              || row.kind == EntityKind::ServiceLine
                          ? QString()
                          : "Show" + op + "List",
                      q(row.menuEntry)});
    }
    // Appended after every kRows row, with names outside the Add/Edit/Delete/Show…List pattern and
    // no menu entry.
    table.append({EntityKind::Computer,
                  tk::shared::computerEntity([&taskarions]() -> ClientDataSet& { return taskarions.cds_pcs(); },
                                             tk::shared::TForm_Search_Pcs::kClientNameWidth),
                  q("AddComputer"),
                  q("EditComputer"),
                  q("DeleteComputer"),
                  q("ShowRegisteredComputers"),
                  {}});

    const MasterListForms lists = masterListForms(window);
    const EditForms edits = editForms(editFormsHost(geral, taskarions, window));
    // rowOf throws for a kind without a row, so each kind plugged below needs its row above.
    // Order, Item, PartLine, ServiceLine and Computer get no forms from this function.
    const auto plug = [&table](EntityKind kind, tk::ui::ListFormFactory list, tk::ui::EditFormFactory edit) {
        Entity& e = rowOf(table, kind).entity;
        e.listForm = std::move(list);
        e.editForm = std::move(edit);
    };
    plug(EntityKind::Client, lists.clients, edits.client);
    plug(EntityKind::Technician, lists.technicians, edits.technician);
    plug(EntityKind::Part, lists.parts, edits.part);
    plug(EntityKind::PartCategory, lists.partCategories, edits.partCategory);
    plug(EntityKind::Vendor, lists.vendors, edits.vendor);
    plug(EntityKind::Service, lists.services, edits.service);
    plug(EntityKind::TravelRate, lists.travelRates, edits.travelRate);
    plug(EntityKind::Contract, lists.contracts, edits.contract);
    plug(EntityKind::Status, lists.statuses, edits.status);
    plug(EntityKind::OrderCategory, lists.orderCategories, edits.orderCategory);
    plug(EntityKind::User, lists.users, edits.user);
    plug(EntityKind::UserType, lists.userTypes, edits.userType);
    plug(EntityKind::Company, lists.companies, edits.company);

    // The administrator type stays, whoever asks.
    rowOf(table, EntityKind::UserType).entity.beforeDelete = [&geral](ClientDataSet& types) {
        // Only the type whose c_CodTipUsu is 0 is stopped; any other type goes on to its delete.
        if (types.value(q("c_CodTipUsu")).toInt() != 0)
            return;
        // The warning comes first, then abortSilently ends the delete.
        geral.TeMessage(q("The Administrator type cannot be deleted!"), tk::ui::MessageType::Warning);
        tk::ui::abortSilently();
    };
    return table;
}

} // namespace tk::client
