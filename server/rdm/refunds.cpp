// Giving back the stock one close took, part row by part row, and the repair of the row numbers of
// closes recorded before the rows had numbers.
#include "server/rdm/rdm_taskarions.h"

#include "platform/db/valuecodec.h"

#include <utility>
#include <vector>

namespace tk::server {

bool TRdm_Taskarions::Possivel_Refundar(int CodOrder, int SeqReg, int SeqHistRefund)
{
    qry_geral.setSqlLines({"select C_codpart from histclosework where c_codorder=:codorder and c_codfecha=:codfecha ",
                           " and c_seqitemrefund=:SeqItemrefund "});
    qry_geral.setParam("codorder", CodOrder);
    qry_geral.setParam("codfecha", SeqReg);
    qry_geral.setParam("SeqItemrefund", SeqHistRefund);
    qry_geral.open();
    const int part = qry_geral.eof() ? 0 : qry_geral.value(0).toInt();
    qry_geral.close();

    qry_geral.setSql("Select C_CodPart from parts where c_codpart=:codpart and c_excluido=false ");
    qry_geral.setParam("codpart", part);
    qry_geral.open();
    const bool live = !qry_geral.eof();
    qry_geral.close();
    return live;
}

void TRdm_Taskarions::Refundar(int CodOrder, int SeqReg, int SeqHistRefund)
{
    requireSignedIn();
    tk::db::Transaction tx(session());
    // Marking the row and learning what it took is one statement that matches only a row not yet
    // returned, so a row is never given back twice, whoever asks and however often.
    qry_geral.setSqlLines({"Update histclosework set C_refunded=true , C_daterefund=:date  where ",
                           " c_codorder=:codorder and c_codfecha=:seqreg and c_seqitemrefund=:seqitemrefund ",
                           " and coalesce(C_refunded,false)=false returning C_codpart, C_qtde"});
    qry_geral.setParam("date", tk::values::currentWallClock());
    qry_geral.setParam("codorder", CodOrder);
    qry_geral.setParam("seqreg", SeqReg);
    qry_geral.setParam("seqitemrefund", SeqHistRefund);
    std::vector<std::pair<int, double>> returned;
    for (qry_geral.open(); !qry_geral.eof(); qry_geral.next())
        returned.emplace_back(qry_geral.value(0).toInt(), qry_geral.value(1).toDouble());
    qry_geral.close();

    for (const auto& [part, quantity] : returned)
        changeStock(part, quantity);
    tx.commit();
}

void TRdm_Taskarions::Verificar_se_correto_Seqhistrefund(int CodOrder, int CodFecha)
{
    requireSignedIn();
    tk::db::Transaction tx(session());
    qry_geral.setSqlLines({"Select count(*) as linhas, coalesce(max(c_seqitemrefund),0) as maximo from histclosework",
                           " where c_codorder=:codorder and c_codfecha=:codfecha"});
    qry_geral.setParam("codorder", CodOrder);
    qry_geral.setParam("codfecha", CodFecha);
    qry_geral.open();
    const int rows = qry_geral.value("linhas").toInt();
    const int highest = qry_geral.value("maximo").toInt();
    qry_geral.close();

    qry_geral.setSql("Select c_seqitemrefund from taskarionstatus where c_codorder=:codorder and c_seqreg=:codfecha");
    qry_geral.setParam("codorder", CodOrder);
    qry_geral.setParam("codfecha", CodFecha);
    qry_geral.open();
    const int counter = qry_geral.eof() ? 0 : qry_geral.value(0).toInt();
    qry_geral.close();

    // A close written by this server always has its counter at or above its rows; only rows recorded
    // without numbers (or with numbers the counter never handed out) are renumbered.
    if (counter < rows || counter < highest) {
        // 1 ... n in the order of the old numbers: rows without a number first, equal numbers in the
        // order they were written. Through -k first: the key is unique row by row, so numbering in
        // place would meet a number that a later row still holds.
        qry_geral.setSqlLines({"Update histclosework set c_seqitemrefund=-numbered.k from (",
                               " select rowid as r, row_number() over (order by c_seqitemrefund, rowid) as k",
                               " from histclosework where c_codorder=:codorder and c_codfecha=:codfecha ) as numbered",
                               " where histclosework.rowid=numbered.r"});
        qry_geral.setParam("codorder", CodOrder);
        qry_geral.setParam("codfecha", CodFecha);
        qry_geral.execute();
        qry_geral.setSqlLines({"Update histclosework set c_seqitemrefund=-c_seqitemrefund",
                               " where c_codorder=:codorder and c_codfecha=:codfecha and c_seqitemrefund<0"});
        qry_geral.setParam("codorder", CodOrder);
        qry_geral.setParam("codfecha", CodFecha);
        qry_geral.execute();

        qry_geral.setSql("Update taskarionstatus set c_seqitemrefund=:seqitemrefund where c_codorder=:codorder and "
                         "c_seqreg=:Seqreg");
        qry_geral.setParam("seqitemrefund", rows);
        qry_geral.setParam("codorder", CodOrder);
        qry_geral.setParam("Seqreg", CodFecha);
        qry_geral.execute();
    }
    tx.commit();
}

} // namespace tk::server
