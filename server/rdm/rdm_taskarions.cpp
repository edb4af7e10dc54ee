#include "server/rdm/rdm_taskarions.h"

namespace tk::server {

using tk::db::Query;

TRdm_Taskarions::TRdm_Taskarions(std::unique_ptr<tk::db::Session> session, std::shared_ptr<SignInThrottle> throttle)
    : m_session(std::move(session))
    , m_signIns(std::move(throttle))
    , m_checks(*m_session)
    , qry_askarions(*m_session)
    , qry_clientes(*m_session)
    , qry_geral(*m_session)
    , qry_status(*m_session)
    , qry_categoria(*m_session)
    , qry_techs(*m_session)
    , qry_items(*m_session)
    , qry_suplies(*m_session)
    , qry_parts(*m_session)
    , qry_workservices(*m_session)
    , qry_serviceslist(*m_session)
    , qry_TravelRates(*m_session)
    , qry_users(*m_session)
    , qry_r_taskarions(*m_session)
    , qry_r_items(*m_session)
    , qry_r_suplies(*m_session)
    , qry_r_workservices(*m_session)
    , qry_categopart(*m_session)
    , qry_vendors(*m_session)
    , qry_contracts(*m_session)
    , qry_r_histpart(*m_session)
    , qry_tipusu(*m_session)
    , qry_pcs(*m_session)
    , qry_corporate(*m_session)
    , qry_r_corp_ativa(*m_session)
    , qry_geral_2(*m_session)
    , qry_geral_3(*m_session)
    , qry_taskarionstatus(*m_session)
    , qry_histclosework(*m_session)
    , qry_mailboxes(*m_session)
{
    // The work-order list selects nothing until a list filter replaces its statement.
    qry_askarions.setSqlLines({"Select ",
                               "wk.C_CodWork,",
                               "wk.C_DataReg,",
                               "wk.C_CodCli,",
                               "wk.C_ShortDescription,",
                               "wk.C_Categoria,",
                               "wk.C_Status,",
                               "wk.C_Agendado,",
                               "wk.C_StartDateTime,",
                               "wk.C_EndDateTime,",
                               "wk.C_RespTecnico,",
                               "wk.C_prioridade,",
                               "wk.C_SeqItens,",
                               "wk.C_SeqHist,",
                               "wk.C_excluido,",
                               "wk.c_dataexcluido,",
                               "wk.c_codusuexcluido,",
                               "cli.C_Nome",
                               "from taskarions wk",
                               "left outer join clientes cli on (wk.c_codcli=cli.c_codcli ) ",
                               "where c_codwork is null",
                               "order by c_codwork"});
    qry_clientes.setSql("select * from clientes order by c_codcli");
    qry_status.setSql("select * from status order by c_codstatus");
    qry_categoria.setSql("select * from categoria order by c_codcatego");
    qry_techs.setSql("Select * from techs order by c_codtech");
    // The detail lists select nothing until their selection sets an order and item: the client opens
    // its part and service lines at start, before any.
    qry_items.setSqlLines({"select * from items ", "where c_codorder=:codorder", "order by c_codorder, c_seqitem"});
    qry_items.setParam("codorder", QVariant());
    qry_suplies.setSql("select * from suplies where C_CodOrder=:codorder and C_SeqItem=:SeqItem");
    qry_suplies.setParam("codorder", QVariant());
    qry_suplies.setParam("SeqItem", QVariant());
    qry_parts.setSql("select * from parts");
    qry_workservices.setSql("select * from workservices where C_CodOrder=:CodOrder and C_SeqItem=:SeqItem");
    qry_workservices.setParam("CodOrder", QVariant());
    qry_workservices.setParam("SeqItem", QVariant());
    qry_serviceslist.setSql("select * from serviceslist order by c_codservice");
    qry_TravelRates.setSql("Select * from travelrate");
    qry_users.setSql("select * from users order by c_codusu");
    qry_categopart.setSql("select * from categopart order by c_codcategopart");
    qry_vendors.setSql("select * from vendors order by c_codvendor");
    qry_contracts.setSql("select * from contracts");
    qry_tipusu.setSql("select * from tipusu order by c_codtipusu");
    qry_pcs.setSql("Select * from pcs order by c_codpc");
    qry_corporate.setSql("select * from corporate");
    qry_r_corp_ativa.setSql("select * from corporate where c_ativa=true");
    qry_taskarionstatus.setSql("Select * from taskarionstatus where c_codorder=:codorder");
    qry_taskarionstatus.setParam("codorder", 0);
    qry_histclosework.setSqlLines(
        {"select * from histclosework where c_codorder=:codorder and", "c_codfecha=:codfecha"});
    qry_histclosework.setParam("codorder", 0);
    qry_histclosework.setParam("codfecha", 0);
    qry_mailboxes.setSql("Select * from mailboxes");

    qry_r_taskarions.setSqlLines(
        {"Select os.C_codwork,os.c_codcli, cli.c_nome, ", "os.C_DataReg, ", "os.C_ShortDescription,", "os.C_Agendado,",
         "os.C_StartDateTime,", "os.C_EndDateTime,", "os.C_prioridade,", "cat.C_categoria, ", "stat.c_nome as status, ",
         "tec.c_nome as tecnico", "from Taskarions os ", "left outer join clientes cli on (os.c_codcli=cli.c_codcli ) ",
         "left outer join categoria cat on (os.c_categoria=cat.c_codcatego) ",
         "left outer join status stat on (os.c_status=stat.c_codstatus) ",
         "left outer join techs tec on (os.C_RespTecnico=tec.c_codtech) ", "where os.c_excluido=false",
         "order by os.c_codwork"});
    qry_r_items.setSqlLines({"select ", "i.c_codorder as C_codorder,", "i.c_seqitem,", "i.c_description,",
                             "i.c_information,", "s.c_nome", "from items i",
                             "left outer join status s on (i.c_status=s.c_codstatus ) ",
                             "where (C_codorder=:C_CodWork) and (i.c_Excluido=false)", "order by c_seqitem"});
    qry_r_suplies.setSqlLines({"select ", "sup.C_CodOrder as c_codorder,", "sup.C_SeqItem as C_Seqitem,",
                               "sup.C_SeqSuplie,", "sup.C_CodSuplie,", "sup.C_qtde,", "sup.C_preco,", "sup.C_Desc",
                               "from suplies sup where ", "(c_codorder=:c_codorder) and (c_seqitem=:c_seqitem) and",
                               "(sup.c_excluido=false)", "order by c_seqsuplie "});
    qry_r_workservices.setSqlLines(
        {"select ",
         "ws.C_CodOrder as c_codorder,",
         "ws.C_SeqItem as c_seqitem,",
         "ws.C_SeqService,",
         "ws.C_StartDate,",
         "ws.C_StartTime,",
         "ws.C_EndDate,",
         "ws.C_EndTime,",
         "ws.C_CodTaxaServico,",
         "ws.C_HorasCobradas,",
         "ws.C_Horasnaocobradas,",
         "ws.C_CodTech,",
         "ws.C_CodTaxaViagem, ",
         "ws.C_HorasViagem,",
         "ws.C_Observacao,",
         "",
         "serv.C_Descricao,",
         "serv.C_ValorCobrado,",
         "serv.C_Custo,",
         "serv.C_CobradoPorHora,",
         "serv.C_Ativo,",
         "serv.C_Detail",
         "from workservices ws ",
         "left outer join serviceslist serv on (ws.C_CodTaxaServico=serv.C_CodService ) ",
         "where (c_codorder=:c_codorder) and (c_seqitem=:c_seqitem) and (ws.c_excluido=false)",
         "order by c_seqservice"});
    // Both joined tables have c_codpart: the ordering names the history's own column.
    qry_r_histpart.setSqlLines(
        {"select ", "hp.c_codhist,", "hp.c_codpart,", "hp.c_quantidade,", "hp.c_tipomov,", "hp.c_saldoantes,",
         "hp.c_saldoapos,", "hp.c_descri,", "hp.c_codusu,", "hp.c_data,", "", "p.c_description", "", "from histpart hp",
         "left outer join parts p on (hp.c_codpart=p.c_codpart ) ", "order by hp.c_codpart, hp.c_data"});
    setUpProviders();
}

TRdm_Taskarions::~TRdm_Taskarions() = default;

} // namespace tk::server
