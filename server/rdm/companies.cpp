// The active company, the one the reports print in their heading.
#include "server/rdm/rdm_taskarions.h"
#include "server/rdm/workquery.h"

namespace tk::server {

void TRdm_Taskarions::Ativar_empresa_selecionada(int CodEmp)
{
    // The company list's "Set as Active Company" needs the company edit right.
    requireRight("C_35");
    executeOn(m_statements, {"update corporate set c_ativa=:ativa"}, {{"ativa", false}});
    executeOn(m_statements, {"update corporate set c_ativa=:ativa where c_codemp=:codemp"},
              {{"ativa", true}, {"codemp", CodEmp}});
}

} // namespace tk::server
