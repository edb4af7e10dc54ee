/*
 * Runs the report commands on report modules that are set after construction. Each command first
 * looks up its module through reportModule, which throws std::logic_error when the module was
 * never set. It then shows a modal form or a preview over the window the callback returns at the
 * time of the call.
 */
#include "client/commands/reportcommands.h"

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

template<class Module>
Module& reportModule(Module* module)
{
    if (!module)
        throw std::logic_error("the program has no report module");
    return *module;
}

} // namespace

ReportCommands::ReportCommands(TDtm_Taskarions& taskarions, std::function<QWidget*()> window)
    : m_taskarions(taskarions)
    , m_window(std::move(window))
{
}

void ReportCommands::ShowOrderReport()
{
    TForm_r_orders form(reportModule(m_relats), m_taskarions, clientNow, m_window());
    tk::ui::runModal(form);
}

void ReportCommands::ShowSupplyReport()
{
    TForm_r_suply form(reportModule(m_relats), clientNow, m_window());
    tk::ui::runModal(form);
}

void ReportCommands::ShowClientReport()
{
    TForm_r_clientes form(reportModule(m_reports), m_window());
    tk::ui::runModal(form);
}

void ReportCommands::PrintContact(int CodCli) { reportModule(m_reports).PrintContact(CodCli, m_window()); }

void ReportCommands::PrintCurrentOrder()
{
    Tdtm_relats& relats = reportModule(m_relats);
    // Reads the current work order's C_CodWork, then has Reselect run that order's report
    // selection on the report dataset before the preview opens.
    const int order = m_taskarions.Cds_Taskarions().value(QStringLiteral("C_CodWork")).toInt();
    Tdtm_relats::Reselect(relats.cds_r_taskarions(), [&] { relats.Selecionar_rel_Taskarion(order); });
    relats.ShowOrderReport(m_window());
}

} // namespace tk::client
