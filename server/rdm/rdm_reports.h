#pragma once

#include "server/rdm/detaillink.h"
#include "server/rdm/signincheck.h"

#include "platform/provider/provider.h"
#include "platform/provider/providerset.h"
#include "platform/remoting/serverobject.h"

#include "platform/db/query.h"
#include "platform/db/session.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace tk::server {

// The reports object of one client connection: its own session, read-only, and the query of the
// client report with each client's live work orders nested in it. The connection signs in on its own;
// then the methods choose which clients the next fetch of that connection delivers.
class TRdm_Reports : public tk::remoting::AutomationObject<TRdm_Reports>
{
public:
    // The automation methods of IRdm_Reports that the wire may call.
    static const tk::remoting::MethodTable<TRdm_Reports>& methodTable();

    // Connections of one server share their throttle; without one, the object keeps its own.
    explicit TRdm_Reports(std::unique_ptr<tk::db::Session> session, std::shared_ptr<SignInThrottle> throttle = {});
    ~TRdm_Reports();
    TRdm_Reports(const TRdm_Reports&) = delete;
    TRdm_Reports& operator=(const TRdm_Reports&) = delete;

    tk::db::Session& session() { return *m_session; }

    // Runs one automation method. The methods only change this connection's statements, and the
    // session refuses every write, so there is nothing to roll back and no write lock to take.
    template<typename Body>
    auto runMethod(Body&& body) -> decltype(body())
    {
        return body();
    }

    // Every call but the sign-in needs a signed-in user: the clients are nobody else's business.
    tk::remoting::Variant invoke(const QString& method, const QList<tk::remoting::Variant>& args) override;
    bool awaitsSignIn() const override { return !m_signedIn; }
    // A sign-in waits while this connection or the user name it tries has failed lately.
    qint64 waitBeforeCallMs(const QString& method, const QList<tk::remoting::Variant>& args) const override
    {
        return m_signIns.waitBeforeCallMs(method, args);
    }

    bool usuario_valido(const QString& User, const QString& password);
    void Selecionar_Cliente(int CodCli);
    void Selecionar_Todos_Clientes();

    // The work orders nested in each client row of dts_clientes.
    std::vector<DetailLink> detailLinks();

private:
    std::unique_ptr<tk::db::Session> m_session;
    bool m_signedIn = false;
    SignInAttempts m_signIns;

public:
    // Declared after the session so that they are destroyed before it.
    tk::db::Query qry_clientes; // the data set of provider dts_clientes
    tk::db::Query qry_Order_by_client; // its detail, one client's live work orders
    tk::db::Query qry_geral; // the sign-in's

    tk::dataset::ProviderSet& providers() { return m_providerSet; }

private:
    // Declared after the queries it reads, so that it is destroyed first.
    tk::dataset::Provider dts_clientes;
    tk::dataset::ProviderSet m_providerSet;
};

} // namespace tk::server
