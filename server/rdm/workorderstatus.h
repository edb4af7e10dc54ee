#pragma once

#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/statementcache.h"

#include <QDateTime>

namespace tk::server {

class Stock;
class UsersAndRights;

// The open and close events of the work orders, for one connection, and the selection of an
// order's events and of the part rows one close took, which the connection fetches next through
// its providers' queries.
class WorkOrderStatus
{
public:
    WorkOrderStatus(tk::db::Session& session, UsersAndRights& users, Stock& stock, tk::db::Query& statusEvents,
                    tk::db::Query& closedParts);

    void Registra_Status_Taskarion(int CodOrder, bool Aberto, int CodUsu);
    bool Status_atual_Taskarion_aberto(int CodOrder, int CodUsu);
    int Chave_KeyHistClose(int CodOrder);
    void Selecionar_taskarionstatus(int CodOrder);
    void Selecionar_items_atualizados_no_estoque(int CodOrder, int CodFecha);

    // Writes an open or close event; a close takes the order's part lines out of stock. Checks no
    // right: the caller did.
    void recordStatusEvent(int CodOrder, bool Aberto, int CodUsu);

private:
    int nextCloseEvent(int CodOrder);
    void takeStockOfOrder(int CodOrder, int event, int CodUsu, const QDateTime& when);
    void Create_Close_Counter(int CodOrder);
    int Next_Refund_Sequence(int CodOrder, int SeqReg, int count);

    tk::db::Session& m_session;
    UsersAndRights& m_users;
    Stock& m_stock;
    tk::db::Query& m_statusEvents; // dsp_taskarionstatus's
    tk::db::Query& m_closedParts; // dsp_histclosework's
    tk::db::StatementCache m_statements;
};

} // namespace tk::server
