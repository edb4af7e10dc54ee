// Whether a computer may connect: its name, compared upper-cased (a-z only) on both sides.
#include "server/database/textcase.h"
#include "server/rdm/rdm_taskarions.h"
#include "server/rdm/workquery.h"

namespace tk::server {

bool TRdm_Taskarions::Computador_existe_na_lista_computadores(const QString& Computador)
{
    return hasRows(qry_geral, {"Select Upper(C_NomePc) from pcs where upper(c_nomepc)=:nomepc "},
                   {{"Nomepc", upperAscii(Computador)}});
}

} // namespace tk::server
