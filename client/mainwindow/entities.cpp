#include "client/mainwindow/entities.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_clientes.h"
#include "client/datamodules/dtm_taskarions.h"

#include "platform/ui/silentabort.h"
#include "shared/computeroperations.h"
#include "shared/form_search_pcs.h"

namespace tk::client {

using tk::dataset::ClientDataSet;
using tk::ui::DeleteKind;
using tk::ui::Entity;
using tk::ui::EntityRights;

namespace {

using DataSetOf = ClientDataSet& (TDtm_Taskarions::*)();

struct Row
{
    EntityKind kind;
    const char* name;
    DataSetOf dataSet; // null: the clients of Tdtm_Clientes
    EntityRights rights;
    DeleteKind deleteKind;
    const char* question;
    bool editStopsWhenEmpty;
    const char* operation; // "Client" gives AddClient, EditClient, DeleteClient, ShowClientList
    const char* menuEntry;
};

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Rights as each check sends them; items and lines are saved and deleted under the work order's edit right.
const Row kRows[] = {
    {EntityKind::Order, "Order", &TDtm_Taskarions::Cds_Taskarions, {q("C_1"), q("C_2"), {}, q("C_4")}, DeleteKind::Soft,
     "Are you sure about to delete selected taskarion ?", true, "Order", ""},
    {EntityKind::Item, "Item", &TDtm_Taskarions::cds_items, {{}, {}, {}, q("C_3")}, DeleteKind::Soft,
     "Are you sure about to delete selected item ?", true, "Item", ""},
    {EntityKind::PartLine, "PartLine", &TDtm_Taskarions::cds_suplies, {{}, {}, {}, q("C_3")}, DeleteKind::Soft,
     "Are you sure about to delete selected item ?", true, "PartLine", ""},
    {EntityKind::ServiceLine, "ServiceLine", &TDtm_Taskarions::cds_workservices, {{}, {}, {}, q("C_3")},
     DeleteKind::Soft, "Are you sure about to delete selected service ?", true, "ServiceLine", ""},
    {EntityKind::Client, "Client", nullptr, {q("C_29"), q("C_30"), q("C_31"), q("C_32")}, DeleteKind::Soft,
     "Are you sure about to delete selected Client ?", false, "Client", "mnuClients"},
    {EntityKind::Technician, "Technician", &TDtm_Taskarions::cds_techs, {q("C_45"), q("C_46"), q("C_47"), q("C_48")},
     DeleteKind::Soft, "Are you sure about to delete selected Technician ?", false, "Technician", "mnuTechs"},
    {EntityKind::Part, "Part", &TDtm_Taskarions::cds_parts, {q("C_9"), q("C_10"), q("C_11"), q("C_12")},
     DeleteKind::Soft, "Are you sure about to delete selected Part ?", false, "Part", "mnuParts"},
    {EntityKind::PartCategory, "PartCategory", &TDtm_Taskarions::cds_Categopart,
     {q("C_13"), q("C_14"), q("C_15"), q("C_16")}, DeleteKind::Soft, "Are you sure about to delete selected Category ?",
     false, "PartCategory", "mnuCategoryParts"},
    {EntityKind::Vendor, "Vendor", &TDtm_Taskarions::cds_vendors, {q("C_41"), q("C_42"), q("C_43"), q("C_44")},
     DeleteKind::Soft, "Are you sure about to delete selected Vendor ?", false, "Vendor", "mnuVendors"},
    {EntityKind::Service, "Service", &TDtm_Taskarions::cds_serviceslist, {q("C_53"), q("C_54"), q("C_55"), q("C_56")},
     DeleteKind::Soft, "Are you sure about to delete selected service ?", false, "Service", "mnuServices"},
    {EntityKind::TravelRate, "TravelRate", &TDtm_Taskarions::cds_travelrate,
     {q("C_49"), q("C_50"), q("C_51"), q("C_52")}, DeleteKind::Soft,
     "Are you sure about to delete selected Travel Rate ?", false, "TravelRate", "mnuTravelRates"},
    {EntityKind::Contract, "Contract", &TDtm_Taskarions::cds_contracts, {q("C_37"), q("C_38"), q("C_39"), q("C_40")},
     DeleteKind::Soft, "Are you sure about to delete selected Contract ?", false, "Contract", "mnuContracts"},
    {EntityKind::Status, "Status", &TDtm_Taskarions::cds_status, {q("C_21"), q("c_22"), q("c_23"), q("c_24")},
     DeleteKind::Soft, "Are you sure about to delete selected Status ?", false, "Status", "mnuStatus"},
    {EntityKind::OrderCategory, "OrderCategory", &TDtm_Taskarions::cds_categoria,
     {q("C_25"), q("C_26"), q("C_27"), q("C_28")}, DeleteKind::Soft, "Are you sure about to delete selected Category ?",
     false, "OrderCategory", "mnuTaskarionCategories"},
    {EntityKind::User, "User", &TDtm_Taskarions::cds_users, {q("c_5"), q("C_6"), q("C_7"), q("C_8")}, DeleteKind::Soft,
     "Are you sure about to delete selected User ?", false, "User", "mnuUsers"},
    {EntityKind::UserType, "UserType", &TDtm_Taskarions::cds_tipusu, {q("C_17"), q("C_18"), q("C_19"), q("C_20")},
     DeleteKind::Soft, "Are you sure about to delete selected User Type?", false, "UserType", "mnuUsersType"},
    {EntityKind::Company, "Company", &TDtm_Taskarions::cds_corporate, {q("C_33"), q("C_34"), q("C_35"), q("C_36")},
     DeleteKind::Hard, "Are you sure about to delete selected Company?", false, "Company", "mnuCompany"},
};

} // namespace

QList<EntityCommands> clientEntities(TDtm_geral& geral, TDtm_Taskarions& taskarions, Tdtm_Clientes& clientes)
{
    QList<EntityCommands> table;
    for (const Row& row : kRows) {
        Entity e;
        e.name = q(row.name);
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
        table.append({row.kind, e, order ? q("NewOrder") : "Add" + op, "Edit" + op, "Delete" + op,
                      order || row.kind == EntityKind::Item || row.kind == EntityKind::PartLine
                              || row.kind == EntityKind::ServiceLine
                          ? QString()
                          : "Show" + op + "List",
                      q(row.menuEntry)});
    }
    table.append({EntityKind::Computer,
                  tk::shared::computerEntity([&taskarions]() -> ClientDataSet& { return taskarions.cds_pcs(); },
                                             tk::shared::TForm_Search_Pcs::kClientNameWidth),
                  q("AddComputer"), q("EditComputer"), q("DeleteComputer"), q("ShowRegisteredComputers"), {}});

    // The administrator type stays, whoever asks.
    for (EntityCommands& c : table) {
        if (c.kind == EntityKind::UserType)
            c.entity.beforeDelete = [&geral](ClientDataSet& types) {
                if (types.value(q("c_CodTipUsu")).toInt() != 0)
                    return;
                geral.TeMessage(q("The Administrator type cannot be deleted!"), tk::ui::MessageType::Warning);
                tk::ui::abortSilently();
            };
    }
    return table;
}

} // namespace tk::client
