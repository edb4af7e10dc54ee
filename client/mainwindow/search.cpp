// The main window's work-order search and supply-update commands.
#include "client/mainwindow/form_principal.h"

#include "client/connection/dtm_geral.h"
#include "client/search/form_searchwork.h"
#include "client/search/supplyupdate.h"

#include "platform/ui/modal.h"
#include "shared/interface/rightsgroups.h"

namespace tk::client {

void TForm_Principal::ShowOrderSearch()
{
    // The view right of the "Taskarion" rights group is demanded before the search dialog is
    // built.
    demand(QLatin1String(tk::iface::rightsGroup("Taskarion").view));
    tk::ui::runModal(*new TForm_SearchWork(*this, m_geral, m_taskarions));
}

// Both supply commands hand the window's data modules to the free functions of the same name.
void TForm_Principal::UpdateSupply() { tk::client::UpdateSupply(m_geral, m_taskarions); }

void TForm_Principal::ShowSupplyUpdates() { tk::client::ShowSupplyUpdates(*this, m_geral, m_taskarions); }

} // namespace tk::client
