/*
 * Builds the client report module on sck_Reports: one client dataset bound to the dts_clientes
 * provider with a looked-up country name, wrappers around the server's client selections, and
 * report preparation handed to Tdtm_relats so that its active-company dataset heads the page.
 * PrintContact runs the needed order: close the dataset, select one client on the server, reopen
 * it, then prepare and show the report.
 */
#include "client/reports/dtm_reports.h"

#include "client/connection/dtm_geral.h"
#include "client/connection/servercall.h"
#include "client/reports/dtm_relats.h"
#include "client/reports/ppr_clientes.h"
#include "client/reports/reportpreview.h"

namespace tk::client {

namespace {

// Calls the server method named by the compile-time Name on the reports interface, through the
// sck_Reports connection, passing args in order.
template<MethodName Name, typename... Args>
void call(TDtm_geral& geral, const Args&... args)
{
    callMethod<tk::iface::kRdm_Reports, Name>(geral.sck_Reports(), args...);
}

} // namespace

Tdtm_reports::Tdtm_reports(TDtm_geral& geral, Tdtm_relats& relats, QObject* parent)
    : QObject(parent)
    , m_geral(geral)
    , m_relats(relats)
{
    setObjectName(QStringLiteral("dtm_reports"));
    m_clientes.setParent(this);
    m_clientes.setObjectName(QStringLiteral("cds_clientes"));
    m_clientes.setProvider(&geral.reportsProviders(), QStringLiteral("dts_clientes"));
    // lkp_pais takes the row's C_country, finds the row of cds_paises whose Code matches and shows
    // that row's Nome, up to 50 characters.
    m_clientes.addLookupField(QStringLiteral("lkp_pais"), tk::values::ValueKind::String, 50,
                              QStringLiteral("C_country"), geral.cds_paises(), QStringLiteral("Code"),
                              QStringLiteral("Nome"));
}

Tdtm_reports::~Tdtm_reports() = default;

void Tdtm_reports::Selecionar_Cliente(int CodCli) { call<"Selecionar_Cliente">(m_geral, CodCli); }
void Tdtm_reports::Selecionar_Todos_Clientes() { call<"Selecionar_Todos_Clientes">(m_geral); }

tk::report::PreparedReport Tdtm_reports::PrepareClientReport()
{
    // Built once, on the first call, and shared by later reports.
    static const tk::report::ReportDefinition definition = ppR_Clientes();
    return m_relats.PrepareWithCompany(definition, QStringLiteral("DBP_clientes"), m_clientes);
}

void Tdtm_reports::ShowClientReport(QWidget* parent)
{
    showReportPreview(PrepareClientReport(), clientReportDevices(), parent);
}

void Tdtm_reports::PrintContact(int CodCli, QWidget* parent)
{
    // The close before the selection matters: reopening afterwards fetches only the chosen client
    // instead of keeping the rows of the last selection.
    Tdtm_relats::Reselect(m_clientes, [&] { Selecionar_Cliente(CodCli); });
    ShowClientReport(parent);
}

} // namespace tk::client
