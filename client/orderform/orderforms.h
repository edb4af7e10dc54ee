#pragma once

#include "platform/ui/forms/entity.h"

namespace tk::client {

class OrderFormHost;
class TDtm_geral;
class TDtm_Taskarions;

// The edit form of a work order, an item, a part line or a service line (TForm_taskarion and the
// forms below it) for its row of the entity table. Each form edits its own dataset of the module:
// the one the command appended to or stands on.
template<typename Form>
tk::ui::EditFormFactory orderFormFactory(OrderFormHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions)
{
    return [&host, &geral, &taskarions](tk::dataset::ClientDataSet&, QWidget* parent) -> QDialog* {
        return new Form(host, geral, taskarions, parent);
    };
}

} // namespace tk::client
