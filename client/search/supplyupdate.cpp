/*
 * Starts the two supply actions on the work order under the main list's cursor. Both first take
 * the order's number from Cds_Taskarions and stop with a message when no order is listed.
 * UpdateSupply asks the server whether the order's current status is open, then records a new
 * status for it. ShowSupplyUpdates selects the order's events and shows them in their own modal
 * form.
 */
#include "client/search/supplyupdate.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/search/form_search_taskarionstatus.h"

#include "platform/ui/modal.h"
#include "platform/ui/silentabort.h"

namespace tk::client {

namespace {

using tk::ui::MessageButtons;
using tk::ui::MessageResult;
using tk::ui::MessageType;

// The current work order's number; with no order listed, says so and aborts silently.
int currentOrder(TDtm_geral& geral, TDtm_Taskarions& taskarions)
{
    auto& orders = taskarions.Cds_Taskarions();
    // A closed set is treated like an empty one.
    if (!orders.isActive() || orders.isEmpty()) {
        geral.TeMessage(QStringLiteral("Do you need select a Taskaion before!"), MessageType::Information);
        tk::ui::abortSilently();
    }
    return orders.value(QStringLiteral("C_CodWork")).toInt();
}

} // namespace

void UpdateSupply(TDtm_geral& geral, TDtm_Taskarions& taskarions)
{
    const int order = currentOrder(geral, taskarions);
    // The question appears only when the status check returns false. Any answer other than Yes
    // returns before anything is recorded.
    if (!geral.Status_atual_Taskarion_aberto(order, geral.CurrentUserCode())
        && geral.TeMessage(QStringLiteral("This Taskarion has been changed the balance on past!\r"
                                          "Do you wannt update it again ?"),
                           MessageType::Warning, MessageButtons::YesNo)
            != MessageResult::Yes)
        return;
    geral.Registra_Status_Taskarion(order, false, geral.CurrentUserCode());
    geral.TeMessage(QStringLiteral("The balance has been updated!"), MessageType::Information);
}

void ShowSupplyUpdates(SearchHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions, QWidget& window)
{
    const int order = currentOrder(geral, taskarions);
    auto& events = taskarions.cds_taskarionstatus();
    // Close, select, then open, so the events form opens on this order's events and not on those
    // shown last.
    events.close();
    geral.Selecionar_taskarionstatus(order);
    events.open();
    tk::ui::runModal(*new TForm_search_taskarionstatus(host, geral, taskarions, window));
}

} // namespace tk::client
