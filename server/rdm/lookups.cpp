// The name, description or price behind a code, for the box a form shows beside it. The look-ups read
// the row whatever its deletion flag, so a deleted client still answers on its old work orders.
#include "server/rdm/rdm_taskarions.h"
#include "server/rdm/workquery.h"

#include "platform/db/valuecodec.h"

namespace tk::server {

QString TRdm_Taskarions::Selecionar_nome_cliente(int CodCli)
{
    return firstValue(m_statements, {"select c_nome from clientes where c_codcli=:codcli"}, {{"codcli", CodCli}},
                      "c_nome")
        .toString();
}

QDateTime TRdm_Taskarions::Seleciona_DataHora_servidor() { return tk::values::currentWallClock(); }

QString TRdm_Taskarions::Selecionar_nome_tecnico(int CodTecnico)
{
    return firstValue(m_statements, {"select c_nome from techs where c_codtech=:codtech"}, {{"codtech", CodTecnico}},
                      "c_nome")
        .toString();
}

QString TRdm_Taskarions::Selecionar_descricao_produto(int CodPart)
{
    return firstValue(m_statements, {"select c_description from parts where c_codpart=:codpart"},
                      {{"codpart", CodPart}}, "c_description")
        .toString();
}

QString TRdm_Taskarions::Selecionar_Nome_Servico(int CodService)
{
    return firstValue(m_statements, {"select C_Descricao from serviceslist where c_codservice=:codservice"},
                      {{"codservice", CodService}}, "c_Descricao")
        .toString();
}

double TRdm_Taskarions::Selecionar_valor_produto(int CodPart)
{
    return firstValue(m_statements, {"select C_Varejo from parts where c_codpart=:codpart"}, {{"codpart", CodPart}},
                      "c_varejo")
        .toDouble();
}

} // namespace tk::server
