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

void filterList(tk::db::Query& list, const QString& condition, const QString& orderBy = "order by c_codwork")
{
    replaceLines(list, listColumns() + QStringList{condition, " and wk.c_excluido=false ", orderBy});
}

} // namespace

namespace {

// Orders registered in the range, counted on the date index alone.
qint64 ordersBetween(tk::db::Session& session, const QDateTime& from, const QDateTime& to)
{
    tk::db::Query q(session);
    q.setSql("select count(*) from taskarions where C_DataReg between :datini and :datfim");
    q.setParam("datini", from);
    q.setParam("datfim", to);
    q.open();
    return q.value(0).toLongLong();
}

} // namespace

void TRdm_Taskarions::Filtrar_Ordens_entre_Datas(const QDateTime& DatIni, const QDateTime& Datfim)
{
    requireDateTime(DatIni, "DatIni");
    requireDateTime(Datfim, "Datfim");
    // A few days' orders are found through the date index and sorted. Many more would all have to be
    // sorted before the first packet could go out; walking the orders in number order instead finds
    // the first ones at once. The unary plus keeps SQLite off the date index for that.
    const bool wide = ordersBetween(session(), DatIni, Datfim) > 2000;
    filterList(qry_askarions,
               wide ? "where +C_DataReg between :datini and :datfim " : "where C_DataReg between :datini and :datfim ",
               " order by c_codwork");
    qry_askarions.setParam("datini", DatIni);
    qry_askarions.setParam("datfim", Datfim);
}

void TRdm_Taskarions::Filtrar_Ordens_pelo_status_e_Data(const QDateTime& DatIni, const QDateTime& Datfim, int CodStatus)
{
    requireDateTime(DatIni, "DatIni");
    requireDateTime(Datfim, "Datfim");
    filterList(qry_askarions, "where C_DataReg between :datini and :datfim and c_status=:status ");
    qry_askarions.setParam("datini", DatIni);
    qry_askarions.setParam("datfim", Datfim);
    qry_askarions.setParam("status", CodStatus);
}

void TRdm_Taskarions::Filtrar_Ordens_pelo_cliente(int CodCli)
{
    filterList(qry_askarions, " where wk.C_CodCli=:CodCli");
    qry_askarions.setParam("CodCli", CodCli);
}

void TRdm_Taskarions::Filtrar_Ordens_pelo_status(int CodStatus)
{
    filterList(qry_askarions, "where c_status=:status ");
    qry_askarions.setParam("status", CodStatus);
}

void TRdm_Taskarions::Filtrar_Ordens_entre_numeros(int OrdemIni, int OrdemFim)
{
    filterList(qry_askarions, "where C_CodWork between :OrdIni and :OrdFim ");
    qry_askarions.setParam("OrdIni", OrdemIni);
    qry_askarions.setParam("OrdFim", OrdemFim);
}

} // namespace tk::server
