// The report commands of the main window.
#include "client/mainwindow/form_principal.h"

#include "client/datamodules/dtm_taskarions.h"
#include "client/reports/dtm_relats.h"
#include "client/reports/dtm_reports.h"
#include "client/reports/form_r_clientes.h"
#include "client/reports/form_r_orders.h"
#include "client/reports/form_r_suply.h"

#include "platform/ui/modal.h"

#include <stdexcept>

namespace tk::client {

namespace {

// Turns a missing report module into a std::logic_error instead of a null dereference; it covers
// both the m_relats and the m_reports module.
template<class Module>
Module& reportModule(Module* module)
{
    if (!module)
        throw std::logic_error("the main window has no report module");
    return *module;
}

} // namespace

void TForm_Principal::ShowOrderReport()
{
    // The order report gets the relats module, the order data module and clientNow.
    TForm_r_orders form(reportModule(m_relats), m_taskarions, clientNow, this);
    tk::ui::runModal(form);
}

void TForm_Principal::ShowSupplyReport()
{
    TForm_r_suply form(reportModule(m_relats), clientNow, this);
    tk::ui::runModal(form);
}

void TForm_Principal::ShowClientReport()
{
    // The client report uses m_reports, the same module whose presence CanPrintContact checks.
    TForm_r_clientes form(reportModule(m_reports), this);
    tk::ui::runModal(form);
}

void TForm_Principal::PrintContact(int CodCli) { reportModule(m_reports).PrintContact(CodCli, this); }

void TForm_Principal::PrintCurrentOrder()
{
    Tdtm_relats& relats = reportModule(m_relats);
    // The order printed is the row under the list's cursor, taken by its C_CodWork.
    const int order = m_taskarions.Cds_Taskarions().value(QStringLiteral("C_CodWork")).toInt();
    // The report dataset is selected again for that single order through Reselect before the
    // report is shown.
    Tdtm_relats::Reselect(relats.cds_r_taskarions(), [&] { relats.Selecionar_rel_Taskarion(order); });
    relats.ShowOrderReport(this);
}

} // namespace tk::client
