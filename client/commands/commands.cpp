// The commands on every entity, each driven by its row of the entity table, and the rights checks.
#include "client/commands/commands.h"

#include "client/commands/commandshost.h"
#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_clientes.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/forms/exportgrid.h"
#include "client/forms/form_processing.h"
#include "client/forms/pictures.h"

#include "platform/ui/forms/rowcommands.h"
#include "platform/ui/silentabort.h"

#include <stdexcept>

namespace tk::client {

using tk::dataset::ClientDataSet;

namespace {

// Converts the kind's name using its explicit size, since a string_view need not end in a null;
// the Latin-1 text ends exactly where the view does.
QString nameOfKind(EntityKind kind) { return QString::fromLatin1(kind.name().data(), qsizetype(kind.name().size())); }

} // namespace

Commands::Commands(CommandsHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions, Tdtm_Clientes& clientes,
                   const EntityTable& table)
    : m_host(host)
    , m_geral(geral)
    , m_taskarions(taskarions)
    , m_clientes(clientes)
    , m_reports(taskarions, [&host] { return host.formParent(); })
{
    // The context the edit forms get: datasets they read for lookups, and callbacks into this
    // object and the general module. The lambdas capture this, so they are valid only while this
    // Commands lives. A form that adds a part category or vendor, or picks a technician, goes back
    // through Add and pick and so through the same rights checks.
    EditFormsHost editForms;
    editForms.partCategories = &taskarions.cds_Categopart();
    editForms.vendors = &taskarions.cds_vendors();
    editForms.contracts = &taskarions.cds_contracts();
    editForms.countries = &geral.cds_paises();
    editForms.userTypes = &taskarions.cds_tipusu();
    editForms.addPartCategory = [this] { Add(EntityKind::PartCategory); };
    editForms.addVendor = [this] { Add(EntityKind::Vendor); };
    editForms.pickTechnician = [this] { return pick(EntityKind::Technician); };
    editForms.technicianName = [&geral](int code) { return geral.Selecionar_nome_tecnico(code); };
    editForms.userExists = [&geral](const QString& user) { return geral.Existe_Usuario(user); };
    editForms.userExistsChanging = [&geral](const QString& user, int code) {
        return geral.Existe_Usuario_alterando(user, code);
    };

    // The table is called once, with this object serving as both the lists host and the order-form
    // host. Each row then takes its name from its kind and an accessor to its dataset. dataSetOf
    // throws std::logic_error if a row names a dataset that is in neither module or is on another
    // provider, so a bad table fails here rather than at its first command.
    m_rows = table({geral, taskarions, *this, *this, editForms});
    for (EntityRow& row : m_rows) {
        row.entity.name = nameOfKind(row.kind);
        ClientDataSet* ds = &dataSetOf(row);
        // Captures the resolved pointer, not the row, so the accessor stays valid when m_rows is
        // copied or its storage moves.
        row.entity.dataSet = [ds]() -> ClientDataSet& { return *ds; };
    }
}

Commands::~Commands() = default;

ClientDataSet& Commands::dataSetOf(const EntityRow& row) const
{
    const QString name = QString::fromLatin1(row.dataSet);
    // The taskarions module is searched first, then the clients module, and only their direct
    // children, by object name. A same-named dataset in the clients module is reached only when
    // the taskarions module has none.
    ClientDataSet* ds = m_taskarions.findChild<ClientDataSet*>(name, Qt::FindDirectChildrenOnly);
    if (!ds)
        ds = m_clientes.findChild<ClientDataSet*>(name, Qt::FindDirectChildrenOnly);
    // The provider check catches a name that exists but is bound to another provider than the row
    // declares.
    if (!ds || ds->providerName() != QLatin1String(row.provider))
        throw std::logic_error(QStringLiteral("%1: the data modules have no dataset %2 on %3")
                                   .arg(nameOfKind(row.kind), name, QLatin1String(row.provider))
                                   .toStdString());
    return *ds;
}

qsizetype Commands::indexOf(EntityKind kind) const
{
    // Linear search in table order: the first row of a kind wins, so a later row of the same kind
    // is never reached.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].kind == kind)
            return i;
    }
    throw std::logic_error(("an entity without its row in the table: " + nameOfKind(kind)).toStdString());
}

// Returns a reference into m_rows, valid as long as the table is not resized.
const tk::ui::Entity& Commands::entity(EntityKind kind) const { return m_rows[indexOf(kind)].entity; }

QString Commands::nameOf(Command command) const
{
    const CommandNames& names = m_rows[indexOf(command.entity)].names;
    const char* name = nullptr;
    // An unset entry of CommandNames leaves name null, which gives an empty string. For example,
    // Order's names have no list entry, so nameOf its List command is empty and isOffered rejects
    // it.
    switch (command.action) {
    case Action::Add: name = names.add; break;
    case Action::Edit: name = names.edit; break;
    case Action::Delete: name = names.remove; break;
    case Action::List: name = names.list; break;
    }
    return QString::fromLatin1(name);
}

void Commands::Add(EntityKind kind)
{
    // DemandRight is the rights check here: a refused right shows the message and aborts silently
    // out of addRow, leaving the data untouched by this command.
    tk::ui::addRow(
        entity(kind), [this](const QString& r) { DemandRight(r); }, m_host.formParent());
}

