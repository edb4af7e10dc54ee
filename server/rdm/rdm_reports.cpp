#include "server/rdm/rdm_reports.h"

#include "platform/dataset/remote/providercallsadapter.h"

#include "server/rdm/rdm_taskarions.h"
#include "server/rdm/signincheck.h"
#include "server/rdm/statement.h"

namespace tk::server {

TRdm_Reports::TRdm_Reports(std::unique_ptr<tk::db::Session> session, std::shared_ptr<SignInThrottle> throttle)
    : m_session(std::move(session))
    , m_signIns(std::move(throttle))
    , qry_clientes(*m_session)
    , qry_Order_by_client(*m_session)
    , qry_geral(*m_session)
    , dts_clientes(QStringLiteral("dts_clientes"), qry_clientes)
{
    // This connection serves a report: nothing may be written through it.
    m_session->setQueryOnly(true);
    qry_clientes.setSql("Select * from clientes where c_excluido=false order by C_Nome ");
    qry_Order_by_client.setSql(
        "Select C_codwork , c_Datareg from taskarions where c_codcli=:C_CodCli and c_excluido=false");
    dts_clientes.setReadOnly(true);
    dts_clientes.setKeyFields({"C_CodCli"});
    dts_clientes.setUpdateMode(tk::dataset::UpdateMode::WhereKeyOnly);
    for (const DetailLink& link : detailLinks())
        dts_clientes.addDetail(link.nestedField, *link.detail);
    m_providerSet.add(dts_clientes);
    setProviderCalls(std::make_unique<tk::dataset::ProviderCallsAdapter>(m_providerSet));
}

TRdm_Reports::~TRdm_Reports() = default;

tk::remoting::Variant TRdm_Reports::invoke(const QString& method, const QList<tk::remoting::Variant>& args)
{
    if (!m_signedIn && method.compare(u"usuario_valido", Qt::CaseInsensitive) != 0)
        throw AccessDenied();
    return AutomationObject::invoke(method, args);
}

bool TRdm_Reports::usuario_valido(const QString& User, const QString& password)
{
    // A failed try leaves a signed-in connection signed in, as on the main connection.
    const bool valid = m_signIns.check(qry_geral, User, password).has_value();
    m_signedIn = m_signedIn || valid;
    return valid;
}

void TRdm_Reports::Selecionar_Cliente(int CodCli)
{
    // One client whatever its deletion flag: its report may be asked for after it was deleted.
    replaceLines(qry_clientes, {"Select * from clientes where c_codcli=:codcli"});
    qry_clientes.setParam("Codcli", CodCli);
}

void TRdm_Reports::Selecionar_Todos_Clientes()
{
    // In key order, the order the table keeps, so that two fetches list the clients alike.
    replaceLines(qry_clientes, {"Select * from clientes where c_excluido=false order by c_codcli"});
}

std::vector<DetailLink> TRdm_Reports::detailLinks()
{
    return {{&qry_clientes, &qry_Order_by_client, "qry_Order_by_client", {{"C_CodCli", "C_CodCli"}}}};
}

} // namespace tk::server
