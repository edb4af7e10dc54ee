#include "client/orderform/orderforms.h"

#include "client/orderform/form_caditemorder.h"
#include "client/orderform/form_cadsuplie.h"
#include "client/orderform/form_cadworkservice.h"
#include "client/orderform/form_taskarion.h"

namespace tk::client {

namespace {

template<typename Form>
tk::ui::EditFormFactory factory(OrderFormHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions)
{
    // Each form edits its own dataset of the module, the one the command appended to or stands on.
    return [&host, &geral, &taskarions](tk::dataset::ClientDataSet&, QWidget* parent) -> QDialog* {
        return new Form(host, geral, taskarions, parent);
    };
}

} // namespace

OrderForms orderForms(OrderFormHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions)
{
    return {factory<TForm_taskarion>(host, geral, taskarions), factory<Tform_caditemorder>(host, geral, taskarions),
            factory<TForm_cadsuplie>(host, geral, taskarions), factory<Tform_CadWorkService>(host, geral, taskarions)};
}

} // namespace tk::client
