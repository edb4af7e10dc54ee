/*
 * Builds the report module on sck_taskarion: three top-level client datasets bound to server
 * providers, calculated fields on the orders and on the nested service and part datasets, thin
 * wrappers around server selection methods, and report preparation that pairs a dataset with the
 * active company. A selection call only readies the server, so the dataset must be closed and
 * reopened afterwards, as Reselect does, before a Prepare or Show call sees the new rows.
 * Tdtm_reports also calls PrepareWithCompany, so the company dataset here heads every report.
 */
#include "client/reports/dtm_relats.h"

#include "client/connection/dtm_geral.h"
#include "client/connection/servercall.h"
#include "client/reports/frxreport1.h"
#include "client/reports/ppr_r_histpart.h"
#include "client/reports/reportpreview.h"

#include "platform/dataset/provideraccess.h"
#include "platform/report/engine.h"

namespace tk::client {

namespace {

using tk::values::ValueKind;

// Calls the server method named by the compile-time Name on the work-order interface, through the
// taskarion connection owned by geral, passing args in order.
template<MethodName Name, typename... Args>
void call(TDtm_geral& geral, const Args&... args)
{
    callMethod<tk::iface::kRdm_Taskarions, Name>(geral.sck_taskarion(), args...);
}

} // namespace

Tdtm_relats::Tdtm_relats(TDtm_geral& geral, QObject* parent)
    : QObject(parent)
    , m_geral(geral)
{
    setObjectName(QStringLiteral("dtm_relats"));
    m_taskarions.setParent(this);
    m_taskarions.setObjectName(QStringLiteral("cds_r_taskarions"));
    m_taskarions.setProvider(&geral.taskarionProviders(), QStringLiteral("dsp_r_taskarions"));
    // The priority text is a 50-character string that nothing on the server fills; only
    // cds_r_taskarionsCalcFields sets it.
    m_taskarions.addCalculatedField(QStringLiteral("clc_prioridade"), ValueKind::String, 50);
    m_taskarions.setOnCalcFields([this](ClientDataSet& ds) { cds_r_taskarionsCalcFields(ds); });

    // The service and part datasets are nested under the items, which are nested under the orders,
    // so they are reached through cds_r_items; their calculated fields are attached here, before
    // any open.
    ClientDataSet& services = cds_r_workservices();
    services.addCalculatedField(QStringLiteral("clc_horas_tot_servico"), ValueKind::Float);
    services.addCalculatedField(QStringLiteral("clc_totalpagarservico"), ValueKind::Float);
    services.setOnCalcFields([this](ClientDataSet& ds) { cds_r_workservicesCalcFields(ds); });

    ClientDataSet& parts = cds_r_suplies();
    parts.addCalculatedField(QStringLiteral("clc_total"), ValueKind::Float);
    parts.setOnCalcFields([this](ClientDataSet& ds) { cds_r_supliesCalcFields(ds); });

    m_corpAtiva.setParent(this);
    m_corpAtiva.setObjectName(QStringLiteral("cds_r_corp_ativa"));
    m_corpAtiva.setProvider(&geral.taskarionProviders(), QStringLiteral("dsp_r_corp_ativa"));

    m_histpart.setParent(this);
    m_histpart.setObjectName(QStringLiteral("cds_r_histpart"));
    m_histpart.setProvider(&geral.taskarionProviders(), QStringLiteral("dsp_r_histpart"));
}

Tdtm_relats::~Tdtm_relats() = default;

void Tdtm_relats::Selecionar_rel_Taskarion(int CodOrder) { call<"Selecionar_rel_Taskarion">(m_geral, CodOrder); }
void Tdtm_relats::Imprimir_ordens_todas() { call<"Imprimir_ordens_todas">(m_geral); }
void Tdtm_relats::Imprimir_ordens_entre_Datas(const QDateTime& dataini, const QDateTime& datafim)
{
    call<"Imprimir_ordens_entre_Datas">(m_geral, dataini, datafim);
}
void Tdtm_relats::Imprimir_ordens_por_status(int Status) { call<"Imprimir_ordens_por_status">(m_geral, Status); }

void Tdtm_relats::Impimir_mov_entre_Datas(const QDateTime& dataini, const QDateTime& datafim)
{
    call<"Impimir_mov_entre_Datas">(m_geral, dataini, datafim);
}

void Tdtm_relats::cds_r_taskarionsCalcFields(ClientDataSet& ds)
{
    // Priorities 0, 1 and 2 become Low, Medium and High; any other value leaves clc_prioridade
    // unset.
    switch (ds.value(QStringLiteral("C_prioridade")).toInt()) {
    case 0: ds.setValue(QStringLiteral("clc_prioridade"), QStringLiteral("Low")); break;
    case 1: ds.setValue(QStringLiteral("clc_prioridade"), QStringLiteral("Medium")); break;
    case 2: ds.setValue(QStringLiteral("clc_prioridade"), QStringLiteral("High")); break;
    default: break;
    }
}

void Tdtm_relats::cds_r_workservicesCalcFields(ClientDataSet& ds)
{
    // Billable minus no-charge hours, e.g. 3 and 1 give 2; the negated test clamps a negative
    // result and NaN alike to 0, so 1 and 2 give 0.
    double hours = ds.value(QStringLiteral("C_HorasCobradas")).toDouble()
        - ds.value(QStringLiteral("C_Horasnaocobradas")).toDouble();
    if (!(hours >= 0))
        hours = 0;
    const double price = ds.value(QStringLiteral("C_ValorCobrado")).toDouble();
    ds.setValue(QStringLiteral("clc_horas_tot_servico"), hours);
    // Hourly services charge price times hours (10 per hour over 2 hours gives 20); the others
    // charge the price once (10).
    ds.setValue(QStringLiteral("clc_totalpagarservico"),
                ds.value(QStringLiteral("C_CobradoPorHora")).toBool() ? price * hours : price);
}

void Tdtm_relats::cds_r_supliesCalcFields(ClientDataSet& ds)
{
    // Quantity times unit price, e.g. 3 at 2.5 gives 7.5.
    ds.setValue(QStringLiteral("clc_total"),
                ds.value(QStringLiteral("C_qtde")).toDouble() * ds.value(QStringLiteral("C_preco")).toDouble());
}

tk::report::PreparedReport Tdtm_relats::PrepareWithCompany(const tk::report::ReportDefinition& definition,
                                                           const QString& dataSetName, ClientDataSet& dataSet)
{
    // Fetched anew for every report, so that a company activated meanwhile heads the next one.
    m_corpAtiva.close();
    // The engine knows the report's own dataset under dataSetName and the company under
    // frxDBD_r_corp_ativa, the name the company heading fields refer to.
    tk::report::ReportEngine engine(definition,
                                    {{dataSetName, &dataSet}, {QStringLiteral("frxDBD_r_corp_ativa"), &m_corpAtiva}});
    return engine.prepare();
}

tk::report::PreparedReport Tdtm_relats::PrepareOrderReport()
{
    // Built once, on the first call, and reused for every later report.
    static const tk::report::ReportDefinition definition = frxReport1();
    return PrepareWithCompany(definition, QStringLiteral("frxDBDts_r_taskarions"), m_taskarions);
}

void Tdtm_relats::ShowOrderReport(QWidget* parent)
{
    // Prepares anew on each call, so the preview shows the rows and company current at that
    // moment, with the export targets orderReportExports gives.
    showReportPreview(PrepareOrderReport(), orderReportExports(), parent);
}

tk::report::PreparedReport Tdtm_relats::PrepareMovementReport()
{
    static const tk::report::ReportDefinition definition = ppR_r_histpart();
    return PrepareWithCompany(definition, QStringLiteral("DBP_r_histpart"), m_histpart);
}

void Tdtm_relats::ShowMovementReport(QWidget* parent)
{
    showReportPreview(PrepareMovementReport(), {}, parent); // this report prints to no file
}

} // namespace tk::client
