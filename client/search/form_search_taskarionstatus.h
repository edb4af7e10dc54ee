#pragma once

#include "client/search/supplygridform.h"

namespace tk::client {

class TDtm_geral;

// "Supply Management by Taskarion": the open and close events of one work order (cds_taskarionstatus,
// selected by its opener). "View Items updated", a double click or Enter lists the parts an event took.
class TForm_search_taskarionstatus : public SupplyGridForm
{
    Q_OBJECT
public:
    TForm_search_taskarionstatus(SearchHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions, QWidget& window);

    // The parts the current event took, in their own form; an empty list lists none.
    void ShowUpdatedParts();

private:
    SearchHost& m_host;
    QWidget& m_window;
    TDtm_geral& m_geral;
    TDtm_Taskarions& m_taskarions;
};

} // namespace tk::client
