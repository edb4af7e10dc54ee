#pragma once

namespace tk::dataset {
class ClientDataSet;
}

namespace tk::client {

class TDtm_geral;

// Adds the computer this client runs on to the registered computers, by its name cut to the column's
// width, unless it is there already, so that its users may sign in from it. A refusal of any kind is
// shown with its message and ends the handler silently; it leaves no row pending, so that the user may
// try again.
void RegisterThisComputer(TDtm_geral& geral, tk::dataset::ClientDataSet& cds_pcs);

} // namespace tk::client
