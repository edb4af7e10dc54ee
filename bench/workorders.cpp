/*
 * Fills the bench database in one transaction, committed only at the end: kClients clients first,
 * then kOrders work orders, kPerDay to a day from kFirstDay on, with every 50th order marked
 * deleted.
 */
#include "workorders.h"

#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/transaction.h"
#include "platform/db/valuecodec.h"

namespace benchdata {

void fillWorkOrders(tk::db::Session& session)
{
    tk::db::Transaction tx(session);
    tk::db::Query clients(session);
    clients.setSql("insert into clientes (c_codcli, c_nome, c_excluido) values (:c, :n, false)");
    for (int c = 1; c <= kClients; ++c) {
        clients.setParam("c", c);
        clients.setParam("n", QStringLiteral("Client %1").arg(c));
        clients.execute();
    }
    tk::db::Query orders(session);
    orders.setSql("insert into taskarions (c_codwork, c_datareg, c_codcli, c_shortdescription, c_status, "
                  "c_categoria, c_prioridade, c_excluido) values (:w, :d, :c, :s, :st, 1, 1, :x)");
    for (int w = 1; w <= kOrders; ++w) {
        // With w counted from 1, order w falls on day (w-1)/kPerDay, five minutes after the one
        // before it that day: the first of each day at 07:00, the second at 07:05.
        const int day = (w - 1) / kPerDay, within = (w - 1) % kPerDay;
        orders.setParam("w", w);
        orders.setParam("d", tk::values::wallClock(kFirstDay.addDays(day), QTime(7, 0).addSecs(within * 300)));
        orders.setParam("c", 1 + (w * 7919) % kClients);
        orders.setParam("s", QStringLiteral("Work order %1").arg(w));
        orders.setParam("st", 1 + w % 5);
        // Orders 50, 100, 150 and so on are deleted, the pattern the benches step over when they
        // count live orders.
        orders.setParam("x", w % 50 == 0);
        orders.execute();
    }
    tx.commit();
}

} // namespace benchdata
