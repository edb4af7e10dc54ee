// The providers of a connection's server object, one row each. A new provider is a row here and its
// row in the interface, which names the rights its changes need.
#include "server/rdm/providertable.h"

namespace tk::server {

namespace {

using tk::dataset::UpdateMode;

// The work-order list selects nothing until a list filter replaces its statement.
const QStringList workOrderList{"Select ",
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
                                "order by c_codwork"};

// The report's orders: each order not marked deleted, with its client, category, status and
// technician names. Every join is a left outer join, so an order whose client, category, status or
// technician has no row still appears, with that name null. Three joined tables call their name
// c_nome, so the aliases status and tecnico give two of them columns of their own.
// dsp_r_taskarions declares its fields in this same order.
const QStringList workOrderReport{"Select os.C_codwork,os.c_codcli, cli.c_nome, ",
                                  "os.C_DataReg, ",
                                  "os.C_ShortDescription,",
                                  "os.C_Agendado,",
                                  "os.C_StartDateTime,",
                                  "os.C_EndDateTime,",
                                  "os.C_prioridade,",
                                  "cat.C_categoria, ",
                                  "stat.c_nome as status, ",
                                  "tec.c_nome as tecnico",
                                  "from Taskarions os ",
                                  "left outer join clientes cli on (os.c_codcli=cli.c_codcli ) ",
                                  "left outer join categoria cat on (os.c_categoria=cat.c_codcatego) ",
                                  "left outer join status stat on (os.c_status=stat.c_codstatus) ",
                                  "left outer join techs tec on (os.C_RespTecnico=tec.c_codtech) ",
                                  "where os.c_excluido=false",
                                  "order by os.c_codwork"};

// The items of one report order that are not marked deleted, by sequence. :C_CodWork takes the
// value of the order row's C_codwork, as reportDetails maps it. The item rows carry c_codorder and
// c_seqitem, the master fields whose values both nested line queries take as parameters, so these
// two columns must stay in the select list.
const QStringList reportItems{"select ",
                              "i.c_codorder as C_codorder,",
                              "i.c_seqitem,",
                              "i.c_description,",
                              "i.c_information,",
                              "s.c_nome",
                              "from items i",
                              "left outer join status s on (i.c_status=s.c_codstatus ) ",
                              "where (C_codorder=:C_CodWork) and (i.c_Excluido=false)",
                              "order by c_seqitem"};

// The part lines of one report item that are not marked deleted, by their sequence. Both
// parameters come from the item row, so an item with no such part lines nests an empty list.
const QStringList reportParts{"select ",
                              "sup.C_CodOrder as c_codorder,",
                              "sup.C_SeqItem as C_Seqitem,",
                              "sup.C_SeqSuplie,",
                              "sup.C_CodSuplie,",
                              "sup.C_qtde,",
                              "sup.C_preco,",
                              "sup.C_Desc",
                              "from suplies sup where ",
                              "(c_codorder=:c_codorder) and (c_seqitem=:c_seqitem) and",
                              "(sup.c_excluido=false)",
                              "order by c_seqsuplie "};

// The service lines of one report item, with the description, charged value and cost of their
// service rate. The left outer join on C_CodTaxaServico keeps a line whose rate has no row in
// serviceslist, with those columns null. Lines marked deleted are left out.
const QStringList reportServices{"select ",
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
                                 "order by c_seqservice"};

// Both joined tables have c_codpart: the ordering names the history's own column.
const QStringList stockMovements{"select ",
                                 "hp.c_codhist,",
                                 "hp.c_codpart,",
                                 "hp.c_quantidade,",
                                 "hp.c_tipomov,",
                                 "hp.c_saldoantes,",
                                 "hp.c_saldoapos,",
                                 "hp.c_descri,",
                                 "hp.c_codusu,",
                                 "hp.c_data,",
                                 "",
                                 "p.c_description",
                                 "",
                                 "from histpart hp",
                                 "left outer join parts p on (hp.c_codpart=p.c_codpart ) ",
                                 "order by hp.c_codpart, hp.c_data"};

// The report's items in each order, its service and part lines in each item.
std::vector<NestedQueryRow> reportDetails()
{
    // Each pair names a parameter and the master field that feeds it. Both line queries of an item
    // take the item row's order and sequence: an item with c_codorder 42 and c_seqitem 3 selects
    // the service and part lines with c_codorder=42 and c_seqitem=3.
    const QList<std::pair<QString, QString>> itemKey{{"c_codorder", "c_codorder"}, {"c_seqitem", "c_seqitem"}};
    // One nested query, qry_r_items, sits under each report order, and the order's C_codwork feeds
    // its parameter C_CodWork. Each item nests qry_r_workservices, then qry_r_suplies, which is
    // the order of its nested fields. Neither line query nests further.
    return {{"qry_r_items",
             reportItems,
             {{"C_CodWork", "C_codwork"}},
             {{"qry_r_workservices", reportServices, itemKey, {}}, {"qry_r_suplies", reportParts, itemKey, {}}}}};
}

// Every provider of a connection, one row each. Their names are how the connection finds a
// provider's query, so dsp_Taskarions, dsp_taskarionstatus, dsp_histclosework, dsp_r_taskarions
// and dsp_r_histpart must keep theirs. A row given no mode finds a changed row by its key only.
std::vector<ProviderRow> rows()
{
    // Each row here given no key takes this mode in place of the default WhereKeyOnly: the
    // clients, the two reports and the active companies.
    const UpdateMode all = UpdateMode::WhereAll;
    // The detail lists select nothing until their selection sets an order and item: the client opens
    // its part and service lines at start, before any.
    const QVariant none;
    // The designated initializers must follow ProviderRow's member order, so a row may skip
    // members but never reorder them. A parameter left null selects nothing, because
    // c_codorder=NULL is never true in SQL. So dsp_items, dsp_suplies and dsp_workservices open
    // empty until their selection method sets an order and item. dsp_taskarionstatus and
    // dsp_histclosework start at 0 instead. Only dsp_Taskarions and dsp_users carry change steps:
    // the new order's open event and the password handling.
    return {
        {.name = "dsp_Taskarions",
         .sql = workOrderList,
         .keys = {"C_CodWork"},
         // The list statement selects its columns in another order than its packets carry them.
         .declaredFields = {"C_CodWork", "C_DataReg", "C_CodCli", "C_ShortDescription", "C_Categoria", "C_Status",
                            "C_Agendado", "C_StartDateTime", "C_EndDateTime", "C_RespTecnico", "C_prioridade",
                            "C_SeqItens", "C_SeqHist", "C_Nome", "C_excluido", "c_dataexcluido", "c_codusuexcluido"},
         .steps = ChangeSteps::OpensNewOrder},
        {.name = "dsp_clientes", .sql = {"select * from clientes order by c_codcli"}, .mode = all},
        {.name = "dsp_status", .sql = {"select * from status order by c_codstatus"}, .keys = {"C_codstatus"}},
        {.name = "dsp_categoria", .sql = {"select * from categoria order by c_codcatego"}, .keys = {"C_codcatego"}},
        {.name = "dsp_techs", .sql = {"Select * from techs order by c_codtech"}, .keys = {"C_Codtech"}},
        {.name = "dsp_items",
         .sql = {"select * from items ", "where c_codorder=:codorder", "order by c_codorder, c_seqitem"},
         .params = {{"codorder", none}},
         .keys = {"C_CodOrder", "C_SeqItem"}},
        {.name = "dsp_suplies",
         .sql = {"select * from suplies where C_CodOrder=:codorder and C_SeqItem=:SeqItem"},
         .params = {{"codorder", none}, {"SeqItem", none}},
         .keys = {"C_CodOrder", "C_SeqItem", "C_SeqSuplie"}},
        {.name = "dsp_parts", .sql = {"select * from parts"}, .keys = {"C_CodPart"}},
        {.name = "dsp_workservices",
         .sql = {"select * from workservices where C_CodOrder=:CodOrder and C_SeqItem=:SeqItem"},
         .params = {{"CodOrder", none}, {"SeqItem", none}},
         .keys = {"C_CodOrder", "C_SeqItem", "C_SeqService"}},
        {.name = "dsp_serviceslist",
         .sql = {"select * from serviceslist order by c_codservice"},
         .keys = {"C_CodService"}},
        {.name = "dsp_travelrate", .sql = {"Select * from travelrate"}, .keys = {"C_CodTravelRate"}},
        {.name = "dsp_users",
         .sql = {"select * from users order by c_codusu"},
         .keys = {"C_CodUsu"},
         .steps = ChangeSteps::Passwords},
        {.name = "dsp_r_taskarions",
         .sql = workOrderReport,
         .mode = all,
         .declaredFields = {"C_codwork", "c_codcli", "c_nome", "C_DataReg", "C_ShortDescription", "C_Agendado",
                            "C_StartDateTime", "C_EndDateTime", "C_prioridade", "C_categoria", "status", "tecnico"},
         .nested = reportDetails()},
        {.name = "dsp_categopart",
         .sql = {"select * from categopart order by c_codcategopart"},
         .keys = {"C_CodCategoPart"}},
        {.name = "dsp_vendors", .sql = {"select * from vendors order by c_codvendor"}, .keys = {"C_CodVendor"}},
        {.name = "dsp_contracts", .sql = {"select * from contracts"}, .keys = {"c_codcontrato"}},
        {.name = "dsp_r_histpart", .sql = stockMovements, .mode = all},
        {.name = "dsp_tipusu", .sql = {"select * from tipusu order by c_codtipusu"}, .keys = {"C_CodTipUsu"}},
        {.name = "dsp_pcs", .sql = {"Select * from pcs order by c_codpc"}, .keys = {"C_CodPc"}},
        {.name = "dsp_corporate", .sql = {"select * from corporate"}, .keys = {"C_CodEmp"}},
        {.name = "dsp_r_corp_ativa", .sql = {"select * from corporate where c_ativa=true"}, .mode = all},
        {.name = "dsp_taskarionstatus",
         .sql = {"Select * from taskarionstatus where c_codorder=:codorder"},
         .params = {{"codorder", 0}},
         .keys = {"C_CodOrder", "C_SeqReg"}},
        {.name = "dsp_histclosework",
         .sql = {"select * from histclosework where c_codorder=:codorder and", "c_codfecha=:codfecha"},
         .params = {{"codorder", 0}, {"codfecha", 0}},
         .keys = {"C_CodOrder", "C_CodFecha", "C_SeqItemRefund"}},
        {.name = "dsp_mailboxes", .sql = {"Select * from mailboxes"}, .keys = {"C_CodMailBox", "C_CodUsu"}},
    };
}

} // namespace

// Shared by every connection: the table is built once, and each later call returns the same rows.
const std::vector<ProviderRow>& taskarionsProviderRows()
{
    // A function-local static is initialized on the first call only. C++ guarantees that this runs
    // once even when connections on their own threads call here at the same moment. The rows live
    // until the program ends, so the returned reference stays valid.
    static const std::vector<ProviderRow> table = rows();
    return table;
}

} // namespace tk::server
