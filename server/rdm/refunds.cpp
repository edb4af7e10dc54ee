// Giving back the stock one close took, part row by part row, and the repair of the row numbers of
// closes recorded before the rows had numbers.
#include "server/rdm/refunds.h"
#include "server/rdm/stock.h"
#include "server/rdm/usersandrights.h"
#include "server/rdm/workquery.h"

#include "platform/db/transaction.h"
#include "platform/db/valuecodec.h"

#include <utility>
#include <vector>

namespace tk::server {

Refunds::Refunds(tk::db::Session& session, UsersAndRights& users, Stock& stock)
    : m_session(session)
    , m_users(users)
    , m_stock(stock)
    , m_statements(session)
{
}

bool Refunds::Possivel_Refundar(int CodOrder, int SeqReg, int SeqHistRefund)
{
    const int part =
        firstValue(m_statements,
                   {"select C_codpart from histclosework where c_codorder=:codorder and "
                    "c_codfecha=:codfecha ",
                    " and c_seqitemrefund=:SeqItemrefund "},
                   {{"codorder", CodOrder}, {"codfecha", SeqReg}, {"SeqItemrefund", SeqHistRefund}}, "C_codpart")
            .toInt();
    return hasRows(m_statements, {"Select C_CodPart from parts where c_codpart=:codpart and c_excluido=false "},
                   {{"codpart", part}});
}

void Refunds::Refundar(int CodOrder, int SeqReg, int SeqHistRefund)
{
    m_users.requireSignedIn();
    tk::db::Transaction tx(m_session);
    // Marking the row and learning what it took is one statement that matches only a row not yet
    // returned, so a row is never given back twice, whoever asks and however often.
    tk::db::Query& q = prepared(m_statements,
                                {"Update histclosework set C_refunded=true , C_daterefund=:date  where ",
                                 " c_codorder=:codorder and c_codfecha=:seqreg and c_seqitemrefund=:seqitemrefund ",
                                 " and coalesce(C_refunded,false)=false returning C_codpart, C_qtde"},
                                {{"date", tk::values::currentWallClock()},
                                 {"codorder", CodOrder},
                                 {"seqreg", SeqReg},
                                 {"seqitemrefund", SeqHistRefund}});
    std::vector<std::pair<int, double>> returned;
    for (q.open(); !q.eof(); q.next())
        returned.emplace_back(q.value(0).toInt(), q.value(1).toDouble());
    q.close();

    for (const auto& [part, quantity] : returned)
        m_stock.changeStock(part, quantity);
    tx.commit();
}

void Refunds::Verificar_se_correto_Seqhistrefund(int CodOrder, int CodFecha)
{
    m_users.requireSignedIn();
    tk::db::Transaction tx(m_session);
    const QueryParams close{{"codorder", CodOrder}, {"codfecha", CodFecha}};
    tk::db::Query& q =
        prepared(m_statements,
                 {"Select count(*) as linhas, coalesce(max(c_seqitemrefund),0) as maximo from histclosework",
                  " where c_codorder=:codorder and c_codfecha=:codfecha"},
                 close);
    q.open();
    const int rows = q.value("linhas").toInt();
    const int highest = q.value("maximo").toInt();
    q.close();

    const int counter =
        firstValue(m_statements,
                   {"Select c_seqitemrefund from taskarionstatus where c_codorder=:codorder and c_seqreg=:codfecha"},
                   close, "c_seqitemrefund")
            .toInt();

    // A close written by this server always has its counter at or above its rows; only rows recorded
    // without numbers (or with numbers the counter never handed out) are renumbered.
    if (counter < rows || counter < highest) {
        // 1 ... n in the order of the old numbers: rows without a number first, equal numbers in the
        // order they were written. Through -k first: the key is unique row by row, so numbering in
        // place would meet a number that a later row still holds.
        executeOn(m_statements,
                  {"Update histclosework set c_seqitemrefund=-numbered.k from (",
                   " select rowid as r, row_number() over (order by c_seqitemrefund, rowid) as k",
                   " from histclosework where c_codorder=:codorder and c_codfecha=:codfecha ) as numbered",
                   " where histclosework.rowid=numbered.r"},
                  close);
        executeOn(m_statements,
                  {"Update histclosework set c_seqitemrefund=-c_seqitemrefund",
                   " where c_codorder=:codorder and c_codfecha=:codfecha and c_seqitemrefund<0"},
                  close);
        executeOn(m_statements,
                  {"Update taskarionstatus set c_seqitemrefund=:seqitemrefund where c_codorder=:codorder and "
                   "c_seqreg=:Seqreg"},
                  {{"seqitemrefund", rows}, {"codorder", CodOrder}, {"Seqreg", CodFecha}});
    }
    tx.commit();
}

} // namespace tk::server
