// Open and close events of a work order. A close takes every part line of the order out of stock and
// records each in histclosework; the whole close is one transaction, and its numbers come from
// counters that move in one statement, so two connections never share an event or row number.
#include "server/rdm/workorderstatus.h"
#include "server/rdm/stock.h"
#include "server/rdm/usersandrights.h"
#include "server/rdm/workquery.h"

#include "platform/db/transaction.h"
#include "platform/db/valuecodec.h"
#include "shared/interface/rightsgroups.h"

#include <optional>
#include <vector>

namespace tk::server {

WorkOrderStatus::WorkOrderStatus(tk::db::Session& session, UsersAndRights& users, Stock& stock,
                                 tk::db::Query& statusEvents, tk::db::Query& closedParts)
    : m_session(session)
    , m_users(users)
    , m_stock(stock)
    , m_statusEvents(statusEvents)
    , m_closedParts(closedParts)
    , m_statements(session)
{
}

void WorkOrderStatus::Create_Close_Counter(int CodOrder)
{
    // An order's counter starts at 1, so that its first event is number 2.
    executeOn(m_statements,
              {"Insert into keyhistclose ( c_codwork, c_seqhistfecha ) select :codwork, :seqhistfecha",
               " where not exists (select 1 from keyhistclose where c_codwork=:codwork)"},
              {{"codwork", CodOrder}, {"seqhistfecha", 1}});
}

int WorkOrderStatus::nextCloseEvent(int CodOrder)
{
    Create_Close_Counter(CodOrder);
    return nextCounter(m_statements,
                       {"Update keyhistclose set c_seqhistfecha=coalesce(c_seqhistfecha,0)+1 "
                        "where c_codwork=:codorder returning c_seqhistfecha"},
                       {{"codorder", CodOrder}});
}

int WorkOrderStatus::Chave_KeyHistClose(int CodOrder)
{
    m_users.requireSignedIn();
    tk::db::Transaction tx(m_session);
    const int event = nextCloseEvent(CodOrder);
    tx.commit();
    return event;
}

int WorkOrderStatus::Next_Refund_Sequence(int CodOrder, int SeqReg, int count)
{
    // Reserves the numbers of count rows of one event at once and returns the first.
    tk::db::Query& q = prepared(m_statements,
                                {"Update taskarionstatus set c_seqitemrefund=coalesce(c_seqitemrefund,0)+:count ",
                                 " where c_codorder=:codorder and c_seqreg=:seqreg returning c_seqitemrefund"},
                                {{"count", count}, {"codorder", CodOrder}, {"seqreg", SeqReg}});
    q.open();
    const int last = q.eof() ? count : q.value(0).toInt();
    q.close();
    return last - count + 1;
}

void WorkOrderStatus::recordStatusEvent(int CodOrder, bool Aberto, int CodUsu)
{
    tk::db::Transaction tx(m_session);
    const int event = nextCloseEvent(CodOrder);
    const QDateTime now = tk::values::currentWallClock();
    executeOn(m_statements,
              {"Insert into taskarionstatus ( c_codorder, c_aberta, c_datareg, C_codusu, C_SeqReg, C_SeqItemRefund ) ",
               " values ( :codorder, :aberta, :datareg, :codusu, :SeqReg, :SeqItemRefund ) "},
              {{"codorder", CodOrder},
               {"aberta", Aberto},
               {"datareg", now},
               {"codusu", CodUsu},
               {"SeqReg", event},
               {"SeqItemRefund", 1}});
    if (!Aberto)
        takeStockOfOrder(CodOrder, event, CodUsu, now);
    tx.commit();
}

void WorkOrderStatus::takeStockOfOrder(int CodOrder, int event, int CodUsu, const QDateTime& when)
{
    // Only the line's own deletion flag counts. The lines are read before anything is written, so that
    // no read is left pending when a later step fails and the transaction rolls back.
    struct Line
    {
        int part;
        double quantity;
    };
    std::vector<Line> lines;
    tk::db::Query& read = prepared(m_statements,
                                   {"Select C_CodSuplie, C_qtde from suplies where ",
                                    " c_codorder=:codorder and c_excluido=false ", " order by C_SeqItem, C_SeqSuplie"},
                                   {{"CodOrder", CodOrder}});
    for (read.open(); !read.eof(); read.next())
        lines.push_back({read.value(0).toInt(), read.value(1).toDouble()});
    read.close();

    if (lines.empty())
        return;
    int row = Next_Refund_Sequence(CodOrder, event, int(lines.size()));
    for (const Line& line : lines) {
        // Inside the transaction no other connection writes, so the stock read here is the one the
        // decrease below starts from.
        const double before = m_stock.Saldo_Atual(line.part);
        executeOn(m_statements,
                  {"Insert into histclosework ",
                   " ( C_CodOrder, C_CodFecha, C_CodPart, C_Qtde, C_QtdeAntes, C_QtdeApos, C_CodUsu, "
                   "C_DataReg, C_SeqItemRefund, C_refunded )",
                   " values ",
                   " ( :CodOrder, :CodFecha, :CodPart, :Qtde, :QtdeAntes, :QtdeApos, :CodUsu, :DataReg, "
                   ":SeqItemRefund, :refunded )"},
                  {{"CodOrder", CodOrder},
                   {"CodFecha", event},
                   {"CodPart", line.part},
                   {"Qtde", line.quantity},
                   {"QtdeAntes", before},
                   {"QtdeApos", before - line.quantity},
                   {"CodUsu", CodUsu},
                   {"DataReg", when},
                   {"SeqItemRefund", row++},
                   {"refunded", false}});
        m_stock.changeStock(line.part, -line.quantity);
    }
}

void WorkOrderStatus::Registra_Status_Taskarion(int CodOrder, bool Aberto, int /*CodUsu*/)
{
    // An open event is written while a new work order is saved; a close is the supply update.
    m_users.requireRight(Aberto ? QStringLiteral("C_3") : QLatin1String(tk::iface::kUpdateSupplyRight));
    recordStatusEvent(CodOrder, Aberto, m_users.signedIn().codUsu);
}

bool WorkOrderStatus::Status_atual_Taskarion_aberto(int CodOrder, int /*CodUsu*/)
{
    m_users.requireSignedIn();
    tk::db::Transaction tx(m_session);
    // The latest event decides; events of the same instant are told apart by their number.
    const auto latest = [&]() -> std::optional<bool> {
        tk::db::Query& q = prepared(m_statements,
                                    {"Select c_aberta, c_datareg from taskarionstatus where ",
                                     " c_codorder=:codorder order by c_datareg desc, c_seqreg desc limit 1"},
                                    {{"codorder", CodOrder}});
        q.open();
        std::optional<bool> open;
        if (!q.eof())
            open = q.value("c_aberta").toBool();
        q.close();
        return open;
    };
    std::optional<bool> open = latest();
    if (!open) {
        recordStatusEvent(CodOrder, true, m_users.signedIn().codUsu);
        open = latest();
    }
    tx.commit();
    return open.value_or(true);
}

void WorkOrderStatus::Selecionar_taskarionstatus(int CodOrder) { m_statusEvents.setParam("CodOrder", CodOrder); }

void WorkOrderStatus::Selecionar_items_atualizados_no_estoque(int CodOrder, int CodFecha)
{
    m_closedParts.setParam("codorder", CodOrder);
    m_closedParts.setParam("codfecha", CodFecha);
}

} // namespace tk::server
