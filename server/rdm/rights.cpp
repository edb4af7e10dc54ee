// Rights: the client's question for one right of a user type, and the server's own check of each change
// an apply brings.
#include "server/rdm/changerights.h"
#include "server/rdm/rdm_taskarions.h"

namespace tk::server {

bool TRdm_Taskarions::Acesso_Ok(int TipoUsu, const QString& Campo)
{
    return hasRight(TipoUsu, Campo);
}

void TRdm_Taskarions::requireChangeAllowed(const RowChange& change)
{
    requireSignedIn();
    const ChangeRule rule = changeRule(change);
    if (!rule.refusal.isEmpty())
        throw std::runtime_error(rule.refusal.toStdString());
    if (rule.administratorOnly && !(m_user.hasType && m_user.tipoUsu == 0))
        throw AccessDenied();
    for (const QString& right : rule.rights)
        requireRight(right);
}

} // namespace tk::server
