#pragma once

#include "client/orderform/orderdialog.h"

class QLineEdit;

namespace tk::client {

class TDtm_geral;
class TDtm_Taskarions;

// One part line of the current item: the part's code, picked or typed, brings the catalogue's
// description and retail price into the line as they are at that moment; the quantity makes the
// total shown below.
class TForm_cadsuplie : public OrderDialog
{
    Q_OBJECT
public:
    TForm_cadsuplie(OrderFormHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions, QWidget* parent = nullptr);

protected:
    void prepare() override;

private:
    // Under the edit right; a new line gets its number.
    void SavePartLine();
    void CancelPartLineEdit();
    void codeChanged();
    void UpdateTotalPrice();

    TDtm_geral& m_geral;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_total = nullptr;
};

} // namespace tk::client
