/*
 * Builds the client's entity table: one EntityRow per entity, giving its command names, its
 * dataset and provider, its menu entry, and a tk::ui::Entity with its rights, delete question and
 * form factories. Rights are copied from the user-type form's rights groups by caption. The
 * work-order rows narrow these so that opening an order or adding a line checks nothing. Factories
 * that need the program's objects are made only when a context is given. With a null context those
 * fields stay empty, while everything else in each row is the same.
 */
#include "client/commands/entitytable.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/editforms/editforms.h"
#include "client/editforms/form_cadtipusu.h"
#include "client/editforms/form_cadusu.h"
#include "client/editforms/masterforms.h"
#include "client/lists/listdescriptions.h"
#include "client/lists/listforms.h"
#include "client/orderform/form_caditemorder.h"
#include "client/orderform/form_cadsuplie.h"
#include "client/orderform/form_cadworkservice.h"
#include "client/orderform/form_taskarion.h"
#include "client/orderform/orderforms.h"

#include "platform/ui/silentabort.h"
#include "shared/computeroperations.h"
#include "shared/form_search_pcs.h"
#include "shared/interface/rightsgroups.h"

namespace tk::client {

using tk::dataset::ClientDataSet;
using tk::ui::DeleteKind;
using tk::ui::EditFormDescription;
using tk::ui::EditFormFactory;
using tk::ui::EntityRights;
using tk::ui::describedEdit;
using tk::ui::describedList;
using tk::ui::ListFormDescription;
using tk::ui::ListFormFactory;

namespace {

// Converts by explicit size, since the view need not end in a null.
QString text(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// Opening a work order checks nothing; saving it does.
EntityRights orderRights()
{
    // Copies the whole "Taskarion" group and clears only edit; its view, insert and remove rights
    // stay as they are.
    EntityRights r = groupRights("Taskarion");
    r.edit.clear();
    return r;
}

// Items and lines are added and opened freely and deleted under the work order's edit right.
EntityRights lineRights() { return {{}, {}, {}, groupRights("Taskarion").edit}; }

// The administrator type stays, whoever asks.
std::function<void(ClientDataSet&)> keepAdministratorType(TDtm_geral& geral)
{
    // Looks at the current row of the user-type dataset. Code 3, say, returns and the delete goes
    // on; code 0 warns and aborts silently, which stops the delete. The function keeps a reference
    // to the module, so the module must outlive it.
    return [&geral](ClientDataSet& types) {
        if (types.value(QStringLiteral("c_CodTipUsu")).toInt() != 0)
            return;
        geral.TeMessage(QStringLiteral("The Administrator type cannot be deleted!"), tk::ui::MessageType::Warning);
        tk::ui::abortSilently();
    };
}

// What needs the program's objects is made from the context; rows read without one go without it.
template<typename Make>
auto fromContext(const EntityContext* c, Make make) -> decltype(make(*c))
{
    // With a null context, returns a value-initialized result of the maker's type, such as an
    // empty factory, so the row's field stays unset. The *c inside decltype is never evaluated, so
    // a null context is not dereferenced.
    return c ? make(*c) : decltype(make(*c)){};
}

ListFormFactory listWith(const EntityContext* c, ListFormFactory (*make)(ListsHost&))
{
    // Calls the list maker only once a context exists, handing it the lists host.
    return fromContext(c, [make](const EntityContext& on) { return make(on.lists); });
}

ListFormFactory describedListWith(const EntityContext* c, ListFormDescription (*describe)(ListsHost&))
{
    // Same as listWith, but the maker returns a description that describedList turns into a
    // factory.
    return fromContext(c, [describe](const EntityContext& on) { return describedList(describe(on.lists)); });
}

EditFormFactory editWith(const EntityContext* c, EditFormFactory (*make)(const EditFormsHost&))
{
    // Calls the edit-form maker on the context's edit-forms host.
    return fromContext(c, [make](const EntityContext& on) { return make(on.editForms); });
}

EditFormFactory describedEditWith(const EntityContext* c, EditFormDescription (*describe)(const EditFormsHost&))
{
    // The described-edit counterpart of describedListWith, on the edit-forms host.
    return fromContext(c, [describe](const EntityContext& on) { return describedEdit(describe(on.editForms)); });
}

template<typename Form>
EditFormFactory orderForm(const EntityContext* c)
{
    // Every work-order form is built on the order-form host and both data modules; the template
    // argument chooses the form class for each row.
    return fromContext(
        c, [](const EntityContext& on) { return orderFormFactory<Form>(on.orderForms, on.geral, on.taskarions); });
}

} // namespace

EntityRights groupRights(const char* caption)
{
    // The rights group is looked up by its caption. Its four flags are copied in order as view,
    // insert, edit and remove.
    const tk::iface::RightsGroup& g = tk::iface::rightsGroup(caption);
    return {text(g.view), text(g.insert), text(g.edit), text(g.remove)};
}

namespace {

QList<EntityRow> entities(const EntityContext* c)
{
    // The computer entity comes whole from the shared code, built with an empty first argument and
    // the search form's client-name width. Its rights and forms are whatever that builder sets.
    const tk::ui::Entity computers = tk::shared::computerEntity({}, tk::shared::TForm_Search_Pcs::kClientNameWidth);
    // Rows whose factories need no program object, such as describedList or companyFormFactory,
    // are filled even without a context. Only Company deletes hard, and only UserType checks
    // before deleting. Part, User and Client put 1, 2 and 1 separators before their File entries,
    // and Computer goes under Help. Order and its three line rows have no menu entry and no list
    // name, so their List is never offered; they also set editStopsWhenEmpty.
    return {
        {.kind = EntityKind::Company,
         .names = {"AddCompany", "EditCompany", "DeleteCompany", "ShowCompanyList"},
         .dataSet = "cds_corporate",
         .provider = "dsp_corporate",
         .menu = {MenuEntry::File, "Co&mpany", "mnuCompany"},
         .entity = {.rights = groupRights("Company"),
                    .deleteKind = DeleteKind::Hard,
                    .deleteQuestion = "Are you sure about to delete selected Company?",
                    .listForm = listWith(c, companyListForm),
                    .editForm = companyFormFactory()}},
        {.kind = EntityKind::Contract,
         .names = {"AddContract", "EditContract", "DeleteContract", "ShowContractList"},
         .dataSet = "cds_contracts",
         .provider = "dsp_contracts",
         .menu = {MenuEntry::File, "&Contracts", "mnuContracts"},
         .entity = {.rights = groupRights("Contracts"),
                    .deleteQuestion = "Are you sure about to delete selected Contract ?",
                    .listForm = describedList(lists::Form_Search_Contrato()),
                    .editForm = describedEdit(contractForm())}},
        {.kind = EntityKind::OrderCategory,
         .names = {"AddOrderCategory", "EditOrderCategory", "DeleteOrderCategory", "ShowOrderCategoryList"},
         .dataSet = "cds_categoria",
         .provider = "dsp_categoria",
         .menu = {MenuEntry::File, "&Taskarion Categories", "mnuTaskarionCategories"},
         .entity = {.rights = groupRights("Taskarion Categories"),
                    .deleteQuestion = "Are you sure about to delete selected Category ?",
                    .listForm = describedList(lists::Form_categoria()),
                    .editForm = describedEdit(orderCategoryForm())}},
        {.kind = EntityKind::Status,
         .names = {"AddStatus", "EditStatus", "DeleteStatus", "ShowStatusList"},
         .dataSet = "cds_status",
         .provider = "dsp_status",
         .menu = {MenuEntry::File, "&Status", "mnuStatus"},
         .entity = {.rights = groupRights("Status"),
                    .deleteQuestion = "Are you sure about to delete selected Status ?",
                    .listForm = describedList(lists::Form_status()),
                    .editForm = describedEdit(statusForm())}},
        {.kind = EntityKind::Part,
         .names = {"AddPart", "EditPart", "DeletePart", "ShowPartList"},
         .dataSet = "cds_parts",
         .provider = "dsp_parts",
         .menu = {MenuEntry::File, "&Parts", "mnuParts", 1},
         .entity = {.rights = groupRights("Part"),
                    .deleteQuestion = "Are you sure about to delete selected Part ?",
                    .listForm = listWith(c, partListForm),
                    .editForm = editWith(c, partFormFactory)}},
        {.kind = EntityKind::PartCategory,
         .names = {"AddPartCategory", "EditPartCategory", "DeletePartCategory", "ShowPartCategoryList"},
         .dataSet = "cds_Categopart",
         .provider = "dsp_categopart",
         .menu = {MenuEntry::File, "&Category Parts", "mnuCategoryParts"},
         .entity = {.rights = groupRights("Part Category"),
                    .deleteQuestion = "Are you sure about to delete selected Category ?",
                    .listForm = describedList(lists::Form_Search_categopart()),
                    .editForm = describedEdit(partCategoryForm())}},
        {.kind = EntityKind::User,
         .names = {"AddUser", "EditUser", "DeleteUser", "ShowUserList"},
         .dataSet = "cds_users",
         .provider = "dsp_users",
         .menu = {MenuEntry::File, "&Users", "mnuUsers", 2},
         .entity = {.rights = groupRights("User"),
                    .deleteQuestion = "Are you sure about to delete selected User ?",
                    .listForm = describedList(lists::Form_Search_users()),
                    .editForm = editWith(c, userFormFactory)}},
        {.kind = EntityKind::UserType,
         .names = {"AddUserType", "EditUserType", "DeleteUserType", "ShowUserTypeList"},
         .dataSet = "cds_tipusu",
         .provider = "dsp_tipusu",
         .menu = {MenuEntry::File, "&Users Type", "mnuUsersType"},
         .entity = {.rights = groupRights("User Type"),
                    .deleteQuestion = "Are you sure about to delete selected User Type?",
                    .beforeDelete =
                        fromContext(c, [](const EntityContext& on) { return keepAdministratorType(on.geral); }),
                    .listForm = describedList(lists::Form_Search_TipUsu()),
                    .editForm = userTypeFormFactory()}},
        {.kind = EntityKind::Client,
         .names = {"AddClient", "EditClient", "DeleteClient", "ShowClientList"},
         .dataSet = "cds_clientes",
         .provider = "dsp_clientes",
         .menu = {MenuEntry::File, "&Clients", "mnuClients", 1},
         .entity = {.rights = groupRights("Clients"),
                    .deleteQuestion = "Are you sure about to delete selected Client ?",
                    .listForm = listWith(c, contactListForm),
                    .editForm = editWith(c, clientFormFactory)}},
        {.kind = EntityKind::Vendor,
         .names = {"AddVendor", "EditVendor", "DeleteVendor", "ShowVendorList"},
         .dataSet = "cds_vendors",
         .provider = "dsp_vendors",
         .menu = {MenuEntry::File, "&Vendors", "mnuVendors"},
         .entity = {.rights = groupRights("Vendors"),
                    .deleteQuestion = "Are you sure about to delete selected Vendor ?",
                    .listForm = describedList(lists::Form_Search_vendors()),
                    .editForm = describedEdit(vendorForm())}},
        {.kind = EntityKind::Technician,
         .names = {"AddTechnician", "EditTechnician", "DeleteTechnician", "ShowTechnicianList"},
         .dataSet = "cds_techs",
         .provider = "dsp_techs",
         .menu = {MenuEntry::File, "&Techs", "mnuTechs"},
         .entity = {.rights = groupRights("Techs"),
                    .deleteQuestion = "Are you sure about to delete selected Technician ?",
                    .listForm = describedList(lists::Form_Search_Tech()),
                    .editForm = describedEditWith(c, technicianForm)}},
        {.kind = EntityKind::TravelRate,
         .names = {"AddTravelRate", "EditTravelRate", "DeleteTravelRate", "ShowTravelRateList"},
         .dataSet = "cds_travelrate",
         .provider = "dsp_travelrate",
         .menu = {MenuEntry::File, "&Travel Rates", "mnuTravelRates"},
         .entity = {.rights = groupRights("Travel Rates"),
                    .deleteQuestion = "Are you sure about to delete selected Travel Rate ?",
                    .listForm = describedListWith(c, lists::Form_Search_TravelRates),
                    .editForm = describedEdit(travelRateForm())}},
        {.kind = EntityKind::Service,
         .names = {"AddService", "EditService", "DeleteService", "ShowServiceList"},
         .dataSet = "cds_serviceslist",
         .provider = "dsp_serviceslist",
         .menu = {MenuEntry::File, "&Services", "mnuServices"},
         .entity = {.rights = groupRights("Services"),
                    .deleteQuestion = "Are you sure about to delete selected service ?",
                    .listForm = describedListWith(c, lists::Form_Search_Services),
                    .editForm = describedEdit(serviceForm())}},
        {.kind = EntityKind::Computer,
         .names = {"AddComputer", "EditComputer", "DeleteComputer", "ShowRegisteredComputers"},
         .dataSet = "cds_pcs",
         .provider = "dsp_pcs",
         .menu = {MenuEntry::Help, "Registered Computers", "mnuRegisteredComputers"},
         .entity = computers},
        {.kind = EntityKind::Order,
         .names = {"NewOrder", "EditOrder", "DeleteOrder"},
         .dataSet = "Cds_Taskarions",
         .provider = "dsp_Taskarions",
         .entity = {.rights = orderRights(),
                    .deleteQuestion = "Are you sure about to delete selected taskarion ?",
                    .editStopsWhenEmpty = true,
                    .editForm = orderForm<TForm_taskarion>(c)}},
        {.kind = EntityKind::Item,
         .names = {"AddItem", "EditItem", "DeleteItem"},
         .dataSet = "cds_items",
         .provider = "dsp_items",
         .entity = {.rights = lineRights(),
                    .deleteQuestion = "Are you sure about to delete selected item ?",
                    .editStopsWhenEmpty = true,
                    .editForm = orderForm<Tform_caditemorder>(c)}},
        {.kind = EntityKind::PartLine,
         .names = {"AddPartLine", "EditPartLine", "DeletePartLine"},
         .dataSet = "cds_suplies",
         .provider = "dsp_suplies",
         .entity = {.rights = lineRights(),
                    .deleteQuestion = "Are you sure about to delete selected item ?",
                    .editStopsWhenEmpty = true,
                    .editForm = orderForm<TForm_cadsuplie>(c)}},
        {.kind = EntityKind::ServiceLine,
         .names = {"AddServiceLine", "EditServiceLine", "DeleteServiceLine"},
         .dataSet = "cds_workservices",
         .provider = "dsp_workservices",
         .entity = {.rights = lineRights(),
                    .deleteQuestion = "Are you sure about to delete selected service ?",
                    .editStopsWhenEmpty = true,
                    .editForm = orderForm<Tform_CadWorkService>(c)}},
    };
}

} // namespace

// The context is only read while the rows are built; what a factory keeps of it depends on its
// maker, and the keepAdministratorType check keeps the general module by reference.
QList<EntityRow> clientEntities(const EntityContext& context) { return entities(&context); }

// With no context, the UserType check is left empty, and so are the Part, Client and Company lists
// and the Part, User, Client and Technician edit forms. Names, datasets, providers, menus and
// rights are still filled, and groupRights still runs for every row.
QList<EntityRow> clientEntityRows() { return entities(nullptr); }

} // namespace tk::client
