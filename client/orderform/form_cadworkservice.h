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
    void Save() override { SaveServiceLine(); }
    void prepare() override;

private:
    void SaveServiceLine();

    QWidget* m_serviceCode = nullptr;
};

} // namespace tk::client
