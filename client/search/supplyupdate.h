#pragma once

class QWidget;

namespace tk::client {

class TDtm_geral;
class TDtm_Taskarions;
class SearchHost;

// The supply update of the list's current work order: its part lines leave stock on the server. An
// order whose stock was taken since it was last opened is taken again only after a Yes.
void UpdateSupply(TDtm_geral& geral, TDtm_Taskarions& taskarions);

// The open and close events of the list's current work order, in their form over window, from where a
// close's parts are listed and given back.
void ShowSupplyUpdates(SearchHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions, QWidget& window);

} // namespace tk::client
