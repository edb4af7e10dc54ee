#pragma once

#include "client/orderform/orderdialog.h"

namespace tk::client {

class TDtm_geral;
class TDtm_Taskarions;

// One service line of the current item: the service and its hours, travel, the dates and times, the
// technician and a note. Hours not billed may not exceed the hours billed.
class Tform_CadWorkService : public OrderDialog
{
    Q_OBJECT
public:
    Tform_CadWorkService(OrderFormHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions,
                         QWidget* parent = nullptr);

protected:
    void prepare() override;

private:
    // Under the edit right, and refused when the hours not billed exceed the hours billed.
    void SaveServiceLine();
    void CancelServiceLineEdit();

    QWidget* m_serviceCode = nullptr;
};

} // namespace tk::client
