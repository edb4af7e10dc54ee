// The report selections: the work-order report of one order (whatever its deletion flag) or of
// several live orders, and the stock-movement report between two instants.
#include "server/rdm/reportselections.h"
#include "server/rdm/statement.h"

namespace tk::server {

namespace {

// Which filter severalOrders adds to the live-orders query: none, a range of registration dates,
// or one status.
enum class OrdersCondition { None, DateRange, Status };

// The report of several work orders; the status filter also selects the status code.
QStringList severalOrders(OrdersCondition condition)
{
    // Built line by line so that the status column and the one filter condition can be slotted in;
    // apart from these and the deletion filter, the columns and joins match the single-order
    // query.
    QStringList lines{" Select os.C_codwork,os.c_codcli, cli.c_nome,  ",
                      " os.C_DataReg,  ",
                      " os.C_ShortDescription, ",
                      " os.C_Agendado, ",
                      " os.C_StartDateTime, ",
                      " os.C_EndDateTime, ",
                      " os.C_prioridade, "};
    // Only the status report lists the status code, placed just before the category column.
    if (condition == OrdersCondition::Status)
        lines << " os.c_status, ";
    lines << " cat.C_categoria,  "
          << " stat.c_nome as status,  "
          << " tec.c_nome as tecnico "
          << " from Taskarions os  "
          << " left outer join clientes cli on (os.c_codcli=cli.c_codcli )  "
          << " left outer join categoria cat on (os.c_categoria=cat.c_codcatego)  "
          << " left outer join status stat on (os.c_status=stat.c_codstatus)  "
          << " left outer join techs tec on (os.C_RespTecnico=tec.c_codtech)  "
          << " where os.c_excluido=false ";
    // Between includes both ends, so an order registered exactly at dataini or datafim is listed.
    if (condition == OrdersCondition::DateRange)
        lines << " and os.c_Datareg between :dataini and :datafim ";
    if (condition == OrdersCondition::Status)
        lines << " and os.c_status=:cod_status ";
    // Every variant lists its orders in ascending work code.
    lines << " order by os.c_codwork ";
    return lines;
}

} // namespace

// Holds references only: a selection rewrites the text and parameters of queries owned elsewhere,
// and their next fetch uses them.
ReportSelections::ReportSelections(tk::db::Query& orders, tk::db::Query& movements)
    : m_orders(orders)
    , m_movements(movements)
{
}

void ReportSelections::Selecionar_rel_Taskarion(int CodOrder)
{
    // Filters on the work code alone, without c_excluido, so a deleted order can still be printed.
    replaceLines(m_orders,
                 {"Select os.C_codwork,os.c_codcli, cli.c_nome,", "os.C_DataReg,", "os.C_ShortDescription,",
                  "os.C_Agendado,", "os.C_StartDateTime,", "os.C_EndDateTime,", "os.C_prioridade,", "cat.C_categoria,",
                  "stat.c_nome as status,", "tec.c_nome as tecnico", "from Taskarions os",
                  "left outer join clientes cli on (os.c_codcli=cli.c_codcli )",
                  "left outer join categoria cat on (os.c_categoria=cat.c_codcatego)",
                  "left outer join status stat on (os.c_status=stat.c_codstatus)",
                  "left outer join techs tec on (os.C_RespTecnico=tec.c_codtech)", "where (C_Codwork=:Codorder)"});
    // Bound after replaceLines, so the value goes to the statement just installed.
    m_orders.setParam("Codorder", CodOrder);
}

// Every live order, with no filter beyond the deletion flag.
void ReportSelections::Imprimir_ordens_todas() { replaceLines(m_orders, severalOrders(OrdersCondition::None)); }

void ReportSelections::Imprimir_ordens_entre_Datas(const QDateTime& dataini, const QDateTime& datafim)
{
    // Both instants are checked before the text changes, so if either check throws, the query
    // keeps its previous selection.
    requireDateTime(dataini, "dataini");
    requireDateTime(datafim, "datafim");
    replaceLines(m_orders, severalOrders(OrdersCondition::DateRange));
    m_orders.setParam("dataini", dataini);
    m_orders.setParam("datafim", datafim);
}

void ReportSelections::Imprimir_ordens_por_status(int Status)
{
    replaceLines(m_orders, severalOrders(OrdersCondition::Status));
    m_orders.setParam("cod_Status", Status);
}

// Movements of every part between the two instants, with the part's description; the left join
// keeps a movement whose part row is missing, and its description then comes back null.
void ReportSelections::Impimir_mov_entre_Datas(const QDateTime& dataini, const QDateTime& datafim)
{
    requireDateTime(dataini, "dataini");
    requireDateTime(datafim, "datafim");
    // Parts has c_codpart too: the ordering names the movement's own column.
    replaceLines(m_movements,
                 {" select  ", " hp.c_codhist, ", " hp.c_codpart, ", " hp.c_quantidade, ", " hp.c_tipomov, ",
                  " hp.c_saldoantes, ", " hp.c_saldoapos, ", " hp.c_descri, ", " hp.c_codusu, ", " hp.c_data, ", "  ",
                  " p.c_description ", "  ", " from histpart hp ",
                  " left outer join parts p on (hp.c_codpart=p.c_codpart )  ",
                  " where c_data between :dataini and :datafim ", " order by hp.c_codpart, c_data "});
    m_movements.setParam("dataini", dataini);
    m_movements.setParam("datafim", datafim);
}

} // namespace tk::server
