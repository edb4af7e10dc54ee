// The work-order list filters: each gives the list query the columns below and a condition of its
// own, and never lists a deleted order. Both joined tables have C_CodCli and c_excluido, which
// SQLite refuses unqualified; the conditions name the work order's own columns.
#include "server/rdm/rdm_taskarions.h"
#include "server/rdm/statement.h"

namespace tk::server {

namespace {

const QStringList& listColumns()
{
    static const QStringList lines{
        " Select wk.C_CodWork, ",
        " wk.C_DataReg,",
        " wk.C_CodCli,",
        " wk.C_ShortDescription,",
        " wk.C_Categoria,",
        " wk.C_Status,",
        " wk.C_Agendado, ",
        " wk.C_StartDateTime,",
        " wk.C_EndDateTime,",
        " wk.C_RespTecnico,",
        " wk.C_prioridade,",
        " wk.C_SeqItens,",
        " wk.C_SeqHist,",
        " wk.C_excluido,",
        " wk.c_dataexcluido,",
        " wk.c_codusuexcluido,",
        " cli.C_Nome",
        " from taskarions wk",
        " left outer join clientes cli on (wk.c_codcli=cli.c_codcli )",
    };
    return lines;
}

} // namespace

// Each filter lists the orders that match its condition, and the join only adds each one's client name
// (clientes is keyed by C_CodCli): the list's count needs the orders alone, through their indexes.
void TRdm_Taskarions::filterList(const QString& condition, const QString& countedCondition, const QString& orderBy)
{
    replaceLines(m_workOrderList, listColumns() + QStringList{condition, " and wk.c_excluido=false ", orderBy});
    m_providers.set()
        .find(QStringLiteral("dsp_Taskarions"))
        ->setCountSql(
            m_workOrderList.sql(),
            QStringList{"select count(*)", " from taskarions wk", countedCondition, " and wk.c_excluido=false "}.join(
                u'\n'));
}

namespace {

constexpr int kFewOrders = 2000;

// Whether more than a few orders were registered in the range, found on the date index without
// counting them all.
bool manyOrdersBetween(tk::db::StatementCache& statements, const QDateTime& from, const QDateTime& to)
{
    tk::db::Query& q = statements.statement(
        QStringLiteral("select count(*) from (select 1 from taskarions where C_DataReg between :datini and :datfim "
                       "limit %1)")
            .arg(kFewOrders + 1));
    q.setParam("datini", from);
    q.setParam("datfim", to);
    q.open();
    const bool many = q.value(0).toLongLong() > kFewOrders;
    q.close();
    return many;
}

// A number no higher than the lowest the range holds: the lowest of every month the range touches,
// each month's read in one step off its index. Finding the range's own lowest would read every order
// of the range; a lower start costs the walk only the orders it passes over, where numbers follow
// dates those of the range's first month before its start.
// Months are compared as the stored texts' first seven characters, so any text inside the range falls
// in a month between the two bounds' own.
QString lowestNumberOfTheMonths()
{
    return QStringLiteral(R"((with recursive months(month) as (
 select min(%1) from taskarions where %1 between substr(:datini, 1, 7) and substr(:datfim, 1, 7)
 union all
 select (select min(%1) from taskarions where %1 > months.month and %1 <= substr(:datfim, 1, 7))
 from months where month is not null)
 select min((select min(C_CodWork) from taskarions where %1 = months.month)) from months))")
        .arg(QStringLiteral("substr(C_DataReg, 1, 7)"));
}

} // namespace

void TRdm_Taskarions::Filtrar_Ordens_entre_Datas(const QDateTime& DatIni, const QDateTime& Datfim)
{
    requireDateTime(DatIni, "DatIni");
    requireDateTime(Datfim, "Datfim");
    // A few days' orders are found through the date index and sorted. Many more would all have to be
    // sorted before the first packet could go out; walking the orders in number order instead finds
    // the first ones at once, from the lowest number of the range's months, found when the list is
    // fetched (so that orders written meanwhile count). The unary plus keeps SQLite off the date index
    // for the walk.
    const QString dates = QStringLiteral("C_DataReg between :datini and :datfim ");
    if (manyOrdersBetween(m_statements, DatIni, Datfim))
        filterList("where wk.C_CodWork >= " + lowestNumberOfTheMonths() + " and +" + dates, "where " + dates,
                   " order by c_codwork");
    else
        filterList("where " + dates, "where " + dates, " order by c_codwork");
    m_workOrderList.setParam("datini", DatIni);
    m_workOrderList.setParam("datfim", Datfim);
}

void TRdm_Taskarions::Filtrar_Ordens_pelo_status_e_Data(const QDateTime& DatIni, const QDateTime& Datfim, int CodStatus)
{
    requireDateTime(DatIni, "DatIni");
    requireDateTime(Datfim, "Datfim");
    filterList("where C_DataReg between :datini and :datfim and c_status=:status ");
    m_workOrderList.setParam("datini", DatIni);
    m_workOrderList.setParam("datfim", Datfim);
    m_workOrderList.setParam("status", CodStatus);
}

void TRdm_Taskarions::Filtrar_Ordens_pelo_cliente(int CodCli)
{
    filterList(" where wk.C_CodCli=:CodCli");
    m_workOrderList.setParam("CodCli", CodCli);
}

void TRdm_Taskarions::Filtrar_Ordens_pelo_status(int CodStatus)
{
    filterList("where c_status=:status ");
    m_workOrderList.setParam("status", CodStatus);
}

void TRdm_Taskarions::Filtrar_Ordens_entre_numeros(int OrdemIni, int OrdemFim)
{
    filterList("where C_CodWork between :OrdIni and :OrdFim ");
    m_workOrderList.setParam("OrdIni", OrdemIni);
    m_workOrderList.setParam("OrdFim", OrdemFim);
}

} // namespace tk::server