void Commands::Edit(EntityKind kind)
{
    tk::ui::editRow(
        entity(kind), [this](const QString& r) { DemandRight(r); }, m_host.formParent());
}

void Commands::Delete(EntityKind kind)
{
    // A delete opens no form, so it takes no parent. Instead it passes a stamp made of the
    // taskarions module's current time and the current user code.
    tk::ui::deleteRow(
        entity(kind), [this](const QString& r) { DemandRight(r); },
        tk::ui::DeletionStamp{m_taskarions.now(), m_geral.CurrentUserCode()});
}

// mode goes through to showList unchanged; run passes 2 to browse and pick passes 1 to pick.
int Commands::ShowList(EntityKind kind, int mode, QString& name, bool& picked)
{
    // The list's buttons run the commands on its entity.
    const tk::ui::ListActions actions{[this, kind] { Add(kind); }, [this, kind] { Edit(kind); },
                                      [this, kind] { Delete(kind); },
                                      [this](tk::ui::DataGrid& grid) { ExportGrid(grid); }};
    const tk::ui::Pick pick = tk::ui::showList(entity(kind), mode, actions, m_host.formParent());
    picked = pick.picked;
    name = pick.name;
    return pick.code;
}

void Commands::run(Command command)
{
    // Checking isOffered first makes a command with no name or no form throw, instead of reaching
    // an empty factory.
    if (!isOffered(command))
        throw std::logic_error(("not a command of this program: " + nameOfKind(command.entity)).toStdString());
    QString name;
    bool picked = false;
    switch (command.action) {
    case Action::Add: Add(command.entity); break;
    case Action::Edit: Edit(command.entity); break;
    case Action::Delete: Delete(command.entity); break;
    // Browsing discards the code and name the list returns.
    case Action::List: ShowList(command.entity, 2, name, picked); break;
    }
}

tk::ui::Pick Commands::pick(EntityKind entity)
{
    tk::ui::Pick pick;
    // The list's mode 1 fills the code, name and picked flag of one Pick. The edit forms'
    // pickTechnician reaches this for technicians.
    pick.code = ShowList(entity, 1, pick.name, pick.picked);
    return pick;
}

bool Commands::isOffered(Command command) const
{
    // The order of the checks matters: a command with no name is never offered, whatever forms the
    // entity has. After that, a delete is offered whenever it is named, a list needs listForm, and
    // add or edit need editForm.
    if (nameOf(command).isEmpty())
        return false;
    const tk::ui::Entity& e = entity(command.entity);
    switch (command.action) {
    case Action::Delete: return true; // a delete needs no form
    case Action::List: return bool(e.listForm);
    default: return bool(e.editForm);
    }
}

bool Commands::HasAccess(int userType, const QString& flag) { return m_geral.Acesso_Ok(userType, flag); }

void Commands::ShowAccessDenied()
{
    m_geral.TeMessage(QStringLiteral("Access denied! Contact administrator"), tk::ui::MessageType::Information);
}

void Commands::DemandRight(const QString& right)
{
    // Returns normally only when the current user type holds the right. Otherwise abortSilently
    // ends the calling command after the message.
    if (HasAccess(m_geral.CurrentUserType(), right))
        return;
    ShowAccessDenied();
    tk::ui::abortSilently();
}

// This is the edit right of the "Taskarion" group, the same right lineRights requires to delete
// items and lines.
void Commands::RequireEditPermission() { DemandRight(groupRights("Taskarion").edit); }

void Commands::ExportGrid(tk::ui::DataGrid& grid) { tk::client::ExportGrid(grid, m_host.formParent()); }

void Commands::ShowProcessing(bool show) { tk::client::ShowProcessing(show, m_host.formParent()); }

int Commands::CurrentUserCode() const { return m_geral.CurrentUserCode(); }

void Commands::Registrar_historico_part(int CodPart, double Quantidade, int tipomov, const QString& descri, int CodUsu)
{
    m_geral.Registrar_historico_part(CodPart, Quantidade, tipomov, descri, CodUsu);
}

void Commands::Aumentar_estoque(double Quantidade, int CodPart) { m_geral.Aumentar_estoque(Quantidade, CodPart); }

void Commands::Diminuir_estoque(double Quantidade, int CodPart) { m_geral.Diminuir_estoque(Quantidade, CodPart); }

void Commands::Ativar_empresa_selecionada(int CodEmp) { m_geral.Ativar_empresa_selecionada(CodEmp); }

bool Commands::CanPrintContact() const { return m_reports.CanPrintContact(); }

void Commands::PrintContact(int clientCode) { m_reports.PrintContact(clientCode); }

ClientDataSet& Commands::cds_paises() { return m_geral.cds_paises(); }

ClientDataSet& Commands::cds_contracts() { return m_taskarions.cds_contracts(); }

ClientDataSet& Commands::cds_Categopart() { return m_taskarions.cds_Categopart(); }

QList<QIcon> Commands::ImageList_ativado() const { return Pictures::ativado(); }

} // namespace tk::client
