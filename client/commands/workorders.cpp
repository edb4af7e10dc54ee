// The commands on the work-order list: its filters, its search and the supply updates of its
// current work order.
#include "client/commands/commands.h"

#include "client/commands/commandshost.h"
#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/search/form_searchwork.h"
#include "client/search/supplyupdate.h"

#include "platform/ui/modal.h"

namespace tk::client {

void Commands::refilter(const std::function<void()>& serverCall)
{
    // The server call first: one that fails leaves the list with the rows it showed.
    serverCall();
    auto& orders = m_taskarions.Cds_Taskarions();
    orders.close();
    orders.open();
}

void Commands::FilterByDates(const QDateTime& from, const QDateTime& to)
{
    refilter([&] { m_geral.Filtrar_Ordens_entre_Datas(from, to); });
}

void Commands::FilterByStatusAndDates(int status, const QDateTime& from, const QDateTime& to)
{
    refilter([&] { m_geral.Filtrar_Ordens_pelo_status_e_Data(from, to, status); });
}

void Commands::FilterByClient(int client)
{
    refilter([&] { m_geral.Filtrar_Ordens_pelo_cliente(client); });
}

void Commands::FilterByStatus(int status)
{
    refilter([&] { m_geral.Filtrar_Ordens_pelo_status(status); });
}

void Commands::FilterByNumbers(int first, int last)
{
    refilter([&] { m_geral.Filtrar_Ordens_entre_numeros(first, last); });
    // This filter has always fetched its selection a second time.
    m_taskarions.Cds_Taskarions().refresh();
}

void Commands::ShowOrderCount() { m_host.ShowOrderCount(); }

void Commands::ShowOrderSearch()
{
    DemandRight(entity(EntityKind::Order).rights.view);
    tk::ui::runModal(*new TForm_SearchWork(*this, m_geral, m_taskarions, *m_host.formParent()));
}

void Commands::UpdateSupply() { tk::client::UpdateSupply(m_geral, m_taskarions); }

void Commands::ShowSupplyUpdates()
{
    tk::client::ShowSupplyUpdates(*this, m_geral, m_taskarions, *m_host.formParent());
}

} // namespace tk::client
