// Whether a computer may connect: its name as registered (cut to the column's width), compared
// upper-cased (a-z only) on both sides. And the registration of the first computer, before anyone has
// signed in.
#include "server/database/textcase.h"
#include "server/rdm/rdm_taskarions.h"
#include "server/rdm/workquery.h"

#include "shared/interface/computername.h"

namespace tk::server {

bool TRdm_Taskarions::Computador_existe_na_lista_computadores(const QString& Computador)
{
    return hasRows(m_statements, {"Select Upper(C_NomePc) from pcs where upper(c_nomepc)=:nomepc "},
                   {{"Nomepc", upperAscii(tk::iface::registeredComputerName(Computador))}});
}

bool TRdm_Taskarions::registersComputerBeforeAnyAdministrator(const QString& method,
                                                              const QList<tk::remoting::Variant>& args)
{
    if (signedIn().signedIn || args.isEmpty() || args.first().kind() != tk::values::ValueKind::String)
        return false;
    const QString first = args.first().toString();
    const bool computers = (method.compare(u"AS_GetRecords", Qt::CaseInsensitive) == 0
                            || method.compare(u"AS_ApplyUpdates", Qt::CaseInsensitive) == 0)
        && first.compare(u"dsp_pcs", Qt::CaseInsensitive) == 0;
    const bool key = method.compare(u"Nova_Chave", Qt::CaseInsensitive) == 0 && upperAscii(first) == u"PCS";
    return (computers || key) && !Existe_Admin();
}

} // namespace tk::server
