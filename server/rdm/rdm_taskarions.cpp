/*
 * Builds one connection's server object on its own session. Members start in their declaration
 * order, so the providers exist before the work-order list, status and report parts take their
 * queries by provider name.
 */
#include "server/rdm/rdm_taskarions.h"

namespace tk::server {

TRdm_Taskarions::TRdm_Taskarions(std::unique_ptr<tk::db::Session> session, std::shared_ptr<SignInThrottle> throttle)
    : m_session(std::move(session))
    , m_users(*m_session, std::move(throttle))
    , m_statements(*m_session)
    , m_providers(*m_session, taskarionsProviderRows(), tk::iface::kRdm_Taskarions)
    , m_workOrderList(m_providers.query(QStringLiteral("dsp_Taskarions")))
    , m_stock(*m_session, m_users)
    , m_status(*m_session, m_users, m_stock, m_providers.query(QStringLiteral("dsp_taskarionstatus")),
               m_providers.query(QStringLiteral("dsp_histclosework")))
    , m_refunds(*m_session, m_users, m_stock)
    , m_reports(m_providers.query(QStringLiteral("dsp_r_taskarions")),
                m_providers.query(QStringLiteral("dsp_r_histpart")))
{
    // Runs only after every member is built, since the change hooks it installs use the signed-in
    // user and m_status.
    setUpProviders();
}

TRdm_Taskarions::~TRdm_Taskarions() = default;

} // namespace tk::server
