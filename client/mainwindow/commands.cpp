// The main window's commands on entities, each driven by its row of the entity table, and the
// work-order list filters.
#include "client/mainwindow/form_principal.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"

#include "platform/ui/forms/rowcommands.h"
#include "platform/ui/silentabort.h"

#include <stdexcept>

namespace tk::client {

using tk::ui::DeletionStamp;

const EntityCommands& TForm_Principal::entity(EntityKind kind) const { return rowOf(m_entities, kind); }

void TForm_Principal::demand(const QString& right)
{
    if (HasAccess(m_geral.CurrentUserType(), right))
        return;
    ShowAccessDenied();
    tk::ui::abortSilently();
}

void TForm_Principal::Add(EntityKind kind)
{
    tk::ui::addRow(
        entity(kind).entity, [this](const QString& r) { demand(r); }, this);
}

void TForm_Principal::Edit(EntityKind kind)
{
    tk::ui::editRow(
        entity(kind).entity, [this](const QString& r) { demand(r); }, this);
}

void TForm_Principal::Delete(EntityKind kind)
{
    tk::ui::deleteRow(
        entity(kind).entity, [this](const QString& r) { demand(r); },
        DeletionStamp{m_taskarions.now(), m_geral.CurrentUserCode()});
}

int TForm_Principal::ShowList(EntityKind kind, int mode, QString& name, bool& picked)
{
    // The list's buttons run this window's commands on its entity.
    const tk::ui::ListActions actions{[this, kind] { Add(kind); }, [this, kind] { Edit(kind); },
                                      [this, kind] { Delete(kind); },
                                      [this](tk::ui::DataGrid& grid) { ExportGrid(grid); }};
    const tk::ui::Pick pick = tk::ui::showList(entity(kind).entity, mode, actions, this);
    picked = pick.picked;
    name = pick.name;
    return pick.code;
}

// The row whose operation is named, and which of add (0), edit (1), delete (2) and list (3) it is;
// null as well when the row lacks the form that operation opens.
const EntityCommands* TForm_Principal::offeredCommand(const QString& operation, int* which) const
{
    for (const EntityCommands& c : m_entities) {
        const QString names[] = {c.add, c.edit, c.remove, c.list};
        for (int i = 0; i < 4; ++i) {
            if (names[i].isEmpty() || names[i] != operation)
                continue;
            *which = i;
            const bool offered = i == 2 // a delete needs no form
                || (i == 3 ? bool(c.entity.listForm) : bool(c.entity.editForm));
            return offered ? &c : nullptr;
        }
    }
    return nullptr;
}

bool TForm_Principal::IsOffered(const QString& operation) const
{
    int which = 0;
    return offeredCommand(operation, &which) != nullptr;
}

void TForm_Principal::RunCommand(const QString& operation)
{
    int which = 0;
    const EntityCommands* c = offeredCommand(operation, &which);
    if (!c)
        throw std::logic_error(("not an operation of this program: " + operation).toStdString());
    QString name;
    bool picked = false;
    switch (which) {
    case 0: Add(c->kind); break;
    case 1: Edit(c->kind); break;
    case 2: Delete(c->kind); break;
    default: ShowList(c->kind, 2, name, picked); break;
    }
}

tk::ui::Pick TForm_Principal::PickFromList(const QString& operation)
{
    int which = 0;
    const EntityCommands* c = offeredCommand(operation, &which);
    if (!c || which != 3)
        throw std::logic_error(("not a list of this program: " + operation).toStdString());
    tk::ui::Pick pick;
    pick.code = ShowList(c->kind, 1, pick.name, pick.picked);
    return pick;
}

void TForm_Principal::refilter(const std::function<void()>& serverCall)
{
    // The server call first: one that fails leaves the list with the rows it showed.
    serverCall();
    auto& orders = m_taskarions.Cds_Taskarions();
    orders.close();
    orders.open();
}

void TForm_Principal::FilterByDates(const QDateTime& from, const QDateTime& to)
{
    refilter([&] { m_geral.Filtrar_Ordens_entre_Datas(from, to); });
}

void TForm_Principal::FilterByStatusAndDates(int status, const QDateTime& from, const QDateTime& to)
{
    refilter([&] { m_geral.Filtrar_Ordens_pelo_status_e_Data(from, to, status); });
}

void TForm_Principal::FilterByClient(int client)
{
    refilter([&] { m_geral.Filtrar_Ordens_pelo_cliente(client); });
}

void TForm_Principal::FilterByStatus(int status)
{
    refilter([&] { m_geral.Filtrar_Ordens_pelo_status(status); });
}

void TForm_Principal::FilterByNumbers(int first, int last)
{
    refilter([&] { m_geral.Filtrar_Ordens_entre_numeros(first, last); });
    // This filter has always fetched its selection a second time.
    m_taskarions.Cds_Taskarions().refresh();
}

} // namespace tk::client
