#pragma once

#include "platform/ui/forms/entity.h"

namespace tk::client {

class OrderFormHost;
class TDtm_geral;
class TDtm_Taskarions;

// The edit forms of a work order, its items, part lines and service lines, as the entity table
// plugs them in.
struct OrderForms
{
    tk::ui::EditFormFactory order;
    tk::ui::EditFormFactory item;
    tk::ui::EditFormFactory partLine;
    tk::ui::EditFormFactory serviceLine;
};

OrderForms orderForms(OrderFormHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions);

} // namespace tk::client
