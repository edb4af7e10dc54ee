#include "server/rdm/rdm_taskarions.h"

namespace tk::server {

TRdm_Taskarions::TRdm_Taskarions(std::unique_ptr<tk::db::Session> session, std::shared_ptr<SignInThrottle> throttle)
    : m_session(std::move(session))
    , m_signIns(std::move(throttle))
    , m_checks(*m_session)
    , qry_geral(*m_session)
    , qry_geral_2(*m_session)
    , qry_geral_3(*m_session)
    , m_providers(*m_session, taskarionsProviderRows())
{
    setUpProviders();
}

TRdm_Taskarions::~TRdm_Taskarions() = default;

std::vector<DetailLink> TRdm_Taskarions::detailLinks() { return m_providers.detailLinks(); }

} // namespace tk::server
