#pragma once

#include "client/orderform/orderdialog.h"

class QTabWidget;

namespace tk::client {

class TDtm_geral;
class TDtm_Taskarions;

// One item of the current work order, with its part and service lines. A line command saves the
// item first, so that a new item has its number before its first line asks for one, and stops when
// that save was refused.
class Tform_caditemorder : public OrderDialog
{
    Q_OBJECT
public:
    Tform_caditemorder(OrderFormHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions, QWidget* parent = nullptr);

protected:
    void prepare() override { LoadItemLines(); }

private:
    QWidget* buildLinesTab(QTabWidget* tabs);
    void LoadItemLines();
    // Under the edit right; a new item gets its number.
    void SaveItem();
    void CancelItemEdit();
    // Saves the item, then runs the command on one of its lines.
    void SaveItemThen(Command command);

    TDtm_geral& m_geral;
    TDtm_Taskarions& m_taskarions;
    QTabWidget* m_lineTabs = nullptr;
    QWidget* m_description = nullptr;
};

} // namespace tk::client
