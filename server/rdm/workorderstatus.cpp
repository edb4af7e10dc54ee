// Open and close events of a work order. A close takes every part line of the order out of stock and
// records each in histclosework; the whole close is one transaction, and its numbers come from
// counters that move in one statement, so two connections never share an event or row number.
#include "server/rdm/rdm_taskarions.h"

#include "platform/db/valuecodec.h"
#include "shared/interface/rightsgroups.h"

#include <optional>
#include <vector>

namespace tk::server {

namespace {

// Reads the single value that an "update ... returning" gives, or fallback when it matched no row.
int returnedValue(tk::db::Query& q, int fallback)
{
    q.open();
    const int value = q.eof() ? fallback : q.value(0).toInt();
    q.close();
    return value;
}

} // namespace

void TRdm_Taskarions::Create_Close_Counter(int CodOrder)
{
    // An order's counter starts at 1, so that its first event is number 2.
    qry_geral.setSqlLines({"Insert into keyhistclose ( c_codwork, c_seqhistfecha ) select :codwork, :seqhistfecha",
                           " where not exists (select 1 from keyhistclose where c_codwork=:codwork)"});
    qry_geral.setParam("codwork", CodOrder);
    qry_geral.setParam("seqhistfecha", 1);
    qry_geral.execute();
}

int TRdm_Taskarions::nextCloseEvent(int CodOrder)
{
    Create_Close_Counter(CodOrder);
    qry_geral.setSql("Update keyhistclose set c_seqhistfecha=coalesce(c_seqhistfecha,0)+1 "
                     "where c_codwork=:codorder returning c_seqhistfecha");
    qry_geral.setParam("codorder", CodOrder);
    return returnedValue(qry_geral, 1);
}

int TRdm_Taskarions::Chave_KeyHistClose(int CodOrder)
{
    requireSignedIn();
    tk::db::Transaction tx(session());
    const int event = nextCloseEvent(CodOrder);
    tx.commit();
    return event;
}

int TRdm_Taskarions::Next_Refund_Sequence(int CodOrder, int SeqReg, int count)
{
    // Reserves the numbers of count rows of one event at once and returns the first.
    qry_geral_3.setSqlLines({"Update taskarionstatus set c_seqitemrefund=coalesce(c_seqitemrefund,0)+:count ",
                             " where c_codorder=:codorder and c_seqreg=:seqreg returning c_seqitemrefund"});
    qry_geral_3.setParam("count", count);
    qry_geral_3.setParam("codorder", CodOrder);
    qry_geral_3.setParam("seqreg", SeqReg);
    return returnedValue(qry_geral_3, count) - count + 1;
}

void TRdm_Taskarions::recordStatusEvent(int CodOrder, bool Aberto, int CodUsu)
{
    tk::db::Transaction tx(session());
    const int event = nextCloseEvent(CodOrder);
    const QDateTime now = tk::values::currentWallClock();
    qry_geral.setSqlLines(
        {"Insert into taskarionstatus ( c_codorder, c_aberta, c_datareg, C_codusu, C_SeqReg, C_SeqItemRefund ) ",
         " values ( :codorder, :aberta, :datareg, :codusu, :SeqReg, :SeqItemRefund ) "});
    qry_geral.setParam("codorder", CodOrder);
    qry_geral.setParam("aberta", Aberto);
    qry_geral.setParam("datareg", now);
    qry_geral.setParam("codusu", CodUsu);
    qry_geral.setParam("SeqReg", event);
    qry_geral.setParam("SeqItemRefund", 1);
    qry_geral.execute();
    if (!Aberto)
        takeStockOfOrder(CodOrder, event, CodUsu, now);
    tx.commit();
}

void TRdm_Taskarions::takeStockOfOrder(int CodOrder, int event, int CodUsu, const QDateTime& when)
{
    // Only the line's own deletion flag counts. The lines are read before anything is written, so that
    // no read is left pending when a later step fails and the transaction rolls back.
    struct Line
    {
        int part;
        double quantity;
    };
    std::vector<Line> lines;
    qry_geral_2.setSqlLines({"Select C_CodSuplie, C_qtde from suplies where ",
                             " c_codorder=:codorder and c_excluido=false ", " order by C_SeqItem, C_SeqSuplie"});
    qry_geral_2.setParam("CodOrder", CodOrder);
    for (qry_geral_2.open(); !qry_geral_2.eof(); qry_geral_2.next())
        lines.push_back({qry_geral_2.value(0).toInt(), qry_geral_2.value(1).toDouble()});
    qry_geral_2.close();

    if (lines.empty())
        return;
    int row = Next_Refund_Sequence(CodOrder, event, int(lines.size()));
    for (const Line& line : lines) {
        // Inside the transaction no other connection writes, so the stock read here is the one the
        // decrease below starts from.
        const double before = Saldo_Atual(line.part);
        qry_geral_3.setSqlLines({"Insert into histclosework ",
                                 " ( C_CodOrder, C_CodFecha, C_CodPart, C_Qtde, C_QtdeAntes, C_QtdeApos, C_CodUsu, "
                                 "C_DataReg, C_SeqItemRefund, C_refunded )",
                                 " values ",
                                 " ( :CodOrder, :CodFecha, :CodPart, :Qtde, :QtdeAntes, :QtdeApos, :CodUsu, :DataReg, "
                                 ":SeqItemRefund, :refunded )"});
        qry_geral_3.setParam("CodOrder", CodOrder);
        qry_geral_3.setParam("CodFecha", event);
        qry_geral_3.setParam("CodPart", line.part);
        qry_geral_3.setParam("Qtde", line.quantity);
        qry_geral_3.setParam("QtdeAntes", before);
        qry_geral_3.setParam("QtdeApos", before - line.quantity);
        qry_geral_3.setParam("CodUsu", CodUsu);
        qry_geral_3.setParam("DataReg", when);
        qry_geral_3.setParam("SeqItemRefund", row++);
        qry_geral_3.setParam("refunded", false);
        qry_geral_3.execute();
        changeStock(line.part, -line.quantity);
    }
}

void TRdm_Taskarions::Registra_Status_Taskarion(int CodOrder, bool Aberto, int /*CodUsu*/)
{
    // An open event is written while a new work order is saved; a close is the supply update.
    requireRight(Aberto ? QStringLiteral("C_3") : QLatin1String(tk::iface::kUpdateSupplyRight));
    recordStatusEvent(CodOrder, Aberto, m_user.codUsu);
}

bool TRdm_Taskarions::Status_atual_Taskarion_aberto(int CodOrder, int /*CodUsu*/)
{
    requireSignedIn();
    tk::db::Transaction tx(session());
    // The latest event decides; events of the same instant are told apart by their number.
    const auto latest = [&]() -> std::optional<bool> {
        qry_geral.setSqlLines({"Select c_aberta, c_datareg from taskarionstatus where ",
                               " c_codorder=:codorder order by c_datareg desc, c_seqreg desc limit 1"});
        qry_geral.setParam("codorder", CodOrder);
        qry_geral.open();
        std::optional<bool> open;
        if (!qry_geral.eof())
            open = qry_geral.value("c_aberta").toBool();
        qry_geral.close();
        return open;
    };
    std::optional<bool> open = latest();
    if (!open) {
        recordStatusEvent(CodOrder, true, m_user.codUsu);
        open = latest();
    }
    tx.commit();
    return open.value_or(true);
}

void TRdm_Taskarions::Selecionar_taskarionstatus(int CodOrder) { qry_taskarionstatus.setParam("CodOrder", CodOrder); }

void TRdm_Taskarions::Selecionar_items_atualizados_no_estoque(int CodOrder, int CodFecha)
{
    qry_histclosework.setParam("codorder", CodOrder);
    qry_histclosework.setParam("codfecha", CodFecha);
}

} // namespace tk::server
