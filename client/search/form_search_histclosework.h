#pragma once

#include "client/search/supplygridform.h"

namespace tk::client {

class TDtm_geral;

// "Update parts on Supply": the parts one close took (cds_histclosework, selected by its opener),
// each of which can be given back to stock once.
class TForm_search_histclosework : public SupplyGridForm
{
    Q_OBJECT
public:
    TForm_search_histclosework(SearchHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions, QWidget& window);

    // The current row back to stock, unless it was returned already (looked up on the server first).
    void ReturnSelectedPart();
    // Every row in list order, stopping with a message at the first one returned already.
    void ReturnAllParts();

private:
    void requireRows();
    // Refreshes the current row from the server; when it was returned already, says so and aborts.
    void requireNotReturned();
    // Gives the current row back when its part still exists; true when it did.
    bool returnCurrent();

    TDtm_geral& m_geral;
    TDtm_Taskarions& m_taskarions;
};

} // namespace tk::client
