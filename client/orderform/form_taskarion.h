#pragma once

#include "client/orderform/orderdialog.h"

class QTabWidget;

namespace tk::client {

class TDtm_geral;
class TDtm_Taskarions;

// The work order: the current row of Cds_Taskarions edited in place, and the list of its items with
// their commands. Ok saves under the edit right; "&Add" saves the order first, so that a new order
// has its number before its first item asks for one.
class TForm_taskarion : public OrderDialog
{
    Q_OBJECT
public:
    TForm_taskarion(OrderFormHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions, QWidget* parent = nullptr);

protected:
    void prepare() override { LoadOrderView(); }

private:
    QWidget* buildOrderPage();
    QWidget* buildSchedulePage();
    void LoadOrderView();
    // Under the edit right; a new order gets its number, its registration time and its open event.
    void SaveOrder();
    void CancelOrderEdit();
    void AddItemToOrder();

    TDtm_geral& m_geral;
    TDtm_Taskarions& m_taskarions;
    QTabWidget* m_innerTabs = nullptr;
    QWidget* m_firstBox = nullptr;
};

} // namespace tk::client
